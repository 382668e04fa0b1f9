// Once a page has settled, a pass of the game loop allocates nothing: on a still page
// waiting for a click, on a page whose figure blinks (frames taken off and put on, the
// message over it drawn again), and while the message is being typed.
#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "waiting_page.h"

namespace {

// Allocations made by `passes` passes of 16 ms, after `warm_up` passes that let every
// buffer reach its size.
uint64_t AllocationsOver(BlinkingPage& page, int warm_up, int passes) {
    for (int i = 0; i < warm_up; ++i) page.Pass();
    const uint64_t before = AllocationCount();
    for (int i = 0; i < passes; ++i) page.Pass();
    return AllocationCount() - before;
}

}  // namespace

TEST(SteadyStateAllocation, AWaitingPageAllocatesNothingPerPass) {
    // The allocation counter counts: a sanity check of the harness itself.
    static int* volatile probe;
    const uint64_t before = AllocationCount();
    probe = new int(1);
    delete probe;
    ASSERT_EQ(AllocationCount() - before, 1u);

    BlinkingPage still(100, 100, false);
    still.ReachTheClickWait();
    EXPECT_EQ(AllocationsOver(still, 30, 200), 0u) << "still page";

    // The blinking figure lies under the message, so that the message is drawn again on
    // every frame change (18 or more in 200 passes).
    BlinkingPage blinking(40, 320, true, "いろはにほへとちりぬるを");
    blinking.ReachTheClickWait();
    const uint64_t draws = blinking.Ex().text_win.WholeMessageDraws();
    EXPECT_EQ(AllocationsOver(blinking, 30, 200), 0u) << "blinking page";
    EXPECT_GE(blinking.Ex().text_win.WholeMessageDraws() - draws, 18u);
}

TEST(SteadyStateAllocation, TypingAMessageAllocatesNothingPerPass) {
    // A line typed at the slow text speed (50 ms a character) while the figure blinks
    // beside it. Its characters repeat: a glyph is made once, when first drawn.
    BlinkingPage page(300, 100, true, "あいうえおあいうえおあいうえお", 0x8008);
    ASSERT_TRUE(page.app->StartUp());
    for (int i = 0; i < 400 && page.Ex().text_win.page.message.size() < 10; ++i) page.Pass();
    ASSERT_EQ(page.Ex().text_win.page.message.size(), 10u) << "the first five characters typed";
    const size_t typed = page.Ex().text_win.page.message.size();
    EXPECT_EQ(AllocationsOver(page, 0, 20), 0u);
    EXPECT_FALSE(page.Ex().text_win.page.wait_for_click);
    EXPECT_GT(page.Ex().text_win.page.message.size(), typed) << "the message was still being typed";
}
