// The two glyph paths with the headless box fonts: which pixels the main glyph, outline,
// shadow and darkened cell touch, class selection, caching, and the smooth coverage.
#include <gtest/gtest.h>

#include <functional>

#include "platform/cp932.h"
#include "platform/headless/headless_fonts.h"
#include "windows/glyph_fonts.h"
#include "windows/glyph_renderer.h"

namespace {

// These are Shift-JIS codes with the lead byte on top; the tests split them for the renderer,
// 0x8ABF becoming 0x8A and 0xBF.
const uint32_t kHiragana = 0x82A0;  // class 0
const uint32_t kKatakana = 0x8341;  // class 1
const uint32_t kKanji = 0x8ABF;     // class 2

// A face that counts the characters it draws.
class CountingFace : public FontFace {
public:
    // Takes ownership of the wrapped face but only borrows the counter, which must live as long as
    // the face is drawn with.
    CountingFace(std::unique_ptr<FontFace> inner, int* count) : inner_(std::move(inner)), count_(count) {}
    int32_t CellHeight() const override { return inner_->CellHeight(); }
    int32_t Ascent() const override { return inner_->Ascent(); }
    void DrawChar(Surface& s, int32_t x, int32_t y, uint32_t code, uint32_t colour) override {
        // Only drawing counts. Measuring and advance queries go straight to the inner face, so the
        // total is the number of glyph passes the renderer really made.
        ++*count_;
        inner_->DrawChar(s, x, y, code, colour);
    }
    int32_t CharAdvance(uint32_t code) override { return inner_->CharAdvance(code); }
    int32_t MeasureText(std::string_view t) override { return inner_->MeasureText(t); }

private:
    std::unique_ptr<FontFace> inner_;
    int* count_;
};

// Renders into a 64 x 60 frame and compares each pixel with boxes computed independently by
// HeadlessFonts::GlyphBox. SetUp leaves the plainest style (one stroke, no outline, white on
// black), and each test switches on just what it checks.
class GlyphRendererTest : public ::testing::Test {
protected:
    // Class 0 from face 1, classes 1 and 2 from face 0: the box heights tell them apart.
    void SetUp() override {
        EnumTextFonts(fonts_, kSize, list_, names_);
        ASSERT_EQ(CreateGlyphFonts(fonts_, list_, {1, 0, 0}, kSize, set_), 1);
        renderer_.SetSurfaceSize(kW, kH);
        style_.stroke_count = 1;
        // With one stroke the cell is stroke_count + advance = 1 + 11 = 12 pixels wide, the same
        // as its height.
        style_.advance = kSize - 1;
        style_.line_height = kSize;
        style_.pitch = 1;
        style_.outline = false;
        style_.text_colour = 0x00FFFFFF;
        style_.shadow_colour = 0x000000FF;  // red
        frame_.Fill(0);
    }
    // Must mirror the {1, 0, 0} choice in SetUp; if the two differ, the expected boxes come from
    // the wrong face.
    static int32_t FaceOf(uint32_t code) { return GlyphCharClass(code) == 0 ? 1 : 0; }

    // Pixels of the frame, as a function of a predicate on cell coordinates.
    void ExpectCell(Point at, const std::function<uint32_t(int32_t, int32_t)>& expected) {
        // The scan covers the whole frame, so a stray pixel outside the cell fails too. Pixels
        // left of or above the cell reach the predicate with negative coordinates, which it has to
        // handle.
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                ASSERT_EQ(frame_.PixelAt(x, y), expected(x - at.x, y - at.y)) << x << "," << y;
    }
    // Inside the union of the character's box drawn at the offsets, within the cell.
    bool InBox(uint32_t code, int32_t cell, std::initializer_list<Point> offsets, int32_t x, int32_t y,
               int32_t cell_w, int32_t cell_h) {
        // Clipping comes before the offsets: a pass shifted past the cell edge must leave nothing
        // outside the cell.
        if (x < 0 || y < 0 || x >= cell_w || y >= cell_h) return false;
        Rect box = HeadlessFonts::GlyphBox(FaceOf(code), cell, code);
        // The pixel is moved back instead of the box forward: for offset {1, 0}, pixel 5 is looked
        // up in box column 4.
        for (Point d : offsets)
            if (box.Contains(x - d.x, y - d.y)) return true;
        return false;
    }

    static constexpr int32_t kSize = 12;
    static constexpr int32_t kW = 64;
    static constexpr int32_t kH = 60;
    // Declared before set_, so the faces in the set are destroyed before the fonts that made them.
    HeadlessFonts fonts_{{Sjis("テスト ゴシック"), Sjis("テスト 明朝")}};
    std::vector<LogFontA> list_;
    std::vector<std::string> names_;
    GlyphFontSet set_;
    GlyphRenderer renderer_;
    GlyphStyle style_;
    // SetUp does not fill these. A test that checks smooth colours must call BuildColourTables
    // first.
    ColourStepTables tables_;
    Surface frame_{kW, kH};
};

}  // namespace

TEST_F(GlyphRendererTest, FontListAndFontSet) {
    EXPECT_EQ(names_, (std::vector<std::string>{Sjis("テスト ゴシック"), Sjis("テスト 明朝")}));
    EXPECT_EQ(list_[1].FaceName(), Sjis("テスト 明朝"));
    EXPECT_EQ(list_[0].lfHeight, kSize);
    EXPECT_EQ(list_[0].lfCharSet, kShiftJisCharset);
    // Plain at the text size, 4x, ruby at a third, in class order; a choice outside the
    // list takes the first entry.
    std::vector<std::pair<int32_t, int32_t>> created;
    for (auto c : fonts_.CreatedFaces()) created.push_back({c.face_index, c.height});
    // Pairs are face index and height in order of creation: 12 and 4 * 12 = 48 for each class,
    // then ruby at 12 / 3 = 4 from the face chosen for class 0.
    EXPECT_EQ(created, (std::vector<std::pair<int32_t, int32_t>>{{1, 12}, {1, 48}, {0, 12}, {0, 48}, {0, 12}, {0, 48}, {1, 4}}));
    GlyphFontSet other;
    EXPECT_EQ(CreateGlyphFonts(fonts_, list_, {7, -1, 1}, 20, other), 1);
    EXPECT_EQ(other.plain[0]->CellHeight(), 20);
    EXPECT_EQ(other.large[2]->CellHeight(), 80);
    // The last face created is the ruby one. It follows class 0, whose choice 7 fell back to entry
    // 0, and not class 2, which chose 1.
    EXPECT_EQ(fonts_.CreatedFaces().back().face_index, 0);

    // No faces at all: creation fails and the old fonts stay.
    HeadlessFonts none{std::vector<std::string>{}};
    FontFace* before = other.plain[0].get();
    // Starts as true so that the false expected below proves the call wrote it.
    bool class0 = true;
    EXPECT_EQ(CreateGlyphFonts(none, {}, {0, 0, 0}, 20, other, &class0), 0);
    EXPECT_EQ(other.plain[0].get(), before);
    EXPECT_FALSE(class0);
}

// Replacement goes font by font with no rollback: after a failure the set mixes new faces before
// the failing one with old faces from there on.
TEST_F(GlyphRendererTest, AFailingFontKeepsTheLaterOldFontsAndTheEarlierNewOnes) {
    // Faces fail from the n-th creation on.
    class FailingFonts : public Fonts {
    public:
        FailingFonts(Fonts& inner, int ok) : inner_(inner), ok_(ok) {}
        std::vector<std::string> JapaneseFaces() override { return inner_.JapaneseFaces(); }
        std::unique_ptr<FontFace> CreateFace(const std::string& name, int32_t height) override {
            // The budget is used up by each call: with 2, the first two calls see 2 and 1 and
            // succeed, the third sees 0 and fails, and later ones see negative values and fail as
            // well.
            return ok_-- > 0 ? inner_.CreateFace(name, height) : nullptr;
        }

    private:
        Fonts& inner_;
        int ok_;
    };
    FontFace* old_plain[3] = {set_.plain[0].get(), set_.plain[1].get(), set_.plain[2].get()};
    FontFace* old_ruby = set_.ruby.get();
    FailingFonts failing(fonts_, 2);  // class 0 plain and 4x succeed, class 1 fails
    bool class0 = false;
    // Size 16 differs from the 12 of SetUp, so a height of 16 or 64 marks a new face. The return
    // value reports the whole set, class0 only the first class.
    EXPECT_EQ(CreateGlyphFonts(failing, list_, {0, 0, 0}, 16, set_, &class0), 0);
    EXPECT_TRUE(class0);
    EXPECT_NE(set_.plain[0].get(), old_plain[0]);
    EXPECT_EQ(set_.plain[0]->CellHeight(), 16);
    EXPECT_EQ(set_.large[0]->CellHeight(), 64);
    EXPECT_EQ(set_.plain[1].get(), old_plain[1]);
    EXPECT_EQ(set_.plain[2].get(), old_plain[2]);
    EXPECT_EQ(set_.ruby.get(), old_ruby);
}

TEST_F(GlyphRendererTest, PlainMainGlyphIsTheCharacterOverstruckNTimesInItsClassFont) {
    for (uint32_t code : {kHiragana, kKatakana, kKanji})
        for (int32_t n : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << std::hex << code << " N " << n);
            style_.stroke_count = n;
            // Empty caches keep a glyph made with the previous stroke count from being reused in
            // this round.
            renderer_.ClearGlyphCaches();
            frame_.Fill(0);
            const Point at{20, 17};
            renderer_.RenderGlyphPlain(frame_, at, uint8_t(code >> 8), uint8_t(code), set_, style_);
            // 11, 12 and 13 pixels for 0, 1 and 2 strokes.
            const int32_t cell_w = n + style_.advance;
            ExpectCell(at, [&](int32_t x, int32_t y) {
                // With no strokes nothing is lit and the frame must stay black. A second stroke
                // repeats the box one pixel to the right, cut at the wider cell's edge.
                bool on = n >= 1 && InBox(code, kSize, {{0, 0}}, x, y, cell_w, kSize);
                on = on || (n >= 2 && InBox(code, kSize, {{1, 0}}, x, y, cell_w, kSize));
                return on ? 0xFFFFFFu : 0u;
            });
        }
}

TEST_F(GlyphRendererTest, PlainOutlineAndShadowInTheShadowColour) {
    const Point at{5, 30};
    style_.stroke_count = 2;
    const int32_t cell_w = 2 + style_.advance;
    style_.outline = true;
    renderer_.RenderGlyphPlain(frame_, at, uint8_t(kKanji >> 8), uint8_t(kKanji), set_, style_);
    ExpectCell(at, [&](int32_t x, int32_t y) {
        // Tested before the outline because the main glyph lies on top wherever the two overlap.
        if (InBox(kKanji, kSize, {{0, 0}, {1, 0}}, x, y, cell_w, kSize)) return 0xFFFFFFu;
        // The four passes stay one pixel away even with two strokes. The style keeps red in its
        // low byte and the frame in its high byte, so 0x000000FF reads back as 0xFF0000.
        if (InBox(kKanji, kSize, {{1, 0}, {-1, 0}, {0, -1}, {0, 1}}, x, y, cell_w, kSize)) return 0xFF0000u;
        return 0u;
    });

    // The shadow: N passes at (N + g, N).
    frame_.Fill(0);
    style_.outline = false;
    style_.shadow = true;
    renderer_.RenderGlyphPlain(frame_, at, uint8_t(kKanji >> 8), uint8_t(kKanji), set_, style_);
    ExpectCell(at, [&](int32_t x, int32_t y) {
        if (InBox(kKanji, kSize, {{0, 0}, {1, 0}}, x, y, cell_w, kSize)) return 0xFFFFFFu;
        // For N = 2 the passes g = 0 and 1 land at (2, 2) and (3, 2). They are clipped to the same
        // 13 x 12 cell as the glyph, so the shadow does not spill over.
        if (InBox(kKanji, kSize, {{2, 2}, {3, 2}}, x, y, cell_w, kSize)) return 0xFF0000u;
        return 0u;
    });
}

TEST_F(GlyphRendererTest, DarkenedCellIsPitchPlusAdvanceWide) {
    style_.darken = true;
    style_.pitch = 3;
    // Darkening halves each channel, 0x80 to 0x40, which would not show on a black frame.
    frame_.Fill(0x808080);
    const Point at{10, 10};
    renderer_.RenderGlyphPlain(frame_, at, uint8_t(kKanji >> 8), uint8_t(kKanji), set_, style_);
    ExpectCell(at, [&](int32_t x, int32_t y) {
        if (InBox(kKanji, kSize, {{0, 0}}, x, y, 1 + style_.advance, kSize)) return 0xFFFFFFu;
        // The dark area is 3 + 11 = 14 pixels wide, while the glyph is still clipped to 1 + 11 =
        // 12: pitch widens only the background.
        if (x >= 0 && y >= 0 && x < style_.pitch + style_.advance && y < kSize) return 0x404040u;
        return 0x808080u;
    });
}

TEST_F(GlyphRendererTest, CachedGlyphsAreNotDrawnAgainAndTakeTheCurrentColour) {
    int draws = 0;
    // Both class 2 faces share one counter, so plain and smooth drawing add to the same total.
    set_.plain[2] = std::make_unique<CountingFace>(fonts_.CreateFace(names_[0], kSize), &draws);
    set_.large[2] = std::make_unique<CountingFace>(fonts_.CreateFace(names_[0], kSize * 4), &draws);
    style_.outline = true;
    const uint8_t b0 = uint8_t(kKanji >> 8), b1 = uint8_t(kKanji);
    renderer_.RenderGlyphPlain(frame_, {0, 0}, b0, b1, set_, style_);
    EXPECT_EQ(draws, 5);  // four outline passes and the main glyph
    Surface first = frame_;
    style_.text_colour = 0x0000FF00;
    renderer_.RenderGlyphPlain(frame_, {30, 0}, b0, b1, set_, style_);
    // Neither the new colour nor the new position costs a draw: the cache holds the shape, and the
    // colour is applied when it is put on the frame.
    EXPECT_EQ(draws, 5);
    EXPECT_EQ(renderer_.Cache(GlyphCacheKind::PlainMain).Size(), 1u);
    EXPECT_EQ(renderer_.Cache(GlyphCacheKind::PlainOutline).Size(), 1u);
    // The same shape 30 pixels to the right, now in green shades (the gradient whitens it
    // upward), the outline red as before.
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < 24; ++x) {
            uint32_t was = first.PixelAt(x, y);
            // The compared strip is 24 columns wide, less than the shift of 30, so the two copies
            // never overlap.
            uint32_t now = frame_.PixelAt(x + 30, y);
            if (was == 0xFFFFFFu) {
                EXPECT_EQ(now & 0x00FF00u, 0x00FF00u);
                // Whitening raises red and blue by the same amount, while green is already full.
                EXPECT_EQ(now >> 16, now & 0xFF);
            } else {
                EXPECT_EQ(now, was);
            }
        }
    const Rect box = HeadlessFonts::GlyphBox(0, kSize, kKanji);
    // The box's bottom row is the cell's third from the bottom: three steps of 255 / 9 whiter.
    ASSERT_EQ(box.bottom, kSize - 2);
    // 3 * 255 / 9 = 85 = 0x55 in red and blue.
    EXPECT_EQ(frame_.PixelAt(30 + box.left, box.bottom - 1), 0x55FF55u);
    // The plain caches do not serve the smooth path, so the first call draws twice more, 5 + 2 =
    // 7; the second call adds nothing.
    renderer_.RenderGlyphSmooth(frame_, {0, 30}, b0, b1, set_, style_, tables_);
    renderer_.RenderGlyphSmooth(frame_, {0, 30}, b0, b1, set_, style_, tables_);
    EXPECT_EQ(draws, 7);  // one outline pass and the main glyph, once
    renderer_.ClearGlyphCaches();
    renderer_.RenderGlyphPlain(frame_, {0, 0}, b0, b1, set_, style_);
    // After clearing, the plain glyph needs its five passes again: 7 + 5.
    EXPECT_EQ(draws, 12);
}

TEST_F(GlyphRendererTest, SmoothCoverageOf4xGlyph) {
    BuildColourTables(style_.text_colour, style_.shadow_colour, tables_);
    for (int32_t n : {1, 2}) {
        SCOPED_TRACE(n);
        style_.stroke_count = n;
        renderer_.ClearGlyphCaches();
        frame_.Fill(0);
        const Point at{3, 4};
        renderer_.RenderGlyphSmooth(frame_, at, uint8_t(kKanji >> 8), uint8_t(kKanji), set_, style_, tables_);
        const int32_t cell_w = n + style_.advance;
        ExpectCell(at, [&](int32_t x, int32_t y) {
            if (x < 0 || y < 0 || x >= cell_w || y >= kSize) return 0u;
            // Counts how many of the 16 pixels in the 4 x 4 block behind this screen pixel are
            // covered. The second stroke is shifted by n - 1 pixels of the large glyph, a quarter
            // of a screen pixel for n = 2.
            int32_t v = 0;
            for (int32_t yy = 4 * y; yy < 4 * y + 4; ++yy)
                for (int32_t xx = 4 * x; xx < 4 * x + 4; ++xx)
                    v += InBox(kKanji, 4 * kSize, {{0, 0}, {n - 1, 0}}, xx, yy, 4 * cell_w, 4 * kSize);
            if (v >= 16) return 0xFFFFFFu;
            uint8_t c = 0;
            // Partial coverage is applied as v single steps through the table, starting from the
            // black background; coverage 4 means four lookups. White text makes the three channels
            // equal, so one result serves them all.
            for (int32_t i = 0; i < v; ++i) c = tables_.text[0][c];
            return uint32_t(c) * 0x010101u;
        });
    }
}

TEST_F(GlyphRendererTest, HighlightWithOutlineIsFullFromCoverage8) {
    const uint32_t highlight = 0x006A79FB;  // red 0xFB, green 0x79, blue 0x6A
    style_.highlight_colour = highlight;
    style_.outline = true;
    // A kanji whose 4x box covers three of the bottom block's four rows: coverage 12 along
    // the bottom row of the cell.
    uint32_t code = kKanji;
    while (HeadlessFonts::GlyphBox(0, 4 * kSize, code).bottom != 4 * kSize - 1) ++code;
    // The search above only moves the code forward and measures face 0, which is right only while
    // the code stays in class 2.
    ASSERT_EQ(GlyphCharClass(code), 2);
    const Point at{0, 0};
    // Row 11 covers large rows 44 to 47 and the box ends before 47, so three rows of four pixels
    // are covered: 12 of 16.
    const int32_t x = 2, y = kSize - 1;
    // The second colour differs only in the lowest bit of green, 0x79 to 0x78, so the rule must
    // need an exact match with the highlight colour.
    for (uint32_t colour : {highlight, highlight ^ 0x000100u}) {
        style_.text_colour = colour;
        BuildColourTables(colour, style_.shadow_colour, tables_);
        renderer_.ClearGlyphCaches();
        frame_.Fill(0);
        renderer_.RenderGlyphSmooth(frame_, at, uint8_t(code >> 8), uint8_t(code), set_, style_, tables_);
        uint32_t want = uint32_t(ColourRed(colour)) << 16 | uint32_t(ColourGreen(colour)) << 8 | ColourBlue(colour);
        // Coverage 12 is past 8 but short of 16: full colour for the highlight, still a blend for
        // the other colour.
        if (colour == highlight)
            EXPECT_EQ(frame_.PixelAt(x, y), want);
        else
            EXPECT_NE(frame_.PixelAt(x, y), want);
    }
}

TEST(GlyphPairTest, OneByteBytesOfAPairAreDrawnSideBySide) {
    HeadlessFonts fonts;
    auto face = fonts.CreateFace(fonts.JapaneseFaces()[0], 10);
    Surface s(30, 12);
    s.Fill(0);
    DrawSjisPair(*face, s, 2, 0, 'A', 'B', 0x00FFFFFF);
    Rect a = HeadlessFonts::GlyphBox(0, 10, 'A');
    Rect b = HeadlessFonts::GlyphBox(0, 10, 'B');
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 30; ++x) {
            // At height 10 a one-byte character advances 5 pixels, so 'B' starts at 2 + 5 = 7.
            bool on = a.Contains(x - 2, y) || b.Contains(x - 2 - 5, y);
            ASSERT_EQ(s.PixelAt(x, y), on ? 0xFFFFFFu : 0u) << x << "," << y;
        }
    s.Fill(0);
    DrawSjisPair(*face, s, 0, 0, 0, 'B', 0x00FFFFFF);  // a pair led by a zero byte draws nothing
    // 0x20 lies below 0x40, where Shift-JIS trail bytes begin.
    DrawSjisPair(*face, s, 0, 0, 0x81, 0x20, 0x00FFFFFF);  // not a character
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 30; ++x) ASSERT_EQ(s.PixelAt(x, y), 0u);
}
