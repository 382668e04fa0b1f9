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
