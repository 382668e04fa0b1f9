// Character classes and colour step tables of the message window's glyphs.
#pragma once

#include <cstdint>

// Colours are 0x00BBGGRR (red in the low byte); the frame buffer stores blue, green, red.
inline uint8_t ColourBlue(uint32_t colour) { return uint8_t(colour >> 16); }
inline uint8_t ColourGreen(uint32_t colour) { return uint8_t(colour >> 8); }
inline uint8_t ColourRed(uint32_t colour) { return uint8_t(colour); }
inline bool IsPureWhite(uint32_t colour) { return (colour & 0x00FFFFFF) == 0x00FFFFFF; }

// The font class of a Shift-JIS code (lead byte x 256 + trail byte): 0 hiragana
// (0x829F..0x82F1), 1 symbols, digits, latin and katakana (above 0x8140 up to 0x829A, and
// 0x8340..0x878F), 2 everything else (0x8140 itself, kanji, one-byte characters).
int32_t GlyphCharClass(uint32_t code);

// One step moves a channel value one eighth of the way toward `toward`.
inline uint8_t ColourStep(uint8_t value, uint8_t toward) {
    return uint8_t((224 * uint32_t(value) + 32 * uint32_t(toward)) >> 8);
}

// The seven step tables: [0] blue, [1] green, [2] red, in the frame buffer's byte order.
// Beside each, the table applied v times over (v = 0..16), so that a pixel of coverage v
// takes one look-up per channel instead of v.
struct ColourStepTables {
    static constexpr int kMaxRepeat = 16;
    uint8_t text[3][256];
    uint8_t shadow[3][256];
    uint8_t white[256];
    uint8_t text_repeated[3][kMaxRepeat + 1][256];
    uint8_t shadow_repeated[3][kMaxRepeat + 1][256];
    uint8_t white_repeated[kMaxRepeat + 1][256];
};

// Which colour's step tables a blend moves partial coverage through.
enum class StepTables { Text, Shadow };

void BuildColourTables(uint32_t text_colour, uint32_t shadow_colour, ColourStepTables& tables);
