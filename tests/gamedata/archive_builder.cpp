/*
 * Builds an archive index in memory together with up to two data strings. Add and AddPatch append
 * the stored bytes first, because the record needs their offset, and then pass the record to
 * AddRecord, which numbers it within its category.
 */
#include "gamedata/archive_builder.h"

#include <stdexcept>

#include "archive/format_constants.h"
#include "gamedata/record_stream.h"

// Five int32 fields, two category bytes, the patch index and the file byte make 27 bytes.
std::string EncodeIndexRecord(const IndexRecord& r) {
    std::string out;
    AppendInt32(out, r.unused);
    AppendInt32(out, r.id);
    AppendInt32(out, r.unpacked_size);
    AppendInt32(out, r.stored_size);
    AppendInt32(out, r.offset);
    out.push_back(r.category);
    out.push_back(r.patch_category);
    AppendInt32(out, r.patch_index);
    out.push_back(char(r.in_second_file));
    return out;
}

std::string EncodeIndex(const std::vector<IndexRecord>& records) {
    std::string out;
    for (const IndexRecord& r : records) out += EncodeIndexRecord(r);
    return out;
}

uint32_t ArchiveBuilder::AppendData(std::string_view bytes, int file) {
    std::string& data = data_[file ? 1 : 0];
    // Offsets are 32-bit; throwing before the append leaves the data unchanged, and Add then
    // enters no record.
    if (data.size() + bytes.size() > UINT32_MAX) throw std::length_error("data file too large");
    uint32_t offset = uint32_t(data.size());
    data.append(bytes);
    return offset;
}

int32_t ArchiveBuilder::Add(char category, std::string_view content, bool packed, uint32_t id,
                            int file) {
    std::string stored = packed ? EncodeLzss(content) : std::string(content);
    IndexRecord r;
    r.id = id;
    r.unpacked_size = uint32_t(content.size());
    r.stored_size = uint32_t(stored.size());
    r.offset = AppendData(stored, file);
    r.category = category;
    r.in_second_file = file ? 1 : 0;
    return AddRecord(r);
}

// The bytes go to data file 0. The returned number counts patch entries, not those of the target
// category, whose count stays the same.
int32_t ArchiveBuilder::AddPatch(char target_category, int32_t target_index,
                                 std::string_view content, bool packed) {
    std::string stored = packed ? EncodeLzss(content) : std::string(content);
    IndexRecord r;
    r.unpacked_size = uint32_t(content.size());
    r.stored_size = uint32_t(stored.size());
    r.offset = AppendData(stored);
    r.category = kPatchCategory;
    r.patch_category = target_category;
    r.patch_index = target_index;
    return AddRecord(r);
}

int32_t ArchiveBuilder::AddRecord(const IndexRecord& record) {
    records_.push_back(record);
    // A category's first use creates a zero count, so its entries are numbered 0, 1, 2.
    return counts_[record.category]++;
}

int32_t ArchiveBuilder::Count(char category) const {
    auto it = counts_.find(category);
    return it == counts_.end() ? 0 : it->second;
}
