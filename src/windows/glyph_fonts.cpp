/*
 * Builds the list of selectable faces and turns three choices from it into the fonts of a
 * GlyphFontSet. EnumTextFonts appends without clearing, and the choices index the resulting list,
 * so its order gives them their meaning.
 */
#include "windows/glyph_fonts.h"

#include <algorithm>
#include <cstring>

std::string LogFontA::FaceName() const { return std::string(lfFaceName, strnlen(lfFaceName, sizeof lfFaceName)); }

void LogFontA::SetFaceName(const std::string& name) {
    std::memset(lfFaceName, 0, sizeof lfFaceName);
    std::memcpy(lfFaceName, name.data(), std::min(name.size(), sizeof lfFaceName - 1));
}

void CopyLogFont(LogFontA& dst, const LogFontA& src) {
    // The name is taken out before the struct copy and written back after it, which zeroes
    // whatever followed the terminator in the source.
    std::string face = src.FaceName();
    dst = src;
    dst.SetFaceName(face);
}

void EnumTextFonts(Fonts& fonts, int32_t text_size, std::vector<LogFontA>& list, std::vector<std::string>& names) {
    for (const std::string& face : fonts.JapaneseFaces()) {
        LogFontA entry;
        entry.lfHeight = text_size;
        entry.lfWidth = 0;
        entry.lfCharSet = kShiftJisCharset;
        entry.SetFaceName(face);
        list.push_back(entry);
        names.push_back(entry.FaceName());
    }
}

namespace {

int64_t Scaled(int32_t text_size, int32_t factor) { return int64_t(text_size) * factor; }

// The product is formed in 64 bits and then limited; stopping at INT32_MIN + 1 keeps a negative
// height negatable.
int32_t ClampHeight(int64_t h) { return int32_t(std::clamp<int64_t>(h, INT32_MIN + 1, INT32_MAX)); }

}  // namespace

int32_t CreateGlyphFonts(Fonts& fonts, const std::vector<LogFontA>& list, const int32_t (&choices)[3],
                         int32_t text_size, GlyphFontSet& set, bool* class0_created) {
    if (class0_created) *class0_created = false;
    if (list.empty()) return 0;
    auto entry = [&](int32_t choice) -> const LogFontA& {
        return choice >= 0 && size_t(choice) < list.size() ? list[size_t(choice)] : list.front();
    };
    for (int cls = 0; cls < 3; ++cls) {
        const std::string face = entry(choices[cls]).FaceName();
        std::unique_ptr<FontFace> plain = fonts.CreateFace(face, text_size);
        if (!plain) return 0;
        set.plain[cls] = std::move(plain);
        if (cls == 0 && class0_created) *class0_created = true;
        // A missing large font does not end the run: the class keeps its previous one and the
        // result can still be 1.
        if (auto large = fonts.CreateFace(face, ClampHeight(Scaled(text_size, 4)))) set.large[cls] = std::move(large);
    }
    // The division truncates, so a text size of 26 asks for a ruby height of 8.
    std::unique_ptr<FontFace> ruby = fonts.CreateFace(entry(choices[0]).FaceName(), text_size / 3);
    if (!ruby) return 0;
    set.ruby = std::move(ruby);
    return 1;
}
