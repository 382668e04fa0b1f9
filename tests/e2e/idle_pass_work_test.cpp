// A page that waits for a click does work only when something on it changes: a blinking
// figure redraws, queues and presents its area once when a frame starts and not at all
// while the frame is held, and the message over it is drawn again only then.
#include <gtest/gtest.h>

#include <vector>

#include "waiting_page.h"

namespace {

// About two seconds of passes after the click wait, with the figure's grey at (x, y) of
// the window after each.
std::vector<PassWork> WaitTwoSeconds(BlinkingPage& page, int32_t x, int32_t y) {
    std::vector<PassWork> work;
    for (int i = 0; i < 125; ++i) {
        work.push_back(page.Pass());
        work.back().shown = page.window.ClientImage().PixelAt(x, y) & 0xFF;
    }
    return work;
}

}  // namespace

TEST(IdlePassWork, AHeldFrameCostsNothingAndAFrameChangeIsOnePresent) {
    BlinkingPage page(100, 100);  // far from the message
    page.ReachTheClickWait();
    const std::vector<PassWork> work = WaitTwoSeconds(page, 110, 110);
    std::vector<uint32_t> shown_after_change;
    for (size_t i = 0; i < work.size(); ++i) {
        const PassWork& w = work[i];
        if (w.Idle()) {
            if (i > 0) {
                EXPECT_EQ(w.shown, work[i - 1].shown) << "pass " << i;
            }
            continue;
        }
        // The old frame off and the new one on, both over the same area: at most two
        // redraws, one present, the message left alone.
        EXPECT_LE(w.redraws, 2u) << "pass " << i;
        EXPECT_EQ(w.presents, 1u) << "pass " << i;
        EXPECT_EQ(w.message_draws, 0u) << "pass " << i;
        shown_after_change.push_back(w.shown);
    }
    // A frame lasts 100 ms: a pass is 17 ms (16 and the waiting executive's 1 ms nap) and
    // the record's time starts at -1, so the frame changes on every sixth pass.
    ASSERT_GE(shown_after_change.size(), 20u);
    EXPECT_LE(shown_after_change.size(), 21u);
    // The window shows the two frames in turn.
    for (size_t k = 1; k < shown_after_change.size(); ++k) {
        EXPECT_NE(shown_after_change[k], shown_after_change[k - 1]);
        EXPECT_TRUE(shown_after_change[k] == 60 || shown_after_change[k] == 90) << shown_after_change[k];
    }
}

TEST(IdlePassWork, TheMessageOverAChangingFrameIsDrawnOnlyWhenTheFrameChanges) {
    BlinkingPage page(40, 320);  // under the first characters of the message
    page.ReachTheClickWait();
    const std::vector<PassWork> work = WaitTwoSeconds(page, 41, 321);
    int changes = 0;
    for (size_t i = 0; i < work.size(); ++i) {
        const PassWork& w = work[i];
        if (w.Idle()) continue;
        ++changes;
        EXPECT_EQ(w.message_draws, 1u) << "pass " << i;
        EXPECT_EQ(w.presents, 1u) << "pass " << i;
    }
    EXPECT_GE(changes, 20);
    EXPECT_LE(changes, 21);
}

// The loop may sleep as long as the executive says: on the still page until a message
// comes (the bound of a second; timer 1 wakes it sooner), on the blinking page until the
// held frame ends, so that every pass the loop makes there shows the next frame.
TEST(IdlePassWork, TheIdleWaitEndsWhenTheHeldFrameDoes) {
    BlinkingPage page(100, 100);
    page.ReachTheClickWait();
    std::vector<uint32_t> shown;
    for (int i = 0; i < 10; ++i) {
        const int32_t idle = page.Ex().NextPassMilliseconds();
        ASSERT_GT(idle, 0);
        ASSERT_LE(idle, 101);
        if (i > 0) {
            EXPECT_GE(idle, 99);  // a whole frame from its start (the 1 ms nap aside)
        }
        const PassWork w = page.Pass(uint32_t(idle));
        EXPECT_EQ(w.presents, 1u) << "pass " << i << " after " << idle << " ms";
        shown.push_back(page.window.ClientImage().PixelAt(110, 110) & 0xFF);
    }
    for (size_t k = 1; k < shown.size(); ++k) EXPECT_NE(shown[k], shown[k - 1]);

    // The page without the figure: nothing is due before a message.
    BlinkingPage still(100, 100, false);
    still.ReachTheClickWait();
    EXPECT_EQ(still.Ex().NextPassMilliseconds(), 1000);
}

// While the script runs instructions (one a pass) the next pass is due at once; while a
// transition steps, at the next display refresh; while a line is typed at the slow text
// speed, when the next character is due, and the pass at that time types it.
TEST(IdlePassWork, ARunningScriptPassesAtOnceAndTypingWhenTheNextCharacterIsDue) {
    BlinkingPage page(100, 100, true, "あいうえおかきくけこ", 0x8008);
    ASSERT_TRUE(page.app->StartUp());
    EXPECT_EQ(page.Ex().NextPassMilliseconds(), MainExecutive::kPassAtOnce);
    bool saw_refresh = false;
    for (int i = 0; i < 200 && page.Ex().text_win.page.message.size() < 4; ++i) {
        const int32_t due = page.Ex().NextPassMilliseconds();
        saw_refresh = saw_refresh || due == MainExecutive::kPassAtNextRefresh;
        page.Pass(16);
    }
    EXPECT_TRUE(saw_refresh) << "the slot's transition stepped once a refresh";
    int typed = 0;
    for (int i = 0; i < 40; ++i) {
        const int32_t due = page.Ex().NextPassMilliseconds();
        if (due == MainExecutive::kPassAtOnce) break;  // the line is typed: the script goes on
        ASSERT_GT(due, 0) << "typing";
        ASSERT_LE(due, 50);
        const size_t before = page.Ex().text_win.page.message.size();
        // A pass a millisecond early types nothing (the waiting executive's nap aside,
        // none is taken while typing).
        if (due > 1) {
            page.Pass(uint32_t(due - 1));
            ASSERT_EQ(page.Ex().text_win.page.message.size(), before) << "early";
            page.Pass(1);
        } else {
            page.Pass(uint32_t(due));
        }
        if (page.Ex().text_win.page.message.size() > before) ++typed;
        ASSERT_GT(page.Ex().text_win.page.message.size(), before) << "the character came when due";
    }
    EXPECT_GE(typed, 5);
    EXPECT_EQ(page.Ex().text_win.page.message.size(), 2u * 10 + 2) << "the whole line typed, with its line end";
}
