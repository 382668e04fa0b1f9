// The mask kernels: exact colour match, 4 x 4 coverage, writing and blending with the
// gradient, darkening; all clipped.
#include <gtest/gtest.h>

#include <algorithm>

#include "windows/glyph_masks.h"
#include "windows/glyph_tables.h"

namespace {

// 0x00BBGGRR colour to the 0x00RRGGBB that Surface::PixelAt reports.
uint32_t Rgb(uint32_t colour) {
    return uint32_t(ColourRed(colour)) << 16 | uint32_t(ColourGreen(colour)) << 8 | ColourBlue(colour);
}

GlyphMask MakeMask(int32_t width, int32_t height, uint8_t fill) {
    GlyphMask m;
    m.width = width;
    m.height = height;
    m.mask.assign(size_t(width) * size_t(height), fill);
    return m;
}

struct Bgr {
    uint8_t b, g, r;
};

Bgr At(const Surface& s, int32_t x, int32_t y) {
    const uint8_t* p = s.ScreenRow(y) + x * 3;
    return {p[0], p[1], p[2]};
}

}  // namespace

TEST(GlyphMaskTest, PlainMaskTakesOnlyTheExactColourRowsFromTheBottom) {
    Surface glyph(8, 6);
    glyph.Fill(0x123456);
    const uint32_t colour = 0x00332211;  // blue 0x33 green 0x22 red 0x11
    glyph.SetPixel(0, 0, Rgb(colour));   // top-left of the cell
    glyph.SetPixel(2, 2, Rgb(colour));   // bottom row of a 3 x 3 cell
    glyph.SetPixel(1, 1, Rgb(colour) ^ 1);  // one byte off: not the colour
    glyph.SetPixel(3, 0, Rgb(colour));   // outside the cell
    GlyphMask m = MakeMask(3, 3, 7);
    BuildGlyphMask(glyph, colour, m);
    EXPECT_EQ(m.mask, (std::vector<uint8_t>{0, 0, 1, /**/ 0, 0, 0, /**/ 1, 0, 0}));

    // A cell larger than the surface reads only what lies on it.
    GlyphMask big = MakeMask(20, 9, 5);
    BuildGlyphMask(glyph, colour, big);
    int ones = 0;
    for (uint8_t v : big.mask) ones += v;
    EXPECT_EQ(ones, 3);
    EXPECT_EQ(big.Row(8)[0], 1);  // screen row 0 is the cell's top row, mask row 8
}

TEST(GlyphMaskTest, CoverageCountsTheColourInEach4x4Block) {
    Surface glyph(16, 12);
    glyph.Fill(0);
    const uint32_t colour = 0x00FFFFFF;
    // Cell 2 x 2 (8 x 8 in the glyph): top-left block full, top-right one pixel, bottom-left
    // eight pixels, bottom-right none.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) glyph.SetPixel(x, y, 0xFFFFFF);
    glyph.SetPixel(7, 3, 0xFFFFFF);
    for (int y = 4; y < 6; ++y)
        for (int x = 0; x < 4; ++x) glyph.SetPixel(x, y, 0xFFFFFF);
    glyph.SetPixel(8, 0, 0xFFFFFF);  // outside the cell
    GlyphMask m = MakeMask(2, 2, 0);
    BuildCoverageMask(glyph, colour, m);
    EXPECT_EQ(m.mask, (std::vector<uint8_t>{8, 0, /**/ 16, 1}));
}

TEST(GlyphMaskTest, CoverageBlendWithoutGradient) {
    ColourStepTables t;
    const uint32_t colour = 0x004080C0;  // blue 0x40 green 0x80 red 0xC0
    BuildColourTables(colour, 0, t);
    Surface frame(6, 1);
    frame.Fill(0x000000);
    GlyphMask m = MakeMask(6, 1, 0);
    m.mask = {0, 1, 2, 7, 8, 16};
    BlendCoverageMask(frame, 0, 0, m, colour, 16, t, StepTables::Text, false);
    EXPECT_EQ(frame.PixelAt(0, 0), 0u);
    EXPECT_EQ(frame.PixelAt(5, 0), Rgb(colour));
    Bgr one = At(frame, 1, 0);
    EXPECT_EQ(one.b, ColourStep(0, 0x40));
    EXPECT_EQ(one.g, ColourStep(0, 0x80));
    EXPECT_EQ(one.r, ColourStep(0, 0xC0));
    EXPECT_EQ(At(frame, 2, 0).r, ColourStep(ColourStep(0, 0xC0), 0xC0));
    // Coverage 8 is partial under the usual threshold and full under the highlight's 8.
    EXPECT_NE(frame.PixelAt(4, 0), Rgb(colour));
    frame.Fill(0);
    BlendCoverageMask(frame, 0, 0, m, colour, 8, t, StepTables::Text, false);
    EXPECT_EQ(frame.PixelAt(4, 0), Rgb(colour));
    EXPECT_NE(frame.PixelAt(3, 0), Rgb(colour));
}

TEST(GlyphMaskTest, PlainGradientWhitensUpwardAndStopsBelow255) {
    // h = 10: count 8; steps blue 255/8, green 155/8, red 55/8.
    const uint32_t colour = 0x00C86400;  // blue 0xC8 (200), green 0x64 (100), red 0
    Surface frame(2, 10);
    frame.Fill(0x000000);
    GlyphMask m = MakeMask(2, 10, 1);
    m.Row(3)[1] = 0;  // a hole stays untouched
    BlitGlyphMask(frame, 0, 0, m, colour, true);
    auto row = [&](int k) { return At(frame, 0, 9 - k); };  // k from the bottom
    EXPECT_EQ(row(0).b, 200);
    EXPECT_EQ(row(0).g, 100);
    EXPECT_EQ(row(0).r, 0);
    // Row 1 is two steps up.
    EXPECT_EQ(row(1).r, uint8_t(2 * 31.875f));
    EXPECT_EQ(row(1).g, uint8_t(100 + 2 * 19.375f));
    // Row 7 (eight steps): the eighth would reach 255 exactly, so it is not added.
    EXPECT_EQ(row(7).r, uint8_t(7 * 31.875f));
    EXPECT_EQ(row(7).g, uint8_t(100 + 7 * 19.375f));
    EXPECT_EQ(row(7).b, uint8_t(200 + 7 * 6.875f));
    EXPECT_EQ(frame.PixelAt(0, 9 - 8), 0xFFFFFFu);
    EXPECT_EQ(frame.PixelAt(0, 0), 0xFFFFFFu);
    EXPECT_EQ(frame.PixelAt(1, 9 - 3), 0u);
    for (int k = 1; k < 7; ++k) EXPECT_GT(row(k).r, row(k - 1).r);
    EXPECT_EQ(row(7).r, row(6).r);  // the saturated step

    // Pure white, or no gradient: every covered pixel is the colour.
    for (uint32_t c : {0x00FFFFFFu, colour}) {
        frame.Fill(0);
        BlitGlyphMask(frame, 0, 0, m, c, c == 0x00FFFFFFu);
        for (int y = 0; y < 10; ++y) EXPECT_EQ(frame.PixelAt(0, y), Rgb(c));
    }
}

TEST(GlyphMaskTest, SmoothGradientRowsThenWhite) {
    ColourStepTables t;
    const uint32_t colour = 0x00000000;  // black: every step is 255 / count
    BuildColourTables(colour, 0, t);
    const int32_t h = 8;  // count 6, gradient over ceil(24 / 4) = 6 rows
    Surface frame(2, h);
    frame.Fill(0x000000);
    GlyphMask m = MakeMask(2, h, 16);
    for (int k = 0; k < h; ++k) m.Row(k)[1] = 1;
    BlendCoverageMask(frame, 0, 0, m, colour, 16, t, StepTables::Text, true);
    const float step = 255.0f / 6;
    EXPECT_EQ(frame.PixelAt(0, h - 1), 0u);
    EXPECT_EQ(At(frame, 0, h - 2).r, uint8_t(2 * step));
    EXPECT_EQ(frame.PixelAt(0, 1), 0xFFFFFFu);  // row 6 from the bottom: white
    EXPECT_EQ(frame.PixelAt(0, 0), 0xFFFFFFu);
    // Coverage 1 in a gradient row: one white step, then one gradient step up when that
    // stays below the row's value, else down.
    const uint8_t bottom = t.white[0];  // 31; row 0's value is 0, so the step goes down
    EXPECT_EQ(At(frame, 1, h - 1).r, uint8_t(std::max(0.0f, float(bottom) - step)));
    const float up = float(t.white[0]) + step;  // row 3's value is 4 steps = 170
    EXPECT_EQ(At(frame, 1, h - 1 - 3).g, uint8_t(up));
    // Above the gradient, coverage 1 is one white step.
    EXPECT_EQ(At(frame, 1, 0).b, t.white[0]);
}

TEST(GlyphMaskTest, WritesAreClippedToTheFrame) {
    ColourStepTables t;
    BuildColourTables(0x00FFFFFF, 0, t);
    GlyphMask m = MakeMask(4, 4, 16);
    GlyphMask plain = MakeMask(4, 4, 1);
    for (Point at : {Point{-2, -2}, Point{4, 4}, Point{-10, 0}, Point{0, 6}, Point{INT32_MAX - 4, INT32_MIN},
                     Point{INT32_MIN, INT32_MAX - 4}}) {
        Surface frame(6, 6);
        frame.Fill(0);
        BlendCoverageMask(frame, at.x, at.y, m, 0x00FFFFFF, 16, t, StepTables::Text, false);
        BlitGlyphMask(frame, at.x, at.y, plain, 0x00FFFFFF, true);
        DarkenCell(frame, Rect::FromSize(at.x, at.y, 4, 4));
        int painted = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) painted += frame.PixelAt(x, y) != 0;
        int expected = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                expected += int64_t(x) >= at.x && int64_t(x) < int64_t(at.x) + 4 && int64_t(y) >= at.y &&
                            int64_t(y) < int64_t(at.y) + 4;
        EXPECT_EQ(painted, expected) << at.x << "," << at.y;
    }
}

TEST(GlyphMaskTest, DarkenHalvesEveryByteOfTheCellOnly) {
    Surface frame(4, 3);
    frame.Fill(0xFF8001);
    DarkenCell(frame, Rect{1, 1, 3, 5});
    EXPECT_EQ(frame.PixelAt(1, 1), 0x7F4000u);
    EXPECT_EQ(frame.PixelAt(2, 2), 0x7F4000u);
    EXPECT_EQ(frame.PixelAt(0, 1), 0xFF8001u);
    EXPECT_EQ(frame.PixelAt(3, 2), 0xFF8001u);
    EXPECT_EQ(frame.PixelAt(1, 0), 0xFF8001u);
}

TEST(GlyphMaskTest, PreparedGradientGivesTheSamePixelsAsTheDirectOne) {
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    ColourStepTables t;
    GradientTables prepared;
    for (int32_t h : {1, 2, 3, 5, 6, 8, 24, 31}) {
        for (int round = 0; round < 4; ++round) {
            const uint32_t colour = next() & 0x00FFFFFF;
            BuildColourTables(colour, 0, t);
            GlyphMask m = MakeMask(h + 1, h, 0);
            for (uint8_t& v : m.mask) v = uint8_t(next() % 17);
            Surface direct(h + 3, h + 2), tabled(h + 3, h + 2);
            for (size_t i = 0; i < direct.ByteSize(); ++i) direct.Data()[i] = tabled.Data()[i] = uint8_t(next());
            const int32_t threshold = round % 2 ? 8 : 16;
            prepared.Prepare(round == 3 ? colour ^ 1 : colour, h);  // the last round: tables of another colour
            BlendCoverageMask(direct, 1, 1, m, colour, threshold, t, StepTables::Text, true);
            BlendCoverageMask(tabled, 1, 1, m, colour, threshold, t, StepTables::Text, true, &prepared);
            ASSERT_EQ(std::vector<uint8_t>(direct.Data(), direct.Data() + direct.ByteSize()),
                      std::vector<uint8_t>(tabled.Data(), tabled.Data() + tabled.ByteSize()))
                << "h " << h << " colour " << std::hex << colour;
        }
    }
}
