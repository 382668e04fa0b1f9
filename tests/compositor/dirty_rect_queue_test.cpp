#include <gtest/gtest.h>

#include <vector>

#include "compositor/dirty_rect_queue.h"

// Rectangles come out in the order they went in, as given: empty ones and repeats too.
TEST(DirtyRectQueue, FirstInFirstOutUnchanged) {
    DirtyRectQueue q;
    q.QueueArea(10, 20, 0, 5);
    q.QueueRect(Rect{-5, -5, 2000, 3});
    q.QueueRect(Rect{-5, -5, 2000, 3});
    q.QueueArea(INT32_MAX - 1, 0, 10, 10);
    const Rect want[] = {{10, 20, 10, 25}, {-5, -5, 2000, 3}, {-5, -5, 2000, 3}, {INT32_MAX - 1, 0, INT32_MAX, 10}};
    for (const Rect& w : want) {
        Rect r;
        ASSERT_TRUE(q.TakeFront(r));
        EXPECT_EQ(r, w);
    }
    Rect r;
    EXPECT_FALSE(q.TakeFront(r));
    EXPECT_TRUE(q.Empty());
}

// Once per pass the presenter coalesces: repeats become one, overlapping areas their
// bounding box (also when the box then meets an earlier area), reversed edges are put in
// order and empty areas dropped; areas that only touch stay apart, in first-seen order.
TEST(DirtyRectQueue, CoalesceMergesRepeatsAndOverlapsOnly) {
    DirtyRectQueue q;
    q.QueueRect({0, 0, 10, 10});
    q.QueueRect({100, 0, 110, 10});
    q.QueueRect({0, 0, 10, 10});     // repeat
    q.QueueRect({5, 5, 20, 20});     // overlaps the first
    q.QueueRect({200, 0, 210, 10});
    q.QueueRect({210, 0, 220, 10});  // touches the one before only
    q.QueueRect({40, 40, 40, 60});   // empty
    q.QueueRect({115, 30, 95, 5});   // reversed; overlaps the second
    q.QueueRect({18, 18, 102, 22});  // joins the first box with the second
    q.Coalesce();
    std::vector<Rect> got(q.Rects().begin(), q.Rects().end());
    EXPECT_EQ(got, (std::vector<Rect>{{0, 0, 115, 30}, {200, 0, 210, 10}, {210, 0, 220, 10}}));
    // Taking empties the queue; a second coalesce of nothing is nothing.
    Rect r;
    while (q.TakeFront(r)) {
    }
    q.Coalesce();
    EXPECT_TRUE(q.Empty());
}
