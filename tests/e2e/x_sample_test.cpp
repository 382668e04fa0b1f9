// The sample game played through the real program on an X server of its own (Xvfb), with
// the mouse and keys of xdotool and screenshots at named points (written as
// TEST_OUTPUT_DIR/x-NAME.png). Skipped without the Qt program, Xvfb or xdotool.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "gamedata/animation_builder.h"
#include "gamedata/game_builder.h"
#include "gamedata/golden_frames.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "sample_game.h"
#include "sample_pictures.h"
#include "walk_then_blink_game.h"
#include "x_session.h"
#include "x_test_support.h"

namespace {

// The popup frame's border colour (the sample's DrawPopupFrame).
bool IsPopupBorder(uint32_t rgb) { return rgb == 0xF0E6B4; }
bool IsWhiteText(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 235 && (rgb >> 8 & 0xFF) > 235 && (rgb & 0xFF) > 235; }

// The bounds of the pixels of a colour.
Rect BoundsOf(const Surface& s, const std::function<bool(uint32_t)>& is) {
    Rect r{s.Width(), s.Height(), 0, 0};
    for (int32_t y = 0; y < s.Height(); ++y)
        for (int32_t x = 0; x < s.Width(); ++x)
            if (is(s.PixelAt(x, y))) r = Rect{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                                              std::max(r.bottom, y + 1)};
    return r;
}

}  // namespace

TEST_F(XGameTest, ThePopUpMenuOfScenesDrawsItsFrameAroundEveryItem) {
    BuildSampleGame().Write(Game());
    ASSERT_TRUE(Start());
    // The title's first page, then the menu of scenes.
    ASSERT_TRUE(WaitForPage(8000));
    win_->Shot("first-page");
    win_->Click(640, 300);
    ASSERT_TRUE(WaitForPicture(4000, [](const Surface& s) { return !BoundsOf(s, IsPopupBorder).IsEmpty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Surface menu = win_->Shot("menu-of-scenes");
    const Rect box = BoundsOf(menu, IsPopupBorder);
    // Every item's text above the message window lies inside the frame, clear of its edge.
    const Rect inner{box.left + 4, box.top + 4, box.right - 4, box.bottom - 4};
    int outside = 0;
    for (int32_t y = 0; y < 540; ++y)
        for (int32_t x = 0; x < menu.Width(); ++x)
            outside += IsWhiteText(menu.PixelAt(x, y)) && !inner.Contains(x, y);
    EXPECT_EQ(outside, 0) << "box " << box.left << "," << box.top << " - " << box.right << "," << box.bottom;
    // Four items of 33-pixel text need at least four rows.
    EXPECT_GE(box.Height(), 4 * 33);
}

namespace {

// A 1920 x 1080 screen: the 1280 x 720 game fills it at one and a half times its size.
class XFullScreenTest : public XGameTest {
protected:
    XFullScreenTest() { screen_w_ = 1920, screen_h_ = 1080; }
};

}  // namespace

TEST_F(XFullScreenTest, AltEnterShowsThePictureExactlyCentredOnTheScreen) {
    BuildSampleGame().Write(Game());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForPage(8000));
    win_->Move(640, 300);
    x_->Xdotool({"keydown", "alt"});
    x_->Xdotool({"key", "Return"});
    x_->Xdotool({"keyup", "alt"});
    // The sky's top colour reaches the top row once the picture fills the screen.
    auto sky = [](uint32_t rgb) { return (rgb & 0xFF) > 150 && (rgb >> 16 & 0xFF) < 120; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    Surface screen;
    while (std::chrono::steady_clock::now() < deadline) {
        screen = x_->Screen();
        if (sky(screen.PixelAt(960, 20)) && sky(screen.PixelAt(20, 20))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    screen = x_->Screen();
    WriteSurfacePng(screen, TestOutputPath("x-full-screen.png"));
    ASSERT_TRUE(sky(screen.PixelAt(960, 20))) << "not in full screen";
    // No black rows above or below, no black columns beside: row 0 is the sky, the last
    // row the message frame's light edge (its last 3 rows, 4.5 on the screen).
    for (int32_t x : {0, 960, 1919}) {
        EXPECT_TRUE(sky(screen.PixelAt(x, 0))) << std::hex << screen.PixelAt(x, 0);
        EXPECT_EQ(screen.PixelAt(x, 1079), 0xB7C3E8u) << std::hex << screen.PixelAt(x, 1079);
        EXPECT_EQ(screen.PixelAt(x, 1076), 0xB7C3E8u) << std::hex << screen.PixelAt(x, 1076);
    }
    for (int32_t y : {0, 540, 1079}) {
        EXPECT_NE(screen.PixelAt(0, y), 0u) << y;
        EXPECT_NE(screen.PixelAt(1919, y), 0u) << y;
    }
}

TEST_F(XGameTest, TheStoryBlinksAfterTheWalkAndTheShakeMovesTheRedFigure) {
    BuildSampleGame().Write(Game());
    ASSERT_TRUE(Start());
    // Title page, then "1" in the menu of scenes: the story.
    ASSERT_TRUE(WaitForPage(8000));
    win_->Click(640, 300);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    win_->Key("1");
    // The blue figure walks to the centre and blinks there: the eyes (dark dots 25 pixels
    // either side of the head's middle, at 480 + 160, 160 + 100) close at some point.
    ASSERT_TRUE(WaitForPage(8000));
    const Rect eyes = Rect::FromSize(480 + 160 - 40, 160 + 90, 80, 20);
    auto dark = [](const Surface& s) {
        int n = 0;
        for (int32_t y = 0; y < s.Height(); ++y)
            for (int32_t x = 0; x < s.Width(); ++x) n += s.PixelAt(x, y) == 0x281E1E;
        return n;
    };
    int most = 0, least = 1 << 30;
    for (int i = 0; i < 100 && (least > most / 2 || most == 0); ++i) {
        const int n = dark(Crop(win_->Picture(), eyes));
        most = std::max(most, n), least = std::min(least, n);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    win_->Shot("blink");
    EXPECT_GT(most, 50) << "no open eyes at the centre";
    EXPECT_LT(least, most / 2) << "the eyes never closed: the blink's frame program did not step";
    // The question, the list ("2": wait for the dusk), the dusk's page, then the shake.
    ASSERT_TRUE(NextPage());
    win_->Click(640, 300);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    win_->Key("2");
    ASSERT_TRUE(WaitForPage(8000));
    win_->Shot("dusk");
    ASSERT_TRUE(NextPage());
    win_->Shot("shake");
    const Rect red = Rect::FromSize(800, 140, 360, 400);
    std::vector<uint64_t> hashes;
    for (int i = 0; i < 12; ++i) {
        hashes.push_back(PictureHash(Crop(win_->Picture(), red)));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    std::sort(hashes.begin(), hashes.end());
    const size_t distinct = size_t(std::unique(hashes.begin(), hashes.end()) - hashes.begin());
    // A vertical shake alternates between two places.
    EXPECT_GE(distinct, 2u) << "the shaking figure stood still on the screen";
}


TEST_F(XGameTest, AFrameProgramStartedRightAfterAMoveStepsWithAnyTransition) {
    for (int32_t transition : {9999, 2, 13}) {
        SCOPED_TRACE(transition);
        TearDown();
        BlinkAfterWalkGame(transition).Write(Game());
        ASSERT_TRUE(Start());
        // Eyes open and closed in turn, 300 ms each, at the centre pose.
        const Rect eyes = Rect::FromSize(480 + 160 - 40, 160 + 90, 80, 20);
        auto dark = [&] {
            const Surface s = Crop(win_->Picture(), eyes);
            int n = 0;
            for (int32_t y = 0; y < s.Height(); ++y)
                for (int32_t x = 0; x < s.Width(); ++x) n += s.PixelAt(x, y) == 0x281E1E;
            return n;
        };
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        int most = 0, least = 1 << 30;
        for (int i = 0; i < 40; ++i) {
            const int n = dark();
            most = std::max(most, n), least = std::min(least, n);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        win_->Shot("blink-after-walk-" + std::to_string(transition));
        EXPECT_GT(most, 50) << "no open eyes at the centre";
        EXPECT_LT(least, most / 2) << "the frame program did not step";
    }
}

namespace {

// The sample's system menu: its panel edge at the left of the centre column, and the
// centre of button i (SAVE, LOAD, Q-SAVE, Q-LOAD, BACKLOG, AUTO, SKIP, TITLE, QUIT).
bool SystemMenuShown(const Surface& s) { return s.PixelAt(481, 300) == 0xF0E6B4; }
Point MenuButton(int i) { return {640, 34 + 16 + 20 + 48 * i}; }
bool PopupShown(const Surface& s) { return s.PixelAt(449, 300) == 0xF0E6B4 || s.PixelAt(449, 330) == 0xF0E6B4; }

}  // namespace

TEST_F(XGameTest, TheSampleMenusBacklogAndSavingWorkAndTheVisitCountSurvivesARestart) {
    BuildSampleGame().Write(Game());
    // Message boxes and dialogs are answered by the test aid (each is printed to stderr).
    ASSERT_TRUE(Start({"ORVELLA_TEST_ANSWERS=yes,yes,yes,yes,yes,yes,yes,yes,yes,yes"}));
    ASSERT_TRUE(WaitForPage(8000));
    const Surface first = win_->Shot("visit-1");
    // Right click: the system menu; right click again cancels it.
    win_->Click(640, 300, 3);
    ASSERT_TRUE(WaitForPicture(3000, SystemMenuShown)) << Err();
    ASSERT_TRUE(WaitForStill(3000));
    win_->Shot("system-menu");
    win_->Click(640, 20, 3);
    ASSERT_TRUE(WaitForPicture(3000, [](const Surface& s) { return !SystemMenuShown(s); }));
    ASSERT_TRUE(WaitForPage(3000)) << "the page did not wait again after the menu";
    // The page, then the menu of scenes; the wheel turned up opens the backlog over it (the
    // list is set aside), and a click goes back to the list.
    win_->Click(640, 300);
    ASSERT_TRUE(WaitForPicture(4000, PopupShown));
    win_->Move(640, 100);
    x_->Xdotool({"click", "4"});
    ASSERT_TRUE(WaitForPicture(3000, [](const Surface& s) { return !PopupShown(s); })) << "no backlog";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    win_->Shot("backlog");
    win_->Click(640, 100);
    ASSERT_TRUE(WaitForPicture(3000, PopupShown)) << "the list did not come back after the backlog";
    // Home presses the window's MENU button: the system menu; SAVE opens the save dialog.
    win_->Key("Home");
    ASSERT_TRUE(WaitForPicture(3000, SystemMenuShown)) << Err();
    ASSERT_TRUE(WaitForStill(3000));
    win_->Shot("menu-by-home");
    win_->Click(MenuButton(0).x, MenuButton(0).y);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Err().find("[dialog]") == std::string::npos && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (Err().find("[dialog]") == std::string::npos) win_->Shot("no-dialog");
    EXPECT_NE(Err().find("[dialog]"), std::string::npos) << Err();
    // The menu again (right click over the list), then a quick save writes its file.
    ASSERT_TRUE(WaitForPicture(3000, PopupShown)) << Err();
    ASSERT_TRUE(WaitForStill(3000));
    win_->Shot("after-save");
    win_->Click(640, 20, 3);
    ASSERT_TRUE(WaitForPicture(3000, SystemMenuShown)) << Err();
    ASSERT_TRUE(WaitForStill(3000));
    win_->Click(MenuButton(2).x, MenuButton(2).y);
    ASSERT_TRUE(WaitForPicture(3000, PopupShown)) << Err();
    EXPECT_FALSE(ReadWholeFile(Game() + "/Qsave00.dat").empty()) << Err();
    // QUIT, and the quit question answered yes.
    win_->Click(640, 20, 3);
    ASSERT_TRUE(WaitForPicture(3000, SystemMenuShown)) << Err();
    ASSERT_TRUE(WaitForStill(3000));
    win_->Click(MenuButton(8).x, MenuButton(8).y);
    ASSERT_TRUE(program_->Wait(8000)) << Err();
    EXPECT_EQ(program_->ExitCode(), 0) << Err();
    EXPECT_NE(Err().find("終了しますか？"), std::string::npos) << Err();

    // The second run counts the second visit: the first page differs only in its count.
    ASSERT_TRUE(Start({"ORVELLA_TEST_ANSWERS=yes", "ORVELLA_TEST_CLOSE_AFTER_MS=6000"}));
    ASSERT_TRUE(WaitForPage(8000));
    const Surface second = win_->Shot("visit-2");
    ASSERT_TRUE(program_->Wait(10000)) << Err();
    EXPECT_EQ(program_->ExitCode(), 0) << Err();
    EXPECT_EQ(VisitCount(), 2);
    // The second line of the first page tells the count ("2回目" where it said "1回目").
    const Rect count_line{60, 630, 800, 690};
    EXPECT_NE(PictureHash(Crop(second, count_line)), PictureHash(Crop(first, count_line)));
}
