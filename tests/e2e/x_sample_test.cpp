// The sample game played through the real program on an X server of its own (Xvfb), with
// the mouse and keys of xdotool and screenshots at named points (written as
// TEST_OUTPUT_DIR/x-NAME.png). Skipped without the Qt program, Xvfb or xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "gamedata/golden_frames.h"
#include "gamedata/temp_dir.h"
#include "sample_game.h"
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
