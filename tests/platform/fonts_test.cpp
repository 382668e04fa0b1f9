// The fontconfig + FreeType faces: the Japanese face list, the cell-height rule, one-colour
// unsmoothed characters clipped to the surface, and the fallback for a face the machine lacks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/geometry.h"
#include "platform/surface.h"
#include "platform/text/fontconfig_fonts.h"
#include "windows/glyph_fonts.h"
#include "windows/glyph_renderer.h"

namespace {

const char kGothicDir[] = "/usr/share/fonts/opentype/ipafont-gothic";

bool HaveGothic() {
    struct stat st;
    return ::stat(kGothicDir, &st) == 0;
}

// A fontconfig set-up that sees only the given font folders.
std::string PinnedConfig(const TempDir& dir, const std::vector<std::string>& font_dirs) {
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
    for (const std::string& d : font_dirs) xml += "  <dir>" + d + "</dir>\n";
    xml += "  <cachedir>" + dir.File("cache") + "</cachedir>\n</fontconfig>\n";
    dir.Write("fonts.conf", xml);
    return dir.File("fonts.conf");
}

const uint32_t kKanji = 0x8ABF;  // 漢
const uint32_t kBackground = 0x0A0B0C;  // 0x00RRGGBB, as Surface reports it

// Every pixel of `s` is either the background or exactly `rgb`; returns the box of the
// pixels set to `rgb` (empty when none).
Rect PaintedBox(const Surface& s, uint32_t rgb, bool* only_two_colours) {
    Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    *only_two_colours = true;
    for (int32_t y = 0; y < s.Height(); ++y)
        for (int32_t x = 0; x < s.Width(); ++x) {
            uint32_t p = s.PixelAt(x, y);
            if (p == rgb) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            } else if (p != kBackground) {
                *only_two_colours = false;
            }
        }
    if (box.left == INT32_MAX) return Rect{};
    return box;
}

class PinnedFonts : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveGothic()) GTEST_SKIP() << "the IPA Gothic fonts are not installed";
        fonts_ = std::make_unique<FontconfigFonts>(PinnedConfig(dir_, {kGothicDir}));
    }
    std::unique_ptr<FontFace> Gothic(int32_t height) {
        return fonts_->CreateFace(Sjis("IPAゴシック"), height);
    }
    TempDir dir_;
    std::unique_ptr<FontconfigFonts> fonts_;
};

}  // namespace

TEST(FontconfigFontsTest, DesktopListHasIpaFacesInShiftJisSortedAndUnique) {
    if (!HaveGothic()) GTEST_SKIP() << "the IPA Gothic fonts are not installed";
    FontconfigFonts fonts;
    std::vector<std::string> faces = fonts.JapaneseFaces();
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
    EXPECT_EQ(std::adjacent_find(faces.begin(), faces.end()), faces.end());
    bool ipa = false;
    for (const std::string& f : faces) {
        EXPECT_LE(f.size(), 31u) << Cp932ToUtf8(f);
        std::string utf8 = Cp932ToUtf8(f);
        EXPECT_EQ(utf8.find('?'), std::string::npos) << utf8;
        EXPECT_EQ(Utf8ToCp932(utf8), f);
        ipa = ipa || f.rfind("IPA", 0) == 0;
    }
    EXPECT_TRUE(ipa);
}

TEST_F(PinnedFonts, OneEntryPerFamilyUnderItsJapaneseName) {
    EXPECT_EQ(fonts_->JapaneseFaces(), (std::vector<std::string>{Sjis("IPA Pゴシック"), Sjis("IPAゴシック")}));
}

TEST_F(PinnedFonts, PositiveHeightIsTheCellNegativeTheCharacter) {
    auto cell = Gothic(24);
    auto em = Gothic(-24);
    ASSERT_TRUE(cell && em);
    EXPECT_EQ(cell->CellHeight(), 24);
    EXPECT_GT(cell->Ascent(), 12);
    EXPECT_LT(cell->Ascent(), 24);
    // The character height leaves out the internal leading: the cell is taller and a
    // full-width character advances by the em.
    EXPECT_GE(em->CellHeight(), 24);
    EXPECT_EQ(em->CharAdvance(kKanji), 24);
    EXPECT_LE(cell->CharAdvance(kKanji), 24);

    // The kanji lies inside its cell; 'g' reaches below the baseline and 'A' not.
    for (int32_t height : {24, -24, 9, 96}) {
        auto face = Gothic(height);
        ASSERT_TRUE(face);
        for (uint32_t code : {kKanji, uint32_t('g'), uint32_t('A')}) {
            Surface s(200, 200);
            s.Fill(kBackground);
            face->DrawChar(s, 20, 30, code, 0x000000FF);
            bool exact = false;
            Rect box = PaintedBox(s, 0xFF0000, &exact);
            SCOPED_TRACE(testing::Message() << "height " << height << " code " << code);
            ASSERT_FALSE(box.IsEmpty());
            EXPECT_TRUE(exact);
            EXPECT_GE(box.top, 30);
            EXPECT_LE(box.bottom, 30 + face->CellHeight());
            EXPECT_GE(box.left, 20 - 1);
            EXPECT_LE(box.right, 20 + face->CharAdvance(code) + 1);
            if (code == 'g' && height >= 24) {
                EXPECT_GT(box.bottom, 30 + face->Ascent());
            }
            if (code == 'A') {
                EXPECT_LE(box.bottom, 30 + face->Ascent());
            }
        }
    }
}

TEST_F(PinnedFonts, CharacterIsOneExactColourOnATransparentBackground) {
    auto face = Gothic(24);
    ASSERT_TRUE(face);
    Surface s(64, 48);
    s.Fill(kBackground);
    face->DrawChar(s, 10, 5, kKanji, 0x00123456);  // blue 0x12, green 0x34, red 0x56
    bool exact = false;
    Rect box = PaintedBox(s, 0x563412, &exact);
    EXPECT_TRUE(exact);
    EXPECT_FALSE(box.IsEmpty());
    EXPECT_TRUE(box.left >= 10 && box.right <= 10 + 24 && box.top >= 5 && box.bottom <= 5 + 24);
    int32_t painted = 0;
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x) painted += s.PixelAt(x, y) == 0x563412;
    EXPECT_GT(painted, 40);  // a real kanji, not a dot

    // Drawing again over it changes nothing: the background is transparent.
    Surface again = s;
    face->DrawChar(again, 10, 5, kKanji, 0x00123456);
    EXPECT_EQ(std::vector<uint8_t>(again.Data(), again.Data() + again.ByteSize()),
              std::vector<uint8_t>(s.Data(), s.Data() + s.ByteSize()));
}

TEST_F(PinnedFonts, ClippedDrawingMatchesTheSameWindowOfAnUnclippedOne) {
    auto face = Gothic(24);
    ASSERT_TRUE(face);
    Surface big(100, 100);
    big.Fill(kBackground);
    // Small surface placed at (40, 40) of the big one; characters straddle all four edges.
    Surface small(20, 20);
    small.Fill(kBackground);
    const Point at[] = {{28, 28}, {52, 28}, {28, 52}, {52, 52}, {35, 45}, {0, 0}, {95, 95}};
    for (Point p : at) {
        big.Fill(kBackground);
        small.Fill(kBackground);
        face->DrawChar(big, p.x, p.y, kKanji, 0x0000FF00);
        face->DrawChar(small, p.x - 40, p.y - 40, kKanji, 0x0000FF00);
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 20; ++x)
                ASSERT_EQ(small.PixelAt(x, y), big.PixelAt(x + 40, y + 40)) << p.x << "," << p.y;
    }
    // Far outside and at the extremes of the coordinate range: nothing, no fault.
    small.Fill(kBackground);
    for (Point p : {Point{INT32_MAX, 0}, Point{INT32_MIN, INT32_MIN}, Point{0, INT32_MAX}, Point{-30, 5}})
        face->DrawChar(small, p.x, p.y, kKanji, 0x0000FF00);
    bool exact = false;
    EXPECT_TRUE(PaintedBox(small, 0x00FF00, &exact).IsEmpty());
}

TEST_F(PinnedFonts, CodesThatAreNotCp932DrawNothing) {
    auto face = Gothic(24);
    ASSERT_TRUE(face);
    // Trail byte too low, 0x7F trail, a byte that is no lead, an unassigned row, a lone
    // lead byte, a code beyond two bytes.
    for (uint32_t code : {0x8120u, 0x817Fu, 0xFD40u, 0x81FDu, 0x8540u, 0x81u, 0x18ABFu}) {
        Surface s(48, 48);
        s.Fill(kBackground);
        face->DrawChar(s, 4, 4, code, 0x00FFFFFF);
        bool exact = false;
        EXPECT_TRUE(PaintedBox(s, 0xFFFFFF, &exact).IsEmpty()) << std::hex << code;
        EXPECT_EQ(face->CharAdvance(code), 0) << std::hex << code;
    }
}

TEST_F(PinnedFonts, MeasuresTextByAdvances) {
    auto face = Gothic(24);
    ASSERT_TRUE(face);
    int32_t kanji = face->CharAdvance(kKanji);
    int32_t a = face->CharAdvance('A');
    EXPECT_GT(kanji, a);
    EXPECT_GT(a, 0);
    EXPECT_EQ(face->MeasureText(Sjis("漢A漢")), 2 * kanji + a);
    EXPECT_EQ(face->MeasureText(std::string("A\x8A", 2)), a);  // a lead byte at the end counts for nothing
}

TEST_F(PinnedFonts, MissingDefaultFaceFallsBackToAJapaneseFace) {
    std::string file = fonts_->ResolveFile(Sjis("ＭＳ ゴシック"));
    EXPECT_EQ(file.rfind(kGothicDir, 0), 0u) << file;
    auto face = fonts_->CreateFace(Sjis("ＭＳ ゴシック"), 24);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->CellHeight(), 24);
    Surface s(40, 40);
    s.Fill(kBackground);
    face->DrawChar(s, 2, 2, kKanji, 0x000000FF);
    bool exact = false;
    EXPECT_FALSE(PaintedBox(s, 0xFF0000, &exact).IsEmpty());
    // The English family name finds the same face as the listed Japanese one.
    EXPECT_EQ(fonts_->ResolveFile("IPAGothic"), fonts_->ResolveFile(Sjis("IPAゴシック")));
}

TEST(FontconfigFontsTest, NoJapaneseFaceMeansAnEmptyListAndNoFace) {
    TempDir dir;
    dir.Write("empty/.keep", "");
    FontconfigFonts fonts(PinnedConfig(dir, {dir.File("empty")}));
    EXPECT_TRUE(fonts.JapaneseFaces().empty());
    EXPECT_EQ(fonts.CreateFace(Sjis("ＭＳ ゴシック"), 24), nullptr);
}

TEST_F(PinnedFonts, RealKanjiThroughBothGlyphPathsStaysInItsCell) {
    std::vector<LogFontA> list;
    std::vector<std::string> names;
    EnumTextFonts(*fonts_, 24, list, names);
    ASSERT_EQ(names.size(), 2u);
    GlyphFontSet set;
    ASSERT_EQ(CreateGlyphFonts(*fonts_, list, {1, 1, 1}, 24, set), 1);  // IPAゴシック
    EXPECT_EQ(set.large[2]->CellHeight(), 96);
    GlyphRenderer renderer;
    renderer.SetSurfaceSize(320, 200);
    GlyphStyle style;
    style.stroke_count = 1;
    style.advance = 23;
    style.line_height = 24;
    style.outline = false;
    style.text_colour = 0x00FFFFFF;
    ColourStepTables tables;
    BuildColourTables(style.text_colour, 0, tables);
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "plain");
        Surface frame(120, 80);
        frame.Fill(0);
        const uint8_t b0 = uint8_t(kKanji >> 8), b1 = uint8_t(kKanji);
        if (smooth)
            renderer.RenderGlyphSmooth(frame, {30, 20}, b0, b1, set, style, tables);
        else
            renderer.RenderGlyphPlain(frame, {30, 20}, b0, b1, set, style);
        int full = 0, partial = 0;
        for (int32_t y = 0; y < 80; ++y)
            for (int32_t x = 0; x < 120; ++x) {
                uint32_t p = frame.PixelAt(x, y);
                if (p == 0) continue;
                EXPECT_TRUE(x >= 30 && x < 30 + 24 && y >= 20 && y < 20 + 24) << x << "," << y;
                if (p == 0xFFFFFF) {
                    ++full;
                } else {
                    EXPECT_EQ(p, (p & 0xFF) * 0x010101u);  // grey: a white blend over black
                    ++partial;
                }
            }
        EXPECT_GT(full, 30);
        if (smooth) {
            EXPECT_GT(partial, 20);
        } else {
            EXPECT_EQ(partial, 0);
        }
    }
}

TEST_F(PinnedFonts, AMissingFaceIsMatchedToAListedFixedPitchGothic) {
    const std::vector<std::string> faces = fonts_->JapaneseFaces();
    const std::string match = fonts_->MatchFace(Sjis("ＭＳ ゴシック"));
    ASSERT_FALSE(match.empty());
    EXPECT_NE(std::find(faces.begin(), faces.end(), match), faces.end()) << Cp932ToUtf8(match);
    // Fixed pitch: a half-width letter advances half a full-width one.
    auto face = fonts_->CreateFace(match, 24);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->CharAdvance('m') * 2, face->CharAdvance(kKanji));
    EXPECT_EQ(face->CharAdvance('i'), face->CharAdvance('m'));
}
