/*
 * Sorts character codes into font classes and precomputes the colour steps, so that blending needs
 * look-ups instead of arithmetic. BuildColourTables makes each single-step table first, because
 * its repeated form is derived from it.
 */
#include "windows/glyph_tables.h"

int32_t GlyphCharClass(uint32_t code) {
    if ((code > 0x8140 && code <= 0x829A) || (code >= 0x8340 && code <= 0x878F)) return 1;
    if (code >= 0x829F && code <= 0x82F1) return 0;
    return 2;
}

namespace {

void BuildTable(uint8_t toward, uint8_t (&table)[256]) {
    for (uint32_t i = 0; i < 256; ++i) table[i] = ColourStep(uint8_t(i), toward);
}

void BuildRepeated(const uint8_t (&table)[256], uint8_t (&repeated)[ColourStepTables::kMaxRepeat + 1][256]) {
    for (uint32_t i = 0; i < 256; ++i) repeated[0][i] = uint8_t(i);
    // Row v sends row v - 1 through the table once more, so rows must be built in rising order.
    // Toward 255, value 0 becomes 31 in row 1 and 59 in row 2.
    for (int v = 1; v <= ColourStepTables::kMaxRepeat; ++v)
        for (uint32_t i = 0; i < 256; ++i) repeated[v][i] = table[repeated[v - 1][i]];
}

}  // namespace

void BuildColourTables(uint32_t text_colour, uint32_t shadow_colour, ColourStepTables& tables) {
    const uint8_t text[3] = {ColourBlue(text_colour), ColourGreen(text_colour), ColourRed(text_colour)};
    const uint8_t shadow[3] = {ColourBlue(shadow_colour), ColourGreen(shadow_colour), ColourRed(shadow_colour)};
    for (int c = 0; c < 3; ++c) {
        BuildTable(text[c], tables.text[c]);
        BuildTable(shadow[c], tables.shadow[c]);
        BuildRepeated(tables.text[c], tables.text_repeated[c]);
        BuildRepeated(tables.shadow[c], tables.shadow_repeated[c]);
    }
    BuildTable(255, tables.white);
    BuildRepeated(tables.white, tables.white_repeated);
}
