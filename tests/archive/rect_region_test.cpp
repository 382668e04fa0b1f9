/*
 * Checks a region built by adding rectangles: its bounding box, which reaches back to the origin
 * and is cut at 9999, and its hit test, which answers with an index in order of adding, or -1. The
 * last test covers UnionClipRect, a free function that needs no region.
 */
#include "archive/rect_region.h"

#include <gtest/gtest.h>

TEST(RectRegionTest, BoundsIncludeTheOriginAndAreClippedTo9999) {
    struct Case {
        Rect added;
        Rect bounds;
    };
    const Case cases[] = {
        {{100, 100, 200, 200}, {0, 0, 200, 200}},
        {{-10, -10, 20000, 20000}, {0, 0, 9999, 9999}},
        {{-50, 30, -20, 40}, {0, 0, 0, 40}},
    };
    for (const Case& c : cases) {
        RectRegion region;
        region.Add(c.added);
        EXPECT_EQ(region.Bounds(), c.bounds);
    }
}

TEST(RectRegionTest, HitTestAnswersTheFirstRectangleAddedRightAndBottomExclusive) {
    RectRegion region;
    region.Add({10, 10, 50, 50});
    region.Add({30, 30, 80, 80});
    region.Add({-40, -40, -10, -10});  // outside the bounds' clip: never hit
    EXPECT_EQ(region.Bounds(), (Rect{0, 0, 80, 80}));
    struct Case {
        Point p;
        int32_t index;
    };
    // {40, 40} lies in both rectangles and gives 0; {50, 40} is on the first one's excluded right
    // edge, so it falls through to 1. {5, 5} is inside the bounds but in no rectangle.
    const Case cases[] = {
        {{10, 10}, 0}, {{40, 40}, 0}, {{49, 49}, 0}, {{50, 40}, 1}, {{79, 79}, 1},
        {{80, 79}, -1}, {{79, 80}, -1}, {{5, 5}, -1}, {{-20, -20}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(region.HitTest(c.p), c.index) << c.p.x << "," << c.p.y;
    }
    region.Clear();
    EXPECT_EQ(region.HitTest({40, 40}), -1);
    EXPECT_TRUE(region.Rects().empty());
    EXPECT_EQ(region.Bounds(), Rect{});
}

TEST(RectRegionTest, UnionClipRectTakesTheUnionThenClips) {
    // The union is {5, 20, 100, 40}; the limits then cut right to 50 and bottom to 38.
    EXPECT_EQ(UnionClipRect({10, 20, 30, 40}, {5, 25, 100, 35}, 50, 38), (Rect{10 - 5, 20, 50, 38}));
    EXPECT_EQ(UnionClipRect({-5, -5, 10, 10}, {0, 0, 0, 0}, 640, 480), (Rect{0, 0, 10, 10}));
}
