/*
 * Opens the game's archives, indexes their entries by category letter and hands out entry bytes,
 * unpacked where the category is packed. OpenArchives loads the system records first, then each
 * index beside its data file; ParseIndex sorts the index records into categories_. Most reads then
 * go from Entry() through SourceFile() and ReadEntry(), which leaves its result in the shared
 * output_ buffer until the next read, so callers copy or parse it at once. Sound reads skip that
 * buffer and fill the caller's own. Patch entries replace pictures, voices and music streams when
 * a patch index was loaded.
 */
#include "archive/lzw.h"

#include <algorithm>
#include <cstring>

#include "archive/format_constants.h"
#include "archive/le_bytes.h"
#include "archive/script_exception.h"
#include "platform/cp932.h"

namespace {

// Slots of the categories, in member order.
constexpr char kCategorySlots[19] = {'a', 'b', 'c', 'd', 'f', 'h', 'j', 'k', 'e', 'i',
                                     'm', 'n', 'o', 'p', '0', 't', 'u', 'v', 'q'};

// The result indexes categories_, so 'a' is 0, 'b' is 1 and 'e' is 8. An unknown letter gives -1,
// which callers taking a letter from outside must test before indexing.
int CategorySlot(char c) {
    for (int k = 0; k < 19; ++k) {
        if (kCategorySlots[k] == c) return k;
    }
    return -1;
}

const std::string& CannotOpenFormat() {
    static const std::string kText = Sjis("%s開けません");
    return kText;
}

[[noreturn]] void ThrowCannotOpen(const std::string& path) {
    throw FormatScriptException(CannotOpenFormat().c_str(), path.c_str());
}

}  // namespace

LZW::LZW() = default;

LZW::~LZW() { CloseDataFiles(); }

void LZW::CloseDataFiles() {
    script_data_.Close();
    picture_data_.Close();
    picture_data2_.Close();
    sound_data_.Close();
    patch_data_.Close();
}

// --- LZSS and containers -----------------------------------------------------------------

size_t LZW::DecodeLzss(const uint8_t* in, size_t length, uint8_t* out, size_t capacity) {
    // The ring is not kept: ring position s, seen from output position o, holds the byte
    // written d = (ring write position - s) mod 4096 bytes before (4096 when s is the
    // write position itself), or 0 when nothing was written there yet (the ring starts
    // zeroed). So every byte comes from the output itself.
    size_t i = 0, o = 0;
    // The high byte 0xFF00 set with each flag byte counts the items: bit 8 stays set through seven
    // shifts and is clear after the eighth, when the next flag byte is due. Starting at 0 forces a
    // load on the first pass, which fits because the fast path stops only between groups.
    unsigned flags = 0;
    if (!in || !out) return 0;
    // Fast path: whole groups while a group's largest input (17 bytes) and output (144
    // bytes) both fit, so no item needs its own bounds check.
    while (length - i >= 17 && capacity - o >= 144) {
        // Flags are used from the lowest bit up: a set bit is one literal byte, a clear bit a
        // two-byte match.
        unsigned group = in[i++];
        if (group == 0xFF) {  // eight literals
            std::memcpy(out + o, in + i, 8);
            i += 8;
            o += 8;
            continue;
        }
        for (int item = 0; item < 8; ++item, group >>= 1) {
            if (group & 1) {
                out[o++] = in[i++];
                continue;
            }
            const unsigned b1 = in[i], b2 = in[i + 1];
            i += 2;
            // The ring position has 12 bits: b1 gives the low eight and the high nibble of b2 the
            // top four. With b1 = 0x34 and b2 = 0x52, start is 0x534 and count is 2 +
            // kLzssMinMatch.
            const size_t start = b1 | ((b2 & 0xF0u) << 4);
            const size_t count = (b2 & 0x0Fu) + kLzssMinMatch;
            // The unsigned subtraction may wrap; the mask still gives the right distance because
            // the ring size is a power of two. At o = 10, a start equal to kLzssRingStart gives d
            // = 10, which is out[0].
            size_t d = (kLzssRingStart + o - start) & (kLzssRingSize - 1);
            if (d == 0) d = kLzssRingSize;
            uint8_t* dst = out + o;
            if (o >= d && d >= size_t(kLzssMaxMatch)) {
                // No overlap within the longest copy; bytes past `count` are rewritten
                // by what follows.
                std::memcpy(dst, dst - d, kLzssMaxMatch);
            } else if (o >= d) {
                const uint8_t* src = dst - d;
                // Copied forward one byte at a time, since source and target may overlap and a
                // match may read bytes it has just written. With d = 1 the last byte is repeated
                // `count` times; memcpy is not defined for that.
                for (size_t k = 0; k < count; ++k) dst[k] = src[k];
            } else {
                // The match begins before the first output byte, so it yields zeros until o + k
                // reaches d. With o = 2, d = 5 and count = 6, it writes three zeros, then copies
                // out[0], out[1] and out[2], the last being one of those zeros.
                for (size_t k = 0; k < count; ++k, ++dst) *dst = o + k >= d ? *(dst - d) : 0;
            }
            o += count;
        }
    }
    // Handles what is left near the end of either buffer, testing every byte. A match whose second
    // byte is missing is dropped, and the bytes decoded so far still count.
    for (;;) {
        flags >>= 1;
        if (!(flags & 0x100)) {
            if (i >= length) break;
            flags = unsigned(in[i++]) | 0xFF00u;
        }
        if (flags & 1) {
            if (i >= length || o >= capacity) break;
            out[o++] = in[i++];
            continue;
        }
        if (i >= length) break;
        const unsigned b1 = in[i++];
        if (i >= length) break;
        const unsigned b2 = in[i++];
        const size_t start = b1 | ((b2 & 0xF0u) << 4);
        size_t count = (b2 & 0x0Fu) + kLzssMinMatch;
        size_t d = (kLzssRingStart + o - start) & (kLzssRingSize - 1);
        if (d == 0) d = kLzssRingSize;
        bool full = false;
        // A match that would pass the capacity is cut to fit and ends the decoding: with 5 bytes
        // of room, a match of 10 writes 5.
        if (count > capacity - o) {
            count = capacity - o;
            full = true;
        }
        if (o >= d) {
            uint8_t* dst = out + o;
            const uint8_t* src = dst - d;
            if (d >= count) {
                std::memcpy(dst, src, count);
            } else {
                for (size_t k = 0; k < count; ++k) dst[k] = src[k];
            }
            o += count;
        } else {
            for (size_t k = 0; k < count; ++k, ++o) out[o] = o >= d ? out[o - d] : 0;
        }
        if (full) break;
    }
    return o;
}

// Reads a decimal number, highest digit first. A kContainerNoDigit byte counts as 0 but still
// takes up a place; any other byte must give 0 to 9 after the XOR. On failure `size` keeps its
// value. Digits 0, 0, 0, 0, 1, 2, 3, 4 give 1234.
bool LZW::DecodeSizeDigits(const uint8_t* digits, uint32_t& size) {
    uint32_t value = 0;
    for (size_t k = 0; k < kSizeFieldDigits; ++k) {
        uint8_t b = digits[k];
        uint32_t digit = 0;
        if (b != kContainerNoDigit) {
            digit = uint32_t(b ^ kContainerDigitMask);
            if (digit > 9) return false;
        }
        value = value * 10 + digit;
    }
    size = value;
    return true;
}

// The header holds the unpacked size and then the packed size, with the packed bytes after it.
// `tail_offset` is written only on success and points just past those bytes, where
// LoadSystemFileBytes finds its blobs. On failure the body is empty.
bool LZW::UnpackContainer(const uint8_t* file, size_t size, std::vector<uint8_t>& body,
                          size_t* tail_offset) {
    body.clear();
    if (!file || size < kContainerHeaderSize) return false;
    uint32_t unpacked_size = 0, packed_size = 0;
    if (!DecodeSizeDigits(file, unpacked_size)) return false;
    if (!DecodeSizeDigits(file + kSizeFieldDigits, packed_size)) return false;
    // The packed size is clamped to the bytes the file holds; the output never exceeds
    // the unpacked size, nor what the packed bytes can give.
    const size_t packed = std::min<size_t>(packed_size, size - kContainerHeaderSize);
    const uint64_t bound = std::min<uint64_t>(unpacked_size, LzssOutputBound(packed));
    // Sized twice: first to the upper bound, so that the decoder has room, then down to the bytes
    // it really wrote.
    body.resize(size_t(bound));
    body.resize(DecodeLzss(file + kContainerHeaderSize, packed, body.data(), body.size()));
    if (tail_offset) *tail_offset = kContainerHeaderSize + packed;
    return true;
}

bool LZW::LoadPackedFile(ByteBuffer& target, const std::string& path) {
    std::vector<uint8_t> file, body;
    if (!ReadWholeFile(path, file)) return false;
    if (!UnpackContainer(file.data(), file.size(), body)) return false;
    target.Append(body.data(), int32_t(body.size()), 1024);
    return true;
}

bool LZW::LoadSystemFile(std::vector<std::string>& records, const std::string& path) {
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path, file)) return false;
    return LoadSystemFileBytes(file.data(), file.size(), records);
}

bool LZW::LoadSystemFileBytes(const uint8_t* file, size_t size, std::vector<std::string>& records) {
    std::vector<uint8_t> body;
    size_t pos = 0;
    if (!UnpackContainer(file, size, body, &pos)) return false;

    ScriptText split;
    split.SplitRecords(body.data(), body.size());
    records.clear();
    for (int32_t n = 0; n < split.LineCount(); ++n) records.emplace_back(split.LineBytes(n));

    // Two blobs, each after its eight-digit size; whatever is missing is empty.
    for (ByteBuffer* blob : {&blob1_, &blob2_}) {
        blob->Free();
        blob->SetLength(0);
        // `pos` never passes `size`, as both the packed size and each blob are clamped to the
        // bytes present, so the subtraction cannot wrap. When too little is left for a size field,
        // moving to the end leaves the second blob empty as well.
        if (size - pos < kSizeFieldDigits) {
            pos = size;
            continue;
        }
        uint32_t blob_size = 0;
        if (!DecodeSizeDigits(file + pos, blob_size)) return false;
        pos += kSizeFieldDigits;
        size_t n = std::min<size_t>(blob_size, size - pos);
        blob->Append(file + pos, int32_t(n), 256);
        pos += n;
    }
    return true;
}

void LZW::FreeDecodeBuffers() {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity of the
    // largest entry read.
    std::vector<uint8_t>().swap(input_);
    std::vector<uint8_t>().swap(output_);
    output_size_ = 0;
}

// --- System data -------------------------------------------------------------------------

SystemSettings LZW::ParseSettingsText(std::string_view text) {
    SystemSettings s;
    // Tokens end at 0xC9; byte 0 is not read; the unfinished token at the end is dropped.
    size_t token_start = 1;
    for (size_t k = 1; k < text.size(); ++k) {
        if (uint8_t(text[k]) != kSettingsSeparator) continue;
        std::string_view token = text.substr(token_start, k - token_start);
        token_start = k + 1;
        for (size_t key = 0; key < SystemSettings::kKeyCount; ++key) {
            std::string_view name = kSystemSettingKeys[key];
            // The first key that is a prefix of the token takes it, so a key that begins with
            // another key must stand before it in kSystemSettingKeys.
            if (token.substr(0, name.size()) != name) continue;
            std::string_view value = token.substr(name.size());
            int32_t& field = s.At(key);
            // A key without value bytes sets -1. Otherwise the value bytes are added to what the
            // field already holds, so 3 followed by 4 adds 7 if both are within the value range. A
            // reset byte drops the sum to 0, and other bytes above the range are ignored.
            if (value.empty()) {
                field = -1;
            } else {
                for (char c : value) {
                    uint8_t b = uint8_t(c);
                    if (b <= kSettingsMaxValueByte) {
                        // Tokens are at most one record long, so the sum stays small; the
                        // addition is still done without overflow.
                        field = int32_t(int64_t(field) + b > INT32_MAX ? INT32_MAX : field + b);
                    } else if (b == kSettingsValueReset) {
                        field = 0;
                    }
                }
            }
            break;
        }
    }
    return s;
}

void LZW::ParseSystemSettings() {
    // Needs SetSystemRecords() to have run, since the settings text is the second system record. A
    // missing record is an empty string there and leaves the settings at their initial values.
    settings_ = ParseSettingsText(records_[1]);
    screen_rect_ = Rect{0, 0, settings_.W, settings_.H};
    frame_setting_ = settings_.T;
    click_icon_setting_ = settings_.C;
    seen_flag_count_ = settings_.BV;
    for (int32_t k = 0; k < seen_flag_count_; ++k) global_flags_[k] = 0;
}

void LZW::SetSystemRecords(const std::vector<std::string>& records) {
    for (size_t k = 0; k < 6; ++k) records_[k] = k < records.size() ? records[k] : std::string();
}

const std::string& LZW::SystemRecord(int index) const {
    // A static string, so the reference returned for a bad index stays valid after the call.
    static const std::string kEmpty;
    if (index < 0 || index >= 6) return kEmpty;
    return records_[index];
}

// --- Opening ---------------------------------------------------------------------------

void LZW::OpenArchives(const std::string& program_folder) {
    folder_ = program_folder;
    // A data file is found by its exact name first, then ignoring case; a missing file
    // is reported under its exact name.
    auto path_of = [&](const char* name) {
        std::string found = FindGameFile(folder_, name);
        return found.empty() ? folder_ + "/" + name : found;
    };

    std::vector<std::string> records;
    std::string path = path_of("dSy.dat");
    if (!LoadSystemFile(records, path)) ThrowCannotOpen(folder_ + "/dSy.dat");
    SetSystemRecords(records);
    ParseSystemSettings();

    auto load_index = [&](const char* name, bool required) {
        ByteBuffer index;
        if (!LoadPackedFile(index, path_of(name))) {
            if (required) ThrowCannotOpen(folder_ + "/" + name);
            return false;
        }
        // All indexes append to the same categories, so the position n that Entry() takes depends
        // on the order of records and on the order in which the index files are loaded.
        ParseIndex(index.Data(), size_t(index.Length()));
        return true;
    };
    load_index("dSch.dat", true);
    // A data file that does not open is not reported here, unlike a missing index. Reads from it
    // fail later, when ReadEntry() or ReadSoundEntry() finds it closed.
    script_data_.Open(path_of("dSc.dat"));
    load_index("dPih.dat", true);
    picture_data_.Open(path_of("dPi.dat"));
    picture_data2_.Open(path_of("dPia.dat"));
    // The sound pair is named the other way round from scripts and pictures: here dSo.dat is the
    // index and dSoh.dat holds the data.
    load_index("dSo.dat", true);
    sound_data_.Open(path_of("dSoh.dat"));
    // Patches are optional. patches_active_ is set only once their index has loaded, and both
    // FindPatch() and the picture case of SourceFile() depend on it.
    if (load_index("patch01.dat", false)) {
        patches_active_ = 1;
        patch_data_.Open(path_of("patch02.dat"));
    }
    // Must follow the indexes, because the picture count comes from the entries they added.
    pictures_.Reset(EntryCount('b'));
}

void LZW::OpenArchivesAndStartScript(const std::string& program_folder) {
    OpenArchives(program_folder);
    const int loaded = LoadScript(0);
    // -1 means the script was read but its records did not split cleanly; 0 means it is not
    // indexed or could not be read. The two end in different exceptions.
    if (loaded == -1) throw UnreadableScriptException(0);
    if (loaded != 1) {
        static const std::string kNoStartScript = Sjis("開始スクリプトを開けません");
        throw ScriptException(kNoStartScript);
    }
}

// --- Indexes -------------------------------------------------------------------------------

void LZW::ParseIndex(const uint8_t* data, size_t length) {
    if (!data) return;
    for (size_t start = 0; start < length; start += kIndexRecordSize) {
        // The last record may be cut short: its fields that are whole are read, and as
        // the fields stand in order, the first one missing ends the record.
        LeReader r(data + start, std::min(length - start, kIndexRecordSize));
        ArchiveMap m;
        // Offsets in a record: id at 4, unpacked size at 8, stored size at 12, data offset at 16,
        // category at 20. Patch records add a category at 21 and an index at 22; the second-file
        // mark is at 26.
        r.Skip(4);
        r.U32(m.id);
        r.U32(m.unpacked_size);
        r.U32(m.stored_size);
        r.U32(m.offset);
        uint8_t category = uint8_t(m.category);
        if (r.Byte(category)) m.category = char(category);
        if (m.category == kPatchCategory) {
            uint8_t patch_category = uint8_t(m.patch_category);
            if (r.Byte(patch_category)) m.patch_category = char(patch_category);
            // A patch record cut before its index gets -1, which FindPatch() cannot match because
            // it refuses negative numbers.
            uint32_t index = uint32_t(-1);
            r.U32(index);
            m.patch_index = int32_t(index);
        }
        // Ordinary records have read only up to byte 21 here, so the position is set outright. In
        // a shorter record the seek fails and in_second_file keeps its default.
        r.Seek(26);
        r.Byte(m.in_second_file);

        if (m.category == 'g') continue;
        // There is a single slot for 'l', outside categories_, so a later record replaces an
        // earlier one.
        if (m.category == 'l') {
            hidden_layers_entry_ = m;
            has_hidden_layers_entry_ = true;
            continue;
        }
        if (ArchiveCategory* c = MutableCategory(m.category)) c->entries.push_back(m);
    }
}

ArchiveCategory* LZW::MutableCategory(char category) {
    int slot = CategorySlot(category);
    return slot < 0 ? nullptr : &categories_[slot];
}

const ArchiveCategory* LZW::Category(char category) const {
    int slot = CategorySlot(category);
    return slot < 0 ? nullptr : &categories_[slot];
}

int32_t LZW::EntryCount(char category) const {
    if (category == 'l') return has_hidden_layers_entry_ ? 1 : 0;
    const ArchiveCategory* c = Category(category);
    return c ? c->Count() : 0;
}

// `n` is the position within the category, not the entry's id. The pointer leads into a vector and
// is good only until ParseIndex() adds to that category.
const ArchiveMap* LZW::Entry(char category, int32_t n) const {
    if (n < 0) return nullptr;
    if (category == 'l') return (n == 0 && has_hidden_layers_entry_) ? &hidden_layers_entry_ : nullptr;
    const ArchiveCategory* c = Category(category);
    if (!c || n >= c->Count()) return nullptr;
    return &c->entries[size_t(n)];
}

const ArchiveMap* LZW::FindPatch(char category, int32_t n) const {
    if (!patches_active_ || n < 0) return nullptr;
    const ArchiveMap* found = nullptr;
    for (const ArchiveMap& p : categories_[CategorySlot(kPatchCategory)].entries) {
        if (p.patch_category != category || p.patch_index != n) continue;
        found = &p;
        // For pictures the loop runs on, so the last matching patch wins.
        if (category != 'b') break;  // voices and music streams: the first match
    }
    return found;
}

// --- Entries -------------------------------------------------------------------------------

DataFile* LZW::SourceFile(const ArchiveMap& entry, int source) {
    switch (source) {
        case kScriptData:
            return &script_data_;
        case kPictureData:
            // A picture patch is still asked for as kPictureData. This test sends it to the patch
            // file, so ReadCategoryEntry() can swap the entry without changing the source.
            if (entry.patch_category == 'b' && patches_active_) return &patch_data_;
            return entry.in_second_file == 1 ? &picture_data2_ : &picture_data_;
        case kSoundData:
            return &sound_data_;
        case kPatchData:
            return &patch_data_;
        default:
            return nullptr;
    }
}

// Returns the number of bytes left in output_, or -1 on failure; 0 is a valid empty entry. The
// previous result is freed first, even when this read then fails.
int32_t LZW::ReadEntry(const ArchiveMap& entry, int source, bool packed) {
    FreeDecodeBuffers();
    DataFile* file = SourceFile(entry, source);
    if (!file || !file->IsOpen()) return -1;
    // The stored bytes must lie inside the data file before anything is allocated.
    if (uint64_t(entry.offset) + entry.stored_size > file->Size()) return -1;
    if (!packed) {
        // A raw entry larger than its data file is not valid data.
        if (entry.unpacked_size > file->Size()) return -1;
        size_t n = std::min<size_t>(entry.stored_size, entry.unpacked_size);
        // One zero byte more than the unpacked size. With 80 bytes stored and 100 unpacked, the
        // buffer has 101 bytes, the last 21 of them zero, and the result is 80.
        output_.assign(size_t(entry.unpacked_size) + 1, 0);
        if (!file->ReadAt(entry.offset, output_.data(), n)) {
            FreeDecodeBuffers();
            return -1;
        }
        output_size_ = int32_t(n);
        return output_size_;
    }
    input_.resize(entry.stored_size);
    if (!file->ReadAt(entry.offset, input_.data(), input_.size())) {
        FreeDecodeBuffers();
        return -1;
    }
    uint64_t capacity = std::min<uint64_t>(entry.unpacked_size, LzssOutputBound(input_.size()));
    output_.assign(size_t(capacity) + 1, 0);
    size_t n = DecodeLzss(input_.data(), input_.size(), output_.data(), size_t(capacity));
    std::vector<uint8_t>().swap(input_);
    output_size_ = int32_t(n);
    return output_size_;
}

namespace {

int DefaultSource(char category) {
    switch (category) {
        case 'b': case 'c': case 'n': case 'o':
            return LZW::kPictureData;
        case 'h': case 'i': case 'j': case 'k': case 'u':
            return LZW::kSoundData;
        case '0':
            return LZW::kPatchData;
        // Letters without a case land in the script data, among them 'a', 'l', 'q', 't' and 'v'.
        default:
            return LZW::kScriptData;
    }
}

bool IsPackedCategory(char c) {
    return c == 'b' || c == 'c' || c == 'e' || c == 'n' || c == 'o' || c == 'p';
}

}  // namespace

bool LZW::ReadCategoryEntry(char category, int32_t n, std::vector<uint8_t>& out) {
    // The entry must exist in the main index even when a patch supplies the bytes: a patch can
    // replace a picture but not add one.
    const ArchiveMap* entry = Entry(category, n);
    if (!entry) return false;
    if (category == 'b') {
        if (const ArchiveMap* patch = FindPatch('b', n)) entry = patch;
    }
    int32_t got = ReadEntry(*entry, DefaultSource(category), IsPackedCategory(category));
    if (got < 0) return false;
    out.assign(output_.begin(), output_.begin() + got);
    FreeDecodeBuffers();
    return true;
}

bool LZW::HasScript(int32_t n) const {
    for (const ArchiveMap& e : categories_[CategorySlot('a')].entries)
        if (int64_t(e.id) == int64_t(n)) return true;
    return false;
}

int LZW::LoadScript(int32_t n) {
    const ArchiveCategory& scripts = categories_[CategorySlot('a')];
    const ArchiveMap* found = nullptr;
    for (const ArchiveMap& e : scripts.entries) {
        // Scripts are found by id, not by position. Both sides are widened because the id is
        // unsigned: in 32 bits, n = -1 would equal the id 0xFFFFFFFF.
        if (int64_t(e.id) == int64_t(n)) {
            found = &e;
            break;
        }
    }
    if (!found) return 0;
    int32_t got = ReadEntry(*found, kScriptData, false);
    if (got < 0) return 0;
    // Split into a local first, so the current script and its cursor stay as they were when the
    // new one is missing or damaged.
    ScriptText loaded;
    const bool whole = loaded.SplitRecords(output_.data(), size_t(got));
    FreeDecodeBuffers();
    if (!whole) return -1;
    script_ = std::move(loaded);
    script_.ResetCursor();
    return 1;
}

int LZW::ReadSoundEntry(const ArchiveMap* entry, int source, ByteBuffer& buffer) {
    if (!entry || entry->stored_size == 0 || entry->unpacked_size == 0) return 0;
    DataFile* file = SourceFile(*entry, source);
    if (!file || !file->IsOpen()) return 0;
    // Added in 64 bits: offset 0xFFFFFFF0 plus 0x20 would wrap to 0x10 in 32 bits and pass the
    // test.
    if (uint64_t(entry->offset) + entry->stored_size > file->Size()) return 0;
    if (entry->unpacked_size > file->Size() || entry->unpacked_size > uint32_t(INT32_MAX)) return 0;
    // The caller's buffer is untouched by the refusals above; from here on its old contents are
    // gone, even if the read fails.
    buffer.Free();
    uint8_t* dst = buffer.ResizeExact(int32_t(entry->unpacked_size));
    size_t n = std::min<size_t>(entry->stored_size, entry->unpacked_size);
    if (!file->ReadAt(entry->offset, dst, n)) return 0;
    return 1;
}

int LZW::ReadVoiceEntry(int32_t n, ByteBuffer& buffer) {
    const ArchiveMap* entry = Entry('j', n);
    if (!entry) return 0;
    // The source is named here because SourceFile() turns to the patch file by itself only for
    // pictures.
    if (const ArchiveMap* patch = FindPatch('j', n)) return ReadSoundEntry(patch, kPatchData, buffer);
    return ReadSoundEntry(entry, kSoundData, buffer);
}

int LZW::ReadBgmEntry(int32_t n, ByteBuffer& buffer) {
    const ArchiveMap* entry = Entry('u', n);
    if (!entry) return 0;
    if (const ArchiveMap* patch = FindPatch('u', n)) return ReadSoundEntry(patch, kPatchData, buffer);
    return ReadSoundEntry(entry, kSoundData, buffer);
}

int LZW::ReadSoundEffectEntry(int32_t n, ByteBuffer& buffer) {
    // Sound effects are read from the main sound data only; no patch is looked up.
    return ReadSoundEntry(Entry('k', n), kSoundData, buffer);
}

// --- Tables --------------------------------------------------------------------------------

void LZW::LoadNameList(char category, std::vector<std::string>& names) {
    names.clear();
    const int32_t count = EntryCount(category);
    for (int32_t k = 0; k < count; ++k) {
        int32_t got = ReadEntry(*Entry(category, k), kSoundData, false);
        // A name ends at its zero byte, or at the entry's end.
        std::string name;
        if (got > 0) {
            const char* p = reinterpret_cast<const char*>(output_.data());
            name.assign(p, strnlen(p, size_t(got)));
        }
        // An entry that cannot be read still adds an empty name, so positions in the list keep
        // matching entry numbers.
        names.push_back(std::move(name));
        FreeDecodeBuffers();
    }
}

void LZW::LoadBgmFileNames() { LoadNameList('h', bgm_names_); }
void LZW::LoadMovieFileNames() { LoadNameList('i', movie_names_); }

std::string LZW::FindDataFile(const std::string& sjis_name) const {
    return FindGameFileSjis(folder_, sjis_name);
}

bool LZW::ReadTableEntry(char category, int32_t n, std::vector<uint8_t>& out) {
    return ReadCategoryEntry(category, n, out);
}

void LZW::LoadHiddenLayerList(std::vector<int32_t>& layers) {
    std::vector<uint8_t> entry;
    // Values are appended to what the caller's list already holds. Reading stops when fewer than
    // four bytes are left.
    if (!ReadTableEntry('l', 0, entry)) return;
    LeReader in(entry.data(), entry.size());
    int32_t v;
    while (in.Int(v)) layers.push_back(v);
}

void LZW::LoadScriptTables(std::vector<ArchiveTable>& tables) {
    std::vector<uint8_t> entry;
    if (!ReadTableEntry('q', 0, entry)) return;
    LeReader in(entry.data(), entry.size());
    int32_t count = 0;
    if (!in.Int(count)) return;
    for (int32_t t = 0; t < count; ++t) {
        ArchiveTable table;
        if (!in.Int(table.columns) || !in.Int(table.rows)) return;
        // With negative sizes raised to 0, the byte count below cannot overflow: even (2^31 - 1)^2
        // * 4 is just under 2^64. A table of 3 columns and 2 rows needs 24 bytes.
        table.columns = std::max(table.columns, 0);
        table.rows = std::max(table.rows, 0);
        // A table whose cells are not all present ends the list.
        if (uint64_t(table.columns) * uint64_t(table.rows) * 4 > in.Remaining()) return;
        // A table without cells keeps its shape and no rows.
        if (table.columns > 0) table.cells.resize(size_t(table.rows));
        for (auto& row : table.cells) {
            row.resize(size_t(table.columns));
            for (int32_t& cell : row) in.Int(cell);
        }
        tables.push_back(std::move(table));
    }
}

void LZW::LoadInitialArrays(std::vector<InitialArrayValues>& arrays) {
    std::vector<uint8_t> entry;
    if (!ReadTableEntry('t', 0, entry)) return;
    LeReader in(entry.data(), entry.size());
    int32_t count = 0;
    if (!in.Int(count)) return;
    for (int32_t r = 0; r < count; ++r) {
        int32_t values = 0;
        InitialArrayValues record;
        // The value count stands before the array id. If 10 values are announced and 12 bytes
        // remain, the record keeps 3 and the list ends with it.
        if (!in.Int(values) || !in.Int(record.array_id)) return;
        values = std::max(values, 0);
        // Values beyond the entry are not read: the record keeps those that are present.
        size_t present = std::min<size_t>(size_t(values), in.Remaining() / 4);
        record.values.resize(present);
        for (int32_t& v : record.values) in.Int(v);
        arrays.push_back(std::move(record));
        if (present < size_t(values)) return;
    }
}

void LZW::LoadItemPanelPairs(std::vector<std::pair<int32_t, int32_t>>& pairs) {
    const int32_t entries = EntryCount('v');
    for (int32_t e = 0; e < entries; ++e) {
        std::vector<uint8_t> entry;
        // Entries stand alone: one that is unreadable or cut short does not stop the next, and a
        // half-read pair is dropped.
        if (!ReadTableEntry('v', e, entry)) continue;
        LeReader in(entry.data(), entry.size());
        int32_t count = 0;
        if (!in.Int(count)) continue;
        for (int32_t k = 0; k < count; ++k) {
            std::pair<int32_t, int32_t> pair;
            if (!in.Int(pair.first) || !in.Int(pair.second)) break;
            pairs.push_back(pair);
        }
    }
}

// --- Pictures ------------------------------------------------------------------------------

void LZW::SetDecodeServices(const PictureDecodeServices& services) {
    decode_services_ = services;
    pictures_.SetDecodeServices(services);
}

bool LZW::ReadClickableMapPicture(int32_t picture_number, std::vector<uint8_t>& entry) {
    return ReadCategoryEntry('o', picture_number, entry);
}

PicturePtr LZW::LoadClickableMapPicture(int32_t picture_number) {
    // An entry that is not indexed gives null, while one that is indexed but unreadable throws.
    if (!Entry('o', picture_number)) return nullptr;
    std::vector<uint8_t> entry;
    if (!ReadClickableMapPicture(picture_number, entry)) {
        const ArchiveMap* e = Entry('o', picture_number);
        DataFile* file = SourceFile(*e, kPictureData);
        // The path is empty when the data file was never opened, so the message falls back to the
        // main picture file.
        ThrowCannotOpen(file->Path().empty() ? folder_ + "/dPi.dat" : file->Path());
    }
    PicturePtr picture = NewPicture();
    picture->Decode(entry.data(), entry.size(), decode_services_);
    return picture;
}

std::vector<uint8_t> LZW::ReadPictureEntry(int32_t n) {
    std::vector<uint8_t> entry;
    if (!ReadCategoryEntry('b', n, entry)) {
        const ArchiveMap* e = Entry('b', n);
        const ArchiveMap* patch = FindPatch('b', n);
        // Repeats the patch choice of ReadCategoryEntry() so that the error names the file the
        // bytes were wanted from. Here a number without an entry throws as well.
        DataFile* file = e ? SourceFile(patch ? *patch : *e, kPictureData) : nullptr;
        std::string path = file && !file->Path().empty() ? file->Path() : folder_ + "/dPi.dat";
        ThrowCannotOpen(path);
    }
    return entry;
}

void LZW::OnPictureRead(int32_t n) {
    if (n >= 0 && n <= seen_flag_count_) global_flags_[n] = 1;
}
