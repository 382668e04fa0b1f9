// A screen change captures both screens with the message window's text drawn again over
// the redrawn display list (after the slots are frozen, and after the commit), so a
// transition neither wipes the text away nor fades it out and in.
#include <gtest/gtest.h>

#include "windows/message_instructions_fixture.h"

namespace {

// True when some pixel of the picture's screen rectangle `r` is not black.
bool AnyLit(const CPicture& p, const Rect& r) {
    for (int32_t y = r.top; y < r.bottom; ++y) {
        const uint8_t* row = p.color.Data() + size_t(p.height - 1 - y) * size_t(p.width) * 3;
        for (int32_t x = r.left * 3; x < r.right * 3; ++x)
            if (row[x] != 0) return true;
    }
    return false;
}

TEST(TransitionMessage, BothScreensAreCapturedWithTheMessageText) {
    MessageGame g(
        "HoldPicture 0\n"
        "FillScreen 1\n"
        "ShowPicture 0 0 0 1\n"  // an entry (without a picture) for the clear to remove
        "ShowMessageWindow\n"
        "> あいうえお\n"
        "WaitClick\n"
        "ClearAllWithTransition 3\n"
        "Wait 100000\n");
    ASSERT_TRUE(g.UntilWait());
    g.Click();
    for (int i = 0; i < 20 && !g.Ex().TransitionRunning(); ++i) g.Pass();
    ASSERT_TRUE(g.Ex().TransitionRunning());
    const ScreenTransition& t = g.Ex().Draw().Transition();
    const Rect text_area{40, 320, 600, 460};
    EXPECT_TRUE(AnyLit(t.old_screen, text_area)) << "the text is drawn again after the slots froze";
    EXPECT_TRUE(AnyLit(t.new_screen, text_area)) << "the text is drawn again before the capture";
    EXPECT_FALSE(AnyLit(t.new_screen, Rect{0, 0, 640, 300})) << "the cleared list leaves black";
}

}  // namespace
