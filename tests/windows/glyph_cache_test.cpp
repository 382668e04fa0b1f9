// Glyph caches (most recently used first, 500 entries), character classes and the colour
// step tables.
#include <gtest/gtest.h>

#include "windows/glyph_cache.h"
#include "windows/glyph_tables.h"

TEST(GlyphCacheTest, HitMovesToFrontAndThe501stEvictsTheLeastRecentlyUsed) {
    GlyphCache cache;
    for (int32_t code = 1; code <= 500; ++code) cache.Insert(code, 3, 2).mask[0] = uint8_t(code);
    EXPECT_EQ(cache.Size(), 500u);
    EXPECT_EQ(cache.At(0).code, 500);
    EXPECT_EQ(cache.At(499).code, 1);

    // Looking up 1, the oldest, makes 2 the least recently used.
    GlyphMask* one = cache.Find(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->mask[0], 1);
    EXPECT_EQ(cache.At(0).code, 1);

    GlyphMask& fresh = cache.Insert(501, 4, 5);
    EXPECT_EQ(cache.Size(), 500u);
    EXPECT_EQ(cache.At(0).code, 501);
    EXPECT_EQ(fresh.mask, std::vector<uint8_t>(20, 0));  // reused storage comes back zeroed and resized
    EXPECT_EQ(cache.Find(2), nullptr);
    EXPECT_NE(cache.Find(1), nullptr);
    EXPECT_NE(cache.Find(3), nullptr);
    EXPECT_EQ(cache.Find(9999), nullptr);

    cache.Clear();
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_EQ(cache.Find(1), nullptr);
}

TEST(GlyphTablesTest, CharacterClassByCode) {
    struct Case {
        uint32_t code;
        int32_t cls;
    } cases[] = {
        {0x82A0, 0}, {0x829F, 0}, {0x82F1, 0},  // hiragana
        {0x8140, 2}, {0x8141, 1}, {0x829A, 1}, {0x829B, 2}, {0x82F2, 2},
        {0x833F, 2}, {0x8340, 1}, {0x878F, 1}, {0x8790, 2},
        {0x8ABF, 2},  // a kanji
        {'A', 2},
    };
    for (const Case& c : cases) EXPECT_EQ(GlyphCharClass(c.code), c.cls) << std::hex << c.code;
}

TEST(GlyphTablesTest, StepTablesMoveOneEighthTowardTheirColour) {
    ColourStepTables t;
    BuildColourTables(/*text: blue 0x10 green 0x80 red 0xF0*/ 0x001080F0, /*shadow*/ 0x00000000, t);
    EXPECT_EQ(t.text[0][0], 0x10 * 32 >> 8);
    EXPECT_EQ(t.text[2][0], 0xF0 * 32 >> 8);
    EXPECT_EQ(t.text[1][200], (224 * 200 + 32 * 0x80) >> 8);
    EXPECT_EQ(t.shadow[1][255], 224 * 255 >> 8);
    EXPECT_EQ(t.white[0], 31);
    EXPECT_EQ(t.white[255], 255);
    // Repeated steps approach the colour but a value never overshoots it.
    for (int c = 0; c < 3; ++c) {
        uint8_t target = c == 0 ? 0x10 : c == 1 ? 0x80 : 0xF0;
        uint8_t v = 0;
        for (int i = 0; i < 100; ++i) v = t.text[c][v];
        EXPECT_LE(v, target);
        EXPECT_GE(v, target - 8);
    }
}
