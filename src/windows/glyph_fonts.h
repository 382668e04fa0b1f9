// The message window's font list and the creation of its seven fonts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "windows/glyph_renderer.h"

// One font-list entry, laid out as a 60-byte logical font record: five int32, eight
// bytes, a 32-byte terminated face name (Shift-JIS).
struct LogFontA {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};

    std::string FaceName() const;
    // Copies at most 31 bytes of `name` and the terminator.
    void SetFaceName(const std::string& name);
};
static_assert(sizeof(LogFontA) == 60);

constexpr uint8_t kShiftJisCharset = 128;

// Copies one entry; the face name as a terminated string.
void CopyLogFont(LogFontA& dst, const LogFontA& src);

// Appends every Japanese face of the platform to the font list (height = text size, width
// 0, the Shift-JIS character set) and its name to the face names.
void EnumTextFonts(Fonts& fonts, int32_t text_size, std::vector<LogFontA>& list, std::vector<std::string>& names);

// Creates the fonts for the three class choices (an index outside the list takes the first
// entry): for each class in turn the plain font at the text size and the 4x-height font,
// then the ruby font (the class-0 entry at text size / 3). A font replaces the old one only
// once it exists; on the first failure the later fonts keep their old ones and the result is
// 0 (the caller shows the font message), else 1. An empty list fails at once.
// `class0_created` tells whether the class-0 font was replaced (the cell size then follows
// the text size, even when a later font fails).
int32_t CreateGlyphFonts(Fonts& fonts, const std::vector<LogFontA>& list, const int32_t (&choices)[3],
                         int32_t text_size, GlyphFontSet& set, bool* class0_created = nullptr);
