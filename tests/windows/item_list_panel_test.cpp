// The item-list panel opened by instruction 133 and played through the real loop: which
// items are listed and where, hover and selection by the mouse, the close button shown
// only under the mouse, closing by a right click or the close rectangle, the script held
// while it is open, and the screen under it drawn back when it closes.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "gamedata/button_set_builder.h"
#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "shell/orvella_app.h"

namespace {

constexpr uint32_t kBlue = 0x0000FF, kYellow = 0xFFFF00, kGreen = 0x00FF00, kGrey = 0x808080, kRed = 0xFF0000,
                   kWhite = 0xFFFFFF;

std::string SolidPng(int32_t w, int32_t h, uint32_t rgb) {
    RgbaImage image(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) image.Set(x, y, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    return BuildPngPictureEntry(EncodePng(image));
}

// An 800 x 600 game. Pictures: 0 an item (blue 100 x 20), 1 its hover look (yellow), 2 a
// preview (green 200 x 200), 3 the background (grey, whole screen), 4 the close button
// (red 121 x 29). Every item uses pictures 0-2; item k's variable is game variable 10 + k.
class ItemPanel : public ::testing::Test {
protected:
    void Start(const std::string& source, bool damaged_background = false) {
        GameBuilder b("持ち物", 800, 600);
        b.AddScript(0, as.Assemble(source + "\nLet $g9 1\nOpenItemListPanel\nLet $g9 2\nWait 100000\n"));
        for (auto [pw, ph, rgb] : {std::tuple{100, 20, kBlue}, {100, 20, kYellow}, {200, 200, kGreen}, {800, 600, kGrey},
                                 {121, 29, kRed}})
            b.AddEntry('b', damaged_background && rgb == kGrey ? std::string("c\x00\x00\x00\x08garbage!") : SolidPng(pw, ph, rgb));
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (int32_t look : {0, 1, 2})
            for (int32_t k = 0; k < 29; ++k) pairs.push_back({0, look});
        pairs.push_back({0, 3});
        pairs.push_back({0, 4});
        for (int32_t k = 0; k < 29; ++k) pairs.push_back({2, 10 + k});
        pairs.push_back({1, 77});
        b.AddEntry('v', BuildItemPanelDefinition(pairs));
        b.Write(dir.Path());
        app = MakeGameApp(h.platform, dir.Path());
        ASSERT_TRUE(app->StartUp());
        for (int i = 0; i < 50 && app->Executive().GetVariable(9) != 1; ++i) Pass();
        ASSERT_EQ(app->Executive().GetVariable(9), 1);
        before = Frame();
        Pass();  // instruction 133 and the first update
        if (!damaged_background) {
            ASSERT_EQ(app->Executive().run_mode, 4);
        }
        Pass();
    }
    size_t Boxes() { return h.window.MessageBoxes().size(); }
    void Pass() {
        h.clock.Advance(16);
        app->RunPass();
    }
    // The pass that takes the message from the window, and the pass that hands it on.
    void Send(const MessageRecord& m) {
        h.window.Inject(m);
        Pass();
        Pass();
    }
    void Move(int32_t x, int32_t y) { Send({Msg::MouseMove, 0, PackPoint(x, y)}); }
    void Click(int32_t x, int32_t y) {
        Move(x, y);
        Send({Msg::LButtonUp, 0, PackPoint(x, y)});
        Pass();  // acted on in the pass after the release
    }
    std::vector<uint8_t> Frame() {
        const Surface& f = app->Executive().Draw().FrameBuffer();
        return std::vector<uint8_t>(f.Data(), f.Data() + f.ByteSize());
    }
    uint32_t At(int32_t x, int32_t y) { return app->Executive().Draw().FrameBuffer().PixelAt(x, y); }

    TempDir dir;
    HeadlessPlatform h;
    ScriptAssembler as;
    std::unique_ptr<COrvellaApp> app;
    std::vector<uint8_t> before;
};

TEST_F(ItemPanel, ListsEnabledItemsHoversSelectsAndClosesByTheCloseButton) {
    Start("Let $g13 1\nLet $g17 5\n");
    // Items 3 and 7, listed at y 45 and 78; nothing below them; no preview, no close button.
    EXPECT_EQ(At(40, 46), kBlue);
    EXPECT_EQ(At(40, 79), kBlue);
    EXPECT_EQ(At(40, 112), kGrey);
    EXPECT_EQ(At(260, 10), kGrey);
    EXPECT_EQ(At(680, 575), kGrey);
    // The script waits while the panel is open.
    EXPECT_EQ(app->Executive().GetVariable(9), 1);

    Move(50, 50);
    EXPECT_EQ(At(40, 46), kYellow);
    EXPECT_EQ(At(40, 79), kBlue);
    // Item 7 clicked: its preview shows from the pass after the release; a click outside
    // every rectangle keeps it.
    Move(50, 85);
    Send({Msg::LButtonUp, 0, PackPoint(50, 85)});
    EXPECT_EQ(At(260, 10), kGrey);
    Pass();
    EXPECT_EQ(At(260, 10), kGreen);
    Click(500, 400);
    EXPECT_EQ(At(260, 10), kGreen);
    // The close button shows only under the mouse; clicking it closes the panel.
    Move(680, 575);
    EXPECT_EQ(At(680, 575), kRed);
    Click(680, 575);
    EXPECT_EQ(app->Executive().run_mode, 0);
    EXPECT_EQ(Frame(), before);
    for (int i = 0; i < 5 && app->Executive().GetVariable(9) != 2; ++i) Pass();
    EXPECT_EQ(app->Executive().GetVariable(9), 2);
    EXPECT_EQ(app->Executive().GetVariable(17), 5);
}

TEST_F(ItemPanel, WithNoItemsOnlyTheBackgroundShowsAndARightClickCloses) {
    Start("");
    EXPECT_EQ(At(40, 46), kGrey);
    EXPECT_EQ(At(400, 300), kGrey);
    Send({Msg::RButtonUp, 0, PackPoint(10, 10)});
    EXPECT_EQ(app->Executive().run_mode, 0);
    EXPECT_EQ(At(400, 300), kWhite);
    for (int i = 0; i < 5 && app->Executive().GetVariable(9) != 2; ++i) Pass();
    EXPECT_EQ(app->Executive().GetVariable(9), 2);
    // Every reference the panel took is given back: the background is no longer cached.
    EXPECT_FALSE(app->Executive().Archive().Pictures().GetCachedPicture(3));
}

TEST_F(ItemPanel, APictureThatCannotBeReadStopsTheScriptAndClosesThePanel) {
    Start("Let $g10 1\n", true);
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_EQ(h.window.MessageBoxes().back().caption, Sjis("エラー"));
    EXPECT_EQ(app->Executive().run_mode, 0);
    EXPECT_FALSE(app->Executive().Running());
    EXPECT_EQ(Frame(), before);
    // The window goes on serving messages; the script stays stopped.
    Send({Msg::RButtonUp, 0, 0});
    EXPECT_EQ(app->Executive().GetVariable(9), 1);
}

}  // namespace
