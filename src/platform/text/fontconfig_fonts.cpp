/*
 * Finds fonts for Japanese text with fontconfig, opens them with FreeType, and measures and draws
 * Shift-JIS characters as solid pixels without smoothing. A face name is resolved to a font file
 * and index, the file is opened once, and a requested height becomes a FreeType size on it. Each
 * character is rasterised on first use into horizontal runs that later draws replay. The font
 * list, open files and glyph cache live in one Engine, which created faces share and keep alive,
 * even beyond the FontconfigFonts object.
 */
#include "platform/text/fontconfig_fonts.h"

#include <climits>
#include <cstdlib>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/cp932.h"
#include "platform/surface.h"

namespace {

// Face names the game stores are logical-font names: 31 bytes and a terminator.
constexpr size_t kMaxFaceNameBytes = 31;
// Cell heights beyond this are clamped: nothing the game draws needs more, and it keeps a
// glyph's bitmap small.
constexpr int32_t kMaxHeight = 2048;
// Stands in for a requested height of 0.
constexpr int32_t kDefaultHeight = 16;
// The glyph cache is emptied when it grows past this many characters.
constexpr size_t kMaxCachedGlyphs = 16384;

// The gap between the two ranges, 0xA0 to 0xDF, holds one-byte codes such as half-width katakana.
bool IsLeadByte(uint32_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(uint32_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Shift-JIS character code to its Unicode code point; 0 when it is not a CP932 character.
char32_t CodeToUnicode(uint32_t code) {
    std::string bytes;
    if (code < 0x100) {
        // A lead byte alone is half a character, so it has no code point.
        if (IsLeadByte(code)) return 0;
        bytes.push_back(char(code));
    } else {
        if (code > 0xFFFF || !IsLeadByte(code >> 8) || !IsTrailByte(code & 0xFF)) return 0;
        bytes.push_back(char(code >> 8));
        bytes.push_back(char(code & 0xFF));
    }
    std::string utf8 = Cp932ToUtf8(bytes);
    // The converter writes '?' for what it cannot convert; '?' is never a trail byte, so a
    // '?' in the output of anything but "?" itself is a failure.
    if (utf8.empty() || (bytes != "?" && utf8.find('?') != std::string::npos)) return 0;
    // Decodes the UTF-8 by hand: the first byte gives the length and top bits, each further byte
    // adds six. Code 0x82A0 converts to E3 81 82, which builds up as 0x3, 0xC1, 0x3042.
    const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t n = utf8.size();
    char32_t cp = 0;
    size_t len = 0;
    if (u[0] < 0x80) {
        cp = u[0];
        len = 1;
    } else if ((u[0] & 0xE0) == 0xC0) {
        cp = u[0] & 0x1F;
        len = 2;
    } else if ((u[0] & 0xF0) == 0xE0) {
        cp = u[0] & 0x0F;
        len = 3;
    } else if ((u[0] & 0xF8) == 0xF0) {
        cp = u[0] & 0x07;
        len = 4;
    } else {
        return 0;
    }
    if (n != len) return 0;  // one character in, one code point out
    for (size_t i = 1; i < len; ++i) {
        if ((u[i] & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (u[i] & 0x3F);
    }
    return cp;
}

// Shift-JIS text cut to at most `limit` bytes without splitting a two-byte character.
std::string CutSjis(const std::string& s, size_t limit) {
    // Sixteen two-byte characters with a limit of 31 are cut to fifteen, 30 bytes. A lead byte at
    // the very end of the text counts as one byte.
    size_t i = 0;
    while (i < s.size()) {
        size_t len = (IsLeadByte(uint8_t(s[i])) && i + 1 < s.size()) ? 2 : 1;
        if (i + len > limit) break;
        i += len;
    }
    return s.substr(0, i);
}

// A UTF-8 name in Shift-JIS, or empty when some character has no Shift-JIS form.
std::string NameToSjis(const std::string& utf8) {
    std::string sjis = Utf8ToCp932(utf8);
    // Converting back and comparing exposes any character that was replaced or dropped on the way.
    if (sjis.empty() || Cp932ToUtf8(sjis) != utf8) return {};
    return sjis;
}

// Positions are relative to the pen and the cell's top, so one cached glyph serves every place it
// is drawn at. x1 is exclusive.
struct Span {
    int32_t y;   // row below the cell's top
    int32_t x0;  // first column right of the pen
    int32_t x1;  // one past the last column
};

// No spans with an advance is a blank such as a space; the default value, with no advance either,
// stands for a character that can't be converted or loaded.
struct CachedGlyph {
    int32_t advance = 0;
    std::vector<Span> spans;
};

// One family together with the single face chosen to represent it; file and index name that face,
// since a font collection holds several in one file.
struct FamilyRecord {
    std::string display;                // Shift-JIS, at most 31 bytes
    std::vector<std::string> names;     // every family name fontconfig knows, UTF-8
    std::string file;
    int index = 0;
};

// The pattern owns the string it hands out, so it is copied. A missing entry gives an empty
// string, which callers use to end their walk over n.
std::string PatternString(FcPattern* p, const char* object, int n = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(p, object, n, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

// A value that is absent or not stored as an integer gives the fallback.
int PatternInt(FcPattern* p, const char* object, int fallback) {
    int value = 0;
    if (FcPatternGetInteger(p, object, 0, &value) != FcResultMatch) return fallback;
    return value;
}

// The language set still belongs to the pattern and must not be freed here. A match that differs
// only in territory counts as Japanese.
bool CoversJapanese(FcPattern* p) {
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(p, FC_LANG, 0, &langs) != FcResultMatch || !langs) return false;
    return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
}

// A face the game's text can be written with: besides Japanese it has the ASCII letters and
// digits, as every Shift-JIS face has. CJK fallback faces often lack them and would draw
// every one-byte character as nothing.
bool CoversGameText(FcPattern* p) {
    // Tests samples instead of whole ranges: both ends of the capitals, small letters and digits,
    // then one hiragana, one katakana and one kanji.
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(p, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return false;
    for (FcChar32 c : {U'A', U'Z', U'a', U'z', U'0', U'9', U'\u3042', U'\u30A2', U'\u6F22'})
        if (!FcCharSetHasChar(chars, c)) return false;
    return true;
}

// Family names compare as fontconfig compares them: ignoring ASCII case and blanks.
bool SameFamilyName(const std::string& a, const std::string& b) {
    // "My Font" and "myfont" both fold to "myfont". Bytes of non-ASCII characters pass through
    // unchanged.
    auto fold = [](const std::string& s) {
        std::string out;
        for (char c : s) {
            if (c == ' ') continue;
            out.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
        }
        return out;
    };
    return fold(a) == fold(b);
}

}  // namespace

// Once opened, a face stays in the map until the Engine dies, so the bare FT_Face pointers held by
// created faces remain valid.
struct FontconfigFonts::Engine {
    FcConfig* config = nullptr;
    FT_Library library = nullptr;
    bool listed = false;
    std::vector<FamilyRecord> families;  // sorted by display name
    // The key is file and index. The id is a small number standing for them in glyph cache keys.
    std::map<std::pair<std::string, int>, std::pair<FT_Face, uint32_t>> faces;  // face, id
    std::unordered_map<uint64_t, CachedGlyph> glyphs;

    // The faces belong to the library, so they must be released before it.
    ~Engine() {
        glyphs.clear();
        for (auto& [key, face] : faces) FT_Done_Face(face.first);
        if (library) FT_Done_FreeType(library);
        if (config) FcConfigDestroy(config);
    }

    void ListFamilies();
    bool Resolve(const std::string& face_name, std::string& file, int& index);
    FT_Face LoadFace(const std::string& file, int index, uint32_t& id);
};

void FontconfigFonts::Engine::ListFamilies() {
    if (listed) return;
    // Set before the work starts, so a listing that fails or finds nothing is not tried again on
    // each lookup.
    listed = true;
    if (!config) return;
    FcPattern* pattern = FcPatternCreate();
    FcLangSet* ja = FcLangSetCreate();
    FcLangSetAdd(ja, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, ja);
    FcLangSetDestroy(ja);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // FcFontList returns fonts with just the properties named here, so any property read in the
    // loop below has to be in this list. The cast makes the end marker a real pointer in the
    // variable argument list.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FILE, FC_INDEX, FC_WEIGHT,
                                            FC_SLANT, FC_WIDTH, FC_CHARSET, static_cast<char*>(nullptr));
    FcFontSet* set = FcFontList(config, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set) return;

    // One record per family (its first name); the most regular face of the family wins.
    struct Candidate {
        FamilyRecord record;
        int score = 0;
    };
    std::map<std::string, Candidate> by_family;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        std::string first = PatternString(font, FC_FAMILY, 0);
        std::string file = PatternString(font, FC_FILE);
        if (first.empty() || file.empty() || !CoversGameText(font)) continue;
        FamilyRecord record;
        record.file = file;
        record.index = PatternInt(font, FC_INDEX, 0);
        std::string japanese;
        // Names and their languages are parallel lists, so the same n reads both.
        for (int n = 0;; ++n) {
            std::string name = PatternString(font, FC_FAMILY, n);
            if (name.empty()) break;
            record.names.push_back(name);
            if (japanese.empty() && PatternString(font, FC_FAMILYLANG, n) == "ja") japanese = name;
        }
        // The Japanese name, in Shift-JIS as the game's font list holds names; otherwise the
        // first name that has a Shift-JIS form.
        std::string display = japanese.empty() ? std::string() : NameToSjis(japanese);
        for (size_t n = 0; display.empty() && n < record.names.size(); ++n)
            display = NameToSjis(record.names[n]);
        // A family with no name in Shift-JIS can't be stored or chosen by the game, so it is left
        // out.
        if (display.empty()) continue;
        record.display = CutSjis(display, kMaxFaceNameBytes);
        // Lower is better, and weight outweighs the rest. With fontconfig's values a bold face
        // scores (200 - 80) x 1000 = 120000, a regular italic 100 x 10 = 1000 and a regular
        // condensed 25.
        int score = std::abs(PatternInt(font, FC_WEIGHT, FC_WEIGHT_REGULAR) - FC_WEIGHT_REGULAR) * 1000 +
                    PatternInt(font, FC_SLANT, FC_SLANT_ROMAN) * 10 +
                    std::abs(PatternInt(font, FC_WIDTH, FC_WIDTH_NORMAL) - FC_WIDTH_NORMAL);
        // On equal scores the smaller file and index win, so the choice doesn't depend on the
        // order in which fontconfig lists the fonts.
        auto it = by_family.find(first);
        if (it == by_family.end() || score < it->second.score ||
            (score == it->second.score && std::make_pair(file, record.index) <
                                              std::make_pair(it->second.record.file, it->second.record.index)))
            by_family[first] = Candidate{std::move(record), score};
    }
    FcFontSetDestroy(set);

    for (auto& [name, candidate] : by_family) families.push_back(std::move(candidate.record));
    // Ordering by file and index after the name puts equal names side by side, as std::unique
    // needs, and fixes which of them is kept: the first.
    std::sort(families.begin(), families.end(), [](const FamilyRecord& a, const FamilyRecord& b) {
        if (a.display != b.display) return a.display < b.display;
        return std::make_pair(a.file, a.index) < std::make_pair(b.file, b.index);
    });
    families.erase(std::unique(families.begin(), families.end(),
                               [](const FamilyRecord& a, const FamilyRecord& b) { return a.display == b.display; }),
                   families.end());
}

// Tries the listed families, then fontconfig's nearest match, then the first listed family. The
// outputs are written only when it returns true.
bool FontconfigFonts::Engine::Resolve(const std::string& face_name, std::string& file, int& index) {
    ListFamilies();
    std::string utf8 = Cp932ToUtf8(face_name);
    for (const FamilyRecord& f : families) {
        // The stored name is compared byte for byte in Shift-JIS; the family's other names are
        // compared loosely in UTF-8.
        bool same = f.display == face_name;
        for (size_t n = 0; !same && n < f.names.size(); ++n) same = SameFamilyName(f.names[n], utf8);
        if (same) {
            file = f.file;
            index = f.index;
            return true;
        }
    }
    // A face the machine lacks: fontconfig's best match for it in Japanese.
    if (config) {
        FcPattern* pattern = FcPatternCreate();
        if (!utf8.empty())
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
        FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
        // Both substitutions must come before FcFontMatch, which relies on them for the configured
        // aliases and default values.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcPatternDestroy(pattern);
        if (match) {
            // A match is only the nearest font and may miss any of the wishes, so outline,
            // language and characters are checked again.
            FcBool outline = FcFalse;
            FcPatternGetBool(match, FC_OUTLINE, 0, &outline);
            std::string matched = PatternString(match, FC_FILE);
            bool ok = outline && CoversJapanese(match) && CoversGameText(match) && !matched.empty();
            if (ok) {
                file = matched;
                index = PatternInt(match, FC_INDEX, 0);
            }
            FcPatternDestroy(match);
            if (ok) return true;
        }
    }
    if (families.empty()) return false;
    file = families.front().file;
    index = families.front().index;
    return true;
}

// Returns the same FT_Face for the same file and index, with its id. On failure it returns null,
// leaves id alone and remembers nothing, so a later call tries again.
FT_Face FontconfigFonts::Engine::LoadFace(const std::string& file, int index, uint32_t& id) {
    auto key = std::make_pair(file, index);
    auto it = faces.find(key);
    if (it != faces.end()) {
        id = it->second.second;
        return it->second.first;
    }
    if (!library) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), index, &face) != 0) return nullptr;
    // Bitmap-only fonts can't be scaled to a requested height, and units_per_EM is a divisor in
    // CreateFace.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    // Entries are never removed one by one, so the map's size gives each face a new id, starting
    // at 1.
    id = uint32_t(faces.size()) + 1;
    faces.emplace(key, std::make_pair(face, id));
    return face;
}

namespace {

// One size of an opened font. It owns the FT_Size but not the FT_Face, which other sizes of the
// same font also use.
class FreetypeFace : public FontFace {
public:
    FreetypeFace(std::shared_ptr<FontconfigFonts::Engine> engine, FT_Face face, FT_Size size, uint32_t id,
                 uint32_t size_key, int32_t cell, int32_t ascent)
        : engine_(std::move(engine)), face_(face), size_(size), size_key_(size_key), cell_(cell), ascent_(ascent) {
        // Cache key: face id from bit 40, size from bit 16, character code in the low 16 bits. Id
        // 2, size 0x400 and code 0x82A0 give 0x200040082A0.
        key_base_ = uint64_t(id) << 40 | uint64_t(size_key) << 16;
    }
    // Runs before engine_ is released, so the FT_Face that the size hangs on still exists.
    ~FreetypeFace() override { FT_Done_Size(size_); }

    int32_t CellHeight() const override { return cell_; }
    int32_t Ascent() const override { return ascent_; }

    // Paints only the glyph's own pixels and leaves the background. x is the pen position and y
    // the top of the cell, not the baseline.
    void DrawChar(Surface& surface, int32_t x, int32_t y, uint32_t code, uint32_t colour) override {
        const CachedGlyph& g = Glyph(code);
        const int64_t width = surface.Width();
        const int64_t height = surface.Height();
        // Red is the low byte here, the reverse of the 0x00RRGGBB that Surface's own methods take.
        const uint8_t b = uint8_t(colour >> 16), gr = uint8_t(colour >> 8), r = uint8_t(colour);
        for (const Span& s : g.spans) {
            // Sums are 64-bit so that extreme positions can't overflow before clipping. With x =
            // -2, a span from 0 to 5 is cut to columns 0 to 2.
            int64_t sy = int64_t(y) + s.y;
            if (sy < 0 || sy >= height) continue;
            int64_t x0 = std::max<int64_t>(int64_t(x) + s.x0, 0);
            int64_t x1 = std::min<int64_t>(int64_t(x) + s.x1, width);
            if (x0 >= x1) continue;
            uint8_t* p = surface.ScreenRow(int32_t(sy)) + x0 * 3;
            for (int64_t i = x0; i < x1; ++i, p += 3) {
                p[0] = b;
                p[1] = gr;
                p[2] = r;
            }
        }
    }

    int32_t CharAdvance(uint32_t code) override { return Glyph(code).advance; }

    int32_t MeasureText(std::string_view sjis) override {
        int32_t width = 0;
        for (size_t i = 0; i < sjis.size();) {
            uint32_t b0 = uint8_t(sjis[i]);
            if (IsLeadByte(b0)) {
                // A lead byte with nothing after it ends the measuring and adds no width.
                if (i + 1 >= sjis.size()) break;
                width += CharAdvance(b0 << 8 | uint8_t(sjis[i + 1]));
                i += 2;
            } else {
                width += CharAdvance(b0);
                ++i;
            }
        }
        return width;
    }

private:
    const CachedGlyph& Glyph(uint32_t code) {
        static const CachedGlyph kNone;
        // A larger code would spill into the size bits of the key and hit another glyph's entry.
        if (code > 0xFFFF) return kNone;
        uint64_t key = key_base_ | code;
        auto& cache = engine_->glyphs;
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
        // The whole cache goes at once, for all faces sharing the engine, so a returned reference
        // must not be kept across another Glyph call.
        if (cache.size() >= kMaxCachedGlyphs) cache.clear();
        return cache.emplace(key, Rasterise(code)).first->second;
    }

    CachedGlyph Rasterise(uint32_t code) {
        CachedGlyph out;
        char32_t cp = CodeToUnicode(code);
        if (cp == 0) return out;
        // The FT_Face is shared and loads glyphs at whichever size is active, so ours must be
        // selected each time.
        FT_Activate_Size(size_);
        FT_UInt index = FT_Get_Char_Index(face_, FT_ULong(cp));
        if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_MONO) != 0) return out;
        FT_GlyphSlot slot = face_->glyph;
        // The advance is in 64ths of a pixel, and adding 32 rounds it: 8.5 pixels is 544, and 576
        // >> 6 is 9.
        out.advance = int32_t((slot->advance.x + 32) >> 6);
        if (index == 0) return out;  // the face has no glyph for it: nothing is drawn
        // A bitmap embedded in the font needs no rendering. If rendering fails, the advance is
        // still kept.
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return out;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.pixel_mode != FT_PIXEL_MODE_GRAY) return out;
        // bitmap_top counts up from the baseline, rows count down from the cell's top: with ascent
        // 14 and bitmap_top 12 the glyph starts at row 2.
        const int32_t top = ascent_ - slot->bitmap_top;
        const int32_t left = slot->bitmap_left;
        const int32_t pitch = std::abs(bm.pitch);
        for (int32_t row = 0; row < int32_t(bm.rows); ++row) {
            // A negative pitch means the rows are stored bottom first, so they are read in
            // reverse.
            const uint8_t* line = bm.buffer + size_t(bm.pitch >= 0 ? row : int32_t(bm.rows) - 1 - row) * size_t(pitch);
            int32_t start = -1;
            // Runs one column past the bitmap, where on stays false, to close a run that touches
            // the right edge.
            for (int32_t col = 0; col <= int32_t(bm.width); ++col) {
                // One-bit rows keep the leftmost pixel in the highest bit: column 10 is mask 0x20
                // of byte 1. Grey rows count as set from 128.
                bool on = false;
                if (col < int32_t(bm.width))
                    on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (line[col >> 3] & (0x80 >> (col & 7))) != 0
                                                             : line[col] >= 128;
                if (on && start < 0) start = col;
                if (!on && start >= 0) {
                    out.spans.push_back(Span{top + row, left + start, left + col});
                    start = -1;
                }
            }
        }
        return out;
    }

    std::shared_ptr<FontconfigFonts::Engine> engine_;
    FT_Face face_;
    FT_Size size_;
    uint32_t size_key_;
    uint64_t key_base_ = 0;
    int32_t cell_;
    int32_t ascent_;
};

}  // namespace

FontconfigFonts::FontconfigFonts(const std::string& config_file) : engine_(std::make_shared<Engine>()) {
    if (config_file.empty()) {
        // The process's configuration, which the toolkit has usually loaded already: it is
        // shared (one more reference), not parsed and scanned a second time.
        engine_->config = FcInit() ? FcConfigReference(nullptr) : nullptr;
    } else {
        // A configuration of its own, apart from the process's. If loading or scanning fails it is
        // dropped, and a null config leaves the family list empty.
        engine_->config = FcConfigCreate();
        if (engine_->config &&
            (!FcConfigParseAndLoad(engine_->config, reinterpret_cast<const FcChar8*>(config_file.c_str()), FcTrue) ||
             !FcConfigBuildFonts(engine_->config))) {
            FcConfigDestroy(engine_->config);
            engine_->config = nullptr;
        }
    }
    // With a null library LoadFace returns null, so no face can be created, though listing and
    // resolving still work.
    if (FT_Init_FreeType(&engine_->library) != 0) engine_->library = nullptr;
}

FontconfigFonts::~FontconfigFonts() = default;

std::vector<std::string> FontconfigFonts::JapaneseFaces() {
    engine_->ListFamilies();
    std::vector<std::string> names;
    names.reserve(engine_->families.size());
    for (const FamilyRecord& f : engine_->families) names.push_back(f.display);
    return names;
}

std::string FontconfigFonts::ResolveFile(const std::string& face_name) {
    std::string file;
    int index = 0;
    if (!engine_->Resolve(face_name, file, index)) return {};
    return file;
}

// Gives the listed name of the face that CreateFace would pick. It is empty if nothing resolves,
// or if the match is a face not chosen for the list, such as another weight of a listed family.
std::string FontconfigFonts::MatchFace(const std::string& face_name) {
    std::string file;
    int index = 0;
    if (!engine_->Resolve(face_name, file, index)) return {};
    // The same font may be reached through a link (fontconfig's match names the file by
    // the path it was found under).
    auto canonical = [](const std::string& path) {
        char resolved[PATH_MAX];
        // A path that can't be resolved is compared as it stands.
        return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
    };
    const std::string wanted = canonical(file);
    for (const FamilyRecord& f : engine_->families)
        if (f.index == index && canonical(f.file) == wanted) return f.display;
    return {};
}

std::unique_ptr<FontFace> FontconfigFonts::CreateFace(const std::string& face_name, int32_t height) {
    std::string file;
    int index = 0;
    if (!engine_->Resolve(face_name, file, index)) return nullptr;
    uint32_t id = 0;
    FT_Face face = engine_->LoadFace(file, index, id);
    if (!face) return nullptr;

    // The cell is the Windows cell: the OS/2 table's win ascent plus win descent, else the
    // horizontal header's ascender and descender.
    double asc_units = face->ascender;
    // The header's descender is negative below the baseline; the sign is turned so that both parts
    // add up to the cell.
    double desc_units = -double(face->descender);
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        // FreeType marks an absent OS/2 table with version 0xFFFF.
        if (os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            asc_units = os2->usWinAscent;
            desc_units = os2->usWinDescent;
        }
    }
    // Keeps the divisor below above zero: the two parts then sum to exactly one em.
    if (asc_units + desc_units <= 0) {
        asc_units = face->units_per_EM * 0.88;
        desc_units = face->units_per_EM * 0.12;
    }
    const double upem = face->units_per_EM;
    int64_t h = height == 0 ? kDefaultHeight : int64_t(height);
    // Clamped in 64 bits, so negating even the lowest int32_t can't overflow.
    h = std::clamp<int64_t>(h, -kMaxHeight, kMaxHeight);
    double ppem = 0;
    int32_t cell = 0;
    // A positive height is the whole cell, a negative one the em size. With 1000 units per em, 900
    // up and 300 down, height 24 gives 20 pixels per em and ascent 18; height -20 gives the same
    // 20 and a cell of 24.
    if (h > 0) {
        cell = int32_t(h);
        ppem = double(h) * upem / (asc_units + desc_units);
    } else {
        ppem = double(-h);
        cell = int32_t(std::lround((asc_units + desc_units) * ppem / upem));
    }
    int32_t ascent = std::clamp<int32_t>(int32_t(std::lround(asc_units * ppem / upem)), 0, cell);
    // Size in 64ths of a pixel, at least 1: 20 pixels is 1280. It also tells sizes apart in the
    // glyph cache.
    uint32_t size_key = uint32_t(std::max<long>(1, std::lround(ppem * 64)));

    // Each created face gets its own size object, so different heights of one font don't overwrite
    // each other.
    FT_Size size = nullptr;
    if (FT_New_Size(face, &size) != 0) return nullptr;
    // FT_Set_Char_Size changes the active size, so the new one has to be active first.
    FT_Activate_Size(size);
    // At 72 dpi a point is a pixel. Width 0 means the same as the height.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(size_key), 72, 72) != 0) {
        FT_Done_Size(size);
        return nullptr;
    }
    return std::make_unique<FreetypeFace>(engine_, face, size, id, size_key, cell, ascent);
}
