#include <gtest/gtest.h>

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
