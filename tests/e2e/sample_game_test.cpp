// The sample game played headless: it starts, and its scenes reach the screen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gamedata/golden_frames.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "sample_game.h"
#include "shell/orvella_app.h"

namespace {

struct Player : HeadlessPlatform {
    TempDir dir;
    std::unique_ptr<COrvellaApp> app;

    Player() {
        BuildSampleGame().Write(dir.Path());
        AppOptions o;
        o.game_folder = dir.Path();
        app = std::make_unique<COrvellaApp>(platform, o);
    }
    // Runs passes with 16 ms between them.
    void Play(int passes) {
        for (int i = 0; i < passes; ++i) {
            clock.Advance(16);
            ASSERT_TRUE(app->RunPass());
        }
    }
};

// How many of a sample of pixels are not black.
int LitPixels(const Surface& s) {
    int lit = 0;
    for (int y = 0; y < s.Height(); y += 37)
        for (int x = 0; x < s.Width(); x += 41) lit += s.PixelAt(x, y) != 0;
    return lit;
}

}  // namespace

TEST(SampleGame, StartsAndShowsItsScenes) {
    Player p;
    ASSERT_TRUE(p.app->StartUp());
    ASSERT_TRUE(p.window.MessageBoxes().empty()) << p.window.MessageBoxes()[0].caption;
    EXPECT_EQ(p.window.ClientRect(), (Rect{0, 0, 1280, 720}));
    p.Play(400);
    const Surface& frame = p.app->Executive().Draw().FrameBuffer();
    int lit = LitPixels(frame);
    if (lit <= 100 || std::getenv("ORVELLA_WRITE_FRAMES"))
        WriteSurfacePng(frame, TestOutputPath("sample-game-frame.png"));
    EXPECT_GT(lit, 100) << "the sample game's pictures did not reach the frame buffer";
    // What was presented reached the window too.
    EXPECT_GT(LitPixels(p.window.ClientImage()), 100);
    for (const MessageBoxRecord& box : p.window.MessageBoxes())
        ADD_FAILURE() << "message box: " << Cp932ToUtf8(box.text) << " / " << Cp932ToUtf8(box.caption);
}

TEST(SampleGame, ClickingAndChoosingPlaysItFromStartToEndAndAgain) {
    Player p;
    ASSERT_TRUE(p.app->StartUp());
    MainExecutive& ex = p.app->Executive();
    bool typed = false, chose = false;
    int pass = 0;
    // A player who clicks now and then and answers every choice with its first or second
    // answer by the digit keys, until the game has come round to its start twice.
    for (; pass < 60000 && ex.GetVariable(1) < 3; ++pass) {
        p.clock.Advance(16);
        if (pass % 25 == 0) p.window.Inject({Msg::LButtonUp, 0, PackPoint(640, 300)});
        if (ex.run_mode == 1) {
            chose = true;
            uint32_t key = VKey::Digit0 + 1 + uint32_t(ex.GetVariable(1) % 2);
            p.window.Inject({Msg::KeyDown, key, 0});
        }
        if (!ex.text_win.page.message.empty()) typed = true;
        ASSERT_TRUE(p.app->RunPass());
        ASSERT_EQ(ex.running, 1) << "the executive stopped at pass " << pass << ": "
                                 << Cp932ToUtf8(p.window.MessageBoxes().back().text);
    }
    EXPECT_GE(ex.GetVariable(1), 3) << "the game did not come round to its start";
    EXPECT_TRUE(typed);
    EXPECT_TRUE(chose);
    for (const MessageBoxRecord& box : p.window.MessageBoxes())
        ADD_FAILURE() << "message box: " << Cp932ToUtf8(box.text) << " / " << Cp932ToUtf8(box.caption);
}
