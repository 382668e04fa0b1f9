// The pictures the compositor builds: the save thumbnail computed from the frame buffer,
// the box frame, the stacked list and the number picture; and the number and gauge
// instructions run from assembled scripts (where the pictures appear, what a repeated
// instruction replaces, what removes them), and the thumbnail a quick save writes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "archive/script_exception.h"
#include "compositor/cdraw.h"
#include "compositor/picture_builders.h"
#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/headless/headless_platform.h"
#include "saves/save_image_layout.h"
#include "shell/orvella_app.h"

namespace {

// The thumbnail as a plain reading of its rule: for each 8 x 8 block and channel, two
// byte-sized running values seeded from frame bytes W/8 .. W/8 + 2, each row averaging in
// (row sum + a vertical run of the block's first column) / 16, the run going up or down
// and turning back at the first and last block rows; the output is their mean.
std::vector<uint8_t> ReferenceThumbnail(const Surface& frame) {
    const int w = frame.Width(), h = frame.Height();
    const uint8_t* f = frame.Data();
    auto at = [&](int x, int y, int ch) { return int(f[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(ch)]); };
    std::vector<uint8_t> out;
    for (int y0 = 0; y0 + 8 <= h; y0 += 8)
        for (int x0 = 0; x0 + 8 <= w; x0 += 8)
            for (int ch = 0; ch < 3; ++ch) {
                int a = f[w / 8 + ch], b = a;
                for (int y = y0; y < y0 + 8; ++y) {
                    int row = 0;
                    for (int x = x0; x < x0 + 8; ++x) row += at(x, y, ch);
                    int above = 0, below = 0;
                    for (int k = 1; k <= 8; ++k) {
                        below += at(x0, y0 == h - 8 ? y - k : y + k, ch);
                        above += at(x0, y0 == 0 ? y + k : y - k, ch);
                    }
                    a = ((row + below) / 16 + a) / 2;
                    b = ((row + above) / 16 + b) / 2;
                }
                out.push_back(uint8_t(a + (((b - a) * 128) >> 8)));
            }
    return out;
}

std::vector<uint8_t> Bytes(const ByteBuffer& b) { return std::vector<uint8_t>(b.Data(), b.Data() + b.Size()); }

void Fill(Surface& s, uint8_t blue, uint8_t green, uint8_t red) {
    for (int32_t i = 0; i < s.Width() * s.Height(); ++i) {
        s.Data()[i * 3] = blue;
        s.Data()[i * 3 + 1] = green;
        s.Data()[i * 3 + 2] = red;
    }
}

// Eight halvings toward c from the seed s: what a uniform channel comes out as.
uint8_t UniformChannel(int c, int s) {
    for (int i = 0; i < 8; ++i) s = (c + s) / 2;
    return uint8_t(s);
}

TEST(SaveThumbnail, SizeGreyColourAndPattern) {
    CDraw draw;
    draw.InitDrawSurface(1280, 720, 1);
    Fill(draw.FrameBuffer(), 0x80, 0x80, 0x80);
    draw.MakeSaveThumbnail();
    ASSERT_EQ(draw.Thumbnail().Size(), 43200);
    for (uint8_t v : Bytes(draw.Thumbnail())) ASSERT_EQ(v, 0x80);

    // A uniform colour: the seeds are green and red of pixel 53 and blue of pixel 54, so
    // blue starts from green, green from red and red from blue.
    Fill(draw.FrameBuffer(), 10, 200, 90);
    draw.MakeSaveThumbnail();
    const std::vector<uint8_t> got = Bytes(draw.Thumbnail());
    const uint8_t want[3] = {UniformChannel(10, 200), UniformChannel(200, 90), UniformChannel(90, 10)};
    EXPECT_EQ(want[1], 199);  // a level off: the halvings truncate
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i % 3]) << i;

    // Random frames, including sizes that are not multiples of 8 and a single block row.
    std::mt19937 rng(7);
    for (auto [w, h] : {std::pair{64, 48}, {37, 29}, {16, 8}, {8, 16}}) {
        CDraw d;
        d.InitDrawSurface(w, h, 1);
        for (int32_t i = 0; i < w * h * 3; ++i) d.FrameBuffer().Data()[i] = uint8_t(rng());
        d.MakeSaveThumbnail();
        EXPECT_EQ(d.Thumbnail().Size(), (w / 8) * (h / 8) * 3);
        if (w % 8 == 0 && h % 8 == 0 && h >= 16) {
            EXPECT_EQ(Bytes(d.Thumbnail()), ReferenceThumbnail(d.FrameBuffer())) << w << "x" << h;
        }
    }
}

// A strip of ten 4 x 3 digits, digit d in the colour (red 10 + 20 d, green d, blue 0).
CPicture DigitStrip() {
    CPicture strip;
    strip.Allocate(40, 3, 0);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            uint8_t* p = strip.ColorRow(y) + x * 3;
            p[0] = 0;
            p[1] = uint8_t(x / 4);
            p[2] = uint8_t(10 + 20 * (x / 4));
        }
    return strip;
}

TEST(NumberPicture, DigitsOfTheValueAndEdgeValues) {
    const CPicture strip = DigitStrip();
    const struct {
        int32_t value;
        std::string digits;
    } cases[] = {{0, "0"}, {-5, "0"}, {1000, "1000"}, {907, "907"}, {INT32_MAX, "2147483647"}};
    for (const auto& c : cases) {
        const PicturePtr n = BuildNumberPicture(strip, c.value);
        ASSERT_EQ(n->width, int32_t(c.digits.size()) * 4) << c.value;
        EXPECT_EQ(n->height, 3);
        EXPECT_EQ(n->flags, 7);
        for (size_t k = 0; k < c.digits.size(); ++k) {
            const int d = c.digits[k] - '0';
            const uint8_t* p = n->ColorRow(1) + (k * 4 + 2) * 3;
            EXPECT_EQ(p[2], 10 + 20 * d) << c.value << " digit " << k;
            EXPECT_EQ(n->draw_mask.Data()[n->width + int32_t(k) * 4 + 2], 1);
        }
    }
    CPicture narrow;
    narrow.Allocate(9, 3, 0);
    EXPECT_EQ(BuildNumberPicture(narrow, 5)->width, 0);
}

std::vector<PicturePtr> NineParts() {
    std::vector<PicturePtr> parts;
    for (int k = 0; k < 9; ++k) {
        PicturePtr part = NewPicture();
        part->Allocate(16, 16, 0);
        for (int32_t i = 0; i < 16 * 16 * 3; ++i) part->color.Data()[i] = uint8_t(k + 1);
        parts.push_back(part);
    }
    return parts;
}

TEST(FramePicture, TiledFromItsNinePartsByPlace) {
    const std::vector<PicturePtr> parts = NineParts();
    const PicturePtr box = BuildFramePicture(100, 50, 16, parts);
    EXPECT_EQ(box->width, 96);   // 100 mod 16 = 4 is not above 8
    EXPECT_EQ(box->height, 64);  // 3 rows, plus 1
    // Memory row 0 is the bottom row: parts 0, 1, 2; the top row parts 6, 7, 8.
    auto part_at = [&](int32_t column, int32_t row) { return box->ColorRow(row * 16)[column * 16 * 3] - 1; };
    const int32_t want[4][6] = {{0, 1, 1, 1, 1, 2}, {3, 4, 4, 4, 4, 5}, {3, 4, 4, 4, 4, 5}, {6, 7, 7, 7, 7, 8}};
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 6; ++column) EXPECT_EQ(part_at(column, row), want[row][column]);
    // Parts without masks give an opaque, unblended box.
    EXPECT_EQ(box->draw_mask.Data()[0], 1);
    EXPECT_EQ(box->blend_mask.Data()[0], 0);
    // A rest of more than half a cell adds a column; one column uses parts 0, 3 and 6.
    EXPECT_EQ(BuildFramePicture(105, 50, 16, parts)->width, 112);
    const PicturePtr narrow = BuildFramePicture(8, 40, 16, parts);
    ASSERT_EQ(narrow->width, 0);
    const PicturePtr one = BuildFramePicture(16, 1, 16, parts);
    EXPECT_EQ(one->width, 16);
    EXPECT_EQ(one->height, 16);  // no whole row, plus 1: a one-row picture of parts 0-2
    EXPECT_EQ(one->ColorRow(0)[0] - 1, 0);
    EXPECT_THROW(BuildFramePicture(100, 50, 0, parts), ScriptException);
    EXPECT_EQ(BuildFramePicture(100, 50, 16, {})->width, 0);
}

TEST(StackedListPicture, CellsFromTheBottomItemsFromTheTop) {
    CPicture lit, normal;
    lit.Allocate(20, 6, 0);
    normal.Allocate(20, 6, 0);
    std::fill(lit.color.Data(), lit.color.Data() + lit.color_size, uint8_t(200));
    std::fill(normal.color.Data(), normal.color.Data() + normal.color_size, uint8_t(50));
    std::vector<Rect> cells;
    const PicturePtr list = BuildStackedListPicture(20, 48, 3, 0, &lit, &normal, &cells);
    ASSERT_EQ(cells.size(), 3u);
    // Cells of 16 rows; item 0 (lit) is the top cell, memory rows 42..47.
    EXPECT_EQ(cells[2].top, 42);
    EXPECT_EQ(cells[2].bottom, 48);
    EXPECT_EQ(list->ColorRow(45)[0], 200);
    EXPECT_EQ(list->ColorRow(29)[0], 50);
    // Between the cells the list is transparent.
    EXPECT_EQ(list->draw_mask.Data()[20 * 20], 0);
    EXPECT_EQ(list->draw_mask.Data()[20 * 45], 1);
    EXPECT_EQ(BuildStackedListPicture(20, 48, 0, 0, &lit, &normal)->width, 0);
}

constexpr int32_t W = 640, H = 120;
constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000;

std::string SolidPng(int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b) {
    RgbaImage image(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) image.Set(x, y, r, g, b);
    return BuildPngPictureEntry(EncodePng(image));
}

std::string DigitStripPng() {
    RgbaImage image(40, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 40; ++x) image.Set(x, y, uint8_t(10 + 20 * (x / 4)), uint8_t(x / 4), 0);
    return BuildPngPictureEntry(EncodePng(image));
}

// A 640 x 120 game with picture 0 a red 200 x 10 gauge and picture 1 the digit strip.
// Each stage of the script ends by setting game variable 9 to its number.
class Gauges : public ::testing::Test {
protected:
    void Start(const std::string& source) {
        GameBuilder b("計器", W, H);
        b.SetKey("L", 3);
        b.AddScript(0, as.Assemble(source + "\nWait 100000\n"));
        b.AddEntry('b', SolidPng(200, 10, 255, 0, 0));
        b.AddEntry('b', DigitStripPng());
        b.Write(dir.Path());
        app = MakeGameApp(h.platform, dir.Path());
        ASSERT_TRUE(app->StartUp());
    }
    void RunToStage(int32_t stage) {
        for (int i = 0; i < 100 && app->Executive().GetVariable(9) != stage; ++i) {
            h.clock.Advance(16);
            app->RunPass();
        }
        ASSERT_EQ(app->Executive().GetVariable(9), stage);
    }
    uint32_t At(int32_t x, int32_t y) { return app->Executive().Draw().FrameBuffer().PixelAt(x, y); }
    // The first and one past the last column of row y that has colour `rgb`; {0, 0} none.
    std::pair<int32_t, int32_t> Span(int32_t y, uint32_t rgb) {
        int32_t first = -1, last = -1;
        for (int32_t x = 0; x < W; ++x)
            if (At(x, y) == rgb) {
                if (first < 0) first = x;
                last = x;
            }
        return first < 0 ? std::pair{0, 0} : std::pair{first, last + 1};
    }
    size_t Entries() { return app->Executive().Draw().Entries().size(); }

    TempDir dir;
    HeadlessPlatform h;
    ScriptAssembler as;
    std::unique_ptr<COrvellaApp> app;
};

TEST_F(Gauges, GaugesFillFromTheirEndAndValueZeroRemovesThem) {
    Start("Let $g1 500\nGaugeFromRight 600 10 $g1 0\nLet $g9 1\n"
          "Let $g1 250\nGaugeFromLeft 100 40 $g1 0\nLet $g9 2\n"
          "Let $g1 5000\nGaugeFromRight 600 10 $g1 0\nLet $g9 3\n"
          "Let $g1 -20\nGaugeFromLeft 100 40 $g1 0\nLet $g9 4\n"
          "Let $g1 0\nGaugeFromRight 600 10 $g1 0\nLet $g9 5\n");
    RunToStage(1);
    // Value 500 of a 200-pixel gauge ending at 600: columns 500..599.
    EXPECT_EQ(Span(15, kRed), std::pair(500, 600));
    EXPECT_EQ(At(450, 15), kWhite);
    RunToStage(2);
    EXPECT_EQ(Span(45, kRed), std::pair(100, 150));
    // Two gauges of one picture each keep their own place.
    EXPECT_EQ(Span(15, kRed), std::pair(500, 600));
    EXPECT_EQ(Entries(), 2u);
    // The same place again replaces the gauge; 1000 or more shows all of it.
    RunToStage(3);
    EXPECT_EQ(Span(15, kRed), std::pair(400, 600));
    EXPECT_EQ(Entries(), 2u);
    // A negative value counts as empty and removes it, as 0 does.
    RunToStage(4);
    EXPECT_EQ(Span(45, kRed), std::pair(0, 0));
    EXPECT_EQ(Span(15, kRed), std::pair(400, 600));
    RunToStage(5);
    EXPECT_EQ(Span(15, kRed), std::pair(0, 0));
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(Gauges, NumbersEndAtXAndANarrowerNumberLeavesNoDigitBehind) {
    Start("Let $g2 1000\nShowNumber 300 50 $g2 1\nLet $g9 1\n"
          "Let $g2 -5\nShowNumber 300 50 $g2 1\nLet $g9 2\n"
          "ShowNumber 300 50 $-1 1\nLet $g9 3\n");
    auto digit = [](int d) { return uint32_t((10 + 20 * d) << 16 | d << 8); };
    RunToStage(1);
    // The value 1000: four 4-pixel digits over columns 284..299.
    EXPECT_EQ(At(285, 51), digit(1));
    for (int32_t x : {289, 293, 297}) EXPECT_EQ(At(x, 51), digit(0)) << x;
    EXPECT_EQ(At(283, 51), kWhite);
    EXPECT_EQ(At(300, 51), kWhite);
    // Changing the variable alone changes nothing on the screen.
    RunToStage(2);
    EXPECT_EQ(At(297, 51), digit(0));
    for (int32_t x : {285, 289, 293}) EXPECT_EQ(At(x, 51), kWhite) << x;
    EXPECT_EQ(Entries(), 1u);
    RunToStage(3);
    EXPECT_EQ(At(297, 51), kWhite);
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(Gauges, AQuickSaveStoresTheThumbnailOfTheScreen) {
    Start("Let $g1 700\nGaugeFromLeft 20 30 $g1 0\nLet $g2 42\nShowNumber 500 80 $g2 1\nLet $g9 1\nQuickSave\nLet $g9 2\n");
    RunToStage(1);
    // What the system menu's button does before its script runs: the image is composed.
    app->Executive().ComposeSaveImage();
    RunToStage(2);
    const std::string file = ReadWholeFile(app->Executive().QuickSavePath(0));
    SaveImageLayout layout;
    ASSERT_TRUE(ParseSaveImageLayout(reinterpret_cast<const uint8_t*>(file.data()), file.size(), layout));
    const std::vector<uint8_t> stored(layout.thumbnail.data, layout.thumbnail.data + layout.thumbnail.size);
    EXPECT_EQ(stored, ReferenceThumbnail(app->Executive().Draw().FrameBuffer()));
    // Not a blank picture: the red gauge shows in it.
    EXPECT_NE(stored, std::vector<uint8_t>(stored.size(), 0xFF));
}

}  // namespace
