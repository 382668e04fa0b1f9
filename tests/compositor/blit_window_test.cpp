// The clip computations of the blits on a 1280 x 720 screen.
#include <gtest/gtest.h>

#include "compositor/blit_window.h"

namespace {

// Builds an expected window. All nine arguments are int32_t, so a swapped pair compiles silently:
// the order is the two destination values, the two source starts, the two ends, then row start
// before column start. Destination values and src_offset count bytes; src_index and the source
// skip count pixels.
BlitWindow Window(int32_t dst_skip, int32_t dst_offset, int32_t src_offset, int32_t src_index,
                  int32_t col_end, int32_t row_end, int32_t row_start, int32_t col_start,
                  int32_t src_skip_pixels) {
    BlitWindow w;
    w.dst_row_skip = dst_skip;
    w.dst_offset = dst_offset;
    w.src_offset = src_offset;
    w.src_index = src_index;
    w.col_end = col_end;
    w.row_end = row_end;
    w.row_start = row_start;
    w.col_start = col_start;
    w.src_row_skip_pixels = src_skip_pixels;
    // Derived from the pixel count at 3 bytes per pixel, so the two skips cannot disagree in an
    // expected value.
    w.src_row_skip_bytes = src_skip_pixels * 3;
    return w;
}

}  // namespace

TEST(BlitWindow, WholePictureClip) {
    // Rows are stored bottom up. In the first case the picture covers screen rows 20 to 69, so its
    // lowest row is memory row 720 - 70 = 650, and the row skip is (1280 - 100) * 3 = 3540. Rows
    // cut at the bottom therefore move the source start, as in 30 * 100 * 3 = 9000, while rows cut
    // at the top only raise row_start.
    struct Case {
        const char* what;
        int32_t x, y, w, h;
        BlitWindow want;
    } cases[] = {
        {"inside", 10, 20, 100, 50, Window(3540, (1280 * 650 + 10) * 3, 0, 0, 100, 50, 0, 0, 0)},
        {"x = -10: columns 10..99 at 0..89", -10, 0, 100, 50,
         Window(3570, 1280 * 670 * 3, 30, 10, 100, 50, 0, 10, 10)},
        {"30 rows below the bottom: the upper rows, from memory row 30", 0, 700, 100, 50,
         Window(3540, 0, 9000, 3000, 100, 20, 0, 0, 0)},
        {"5 rows above the top", 0, -5, 100, 50, Window(3540, 1280 * 675 * 3, 0, 0, 100, 50, 5, 0, 0)},
        {"70 columns right of the edge", 1250, 0, 100, 50,
         Window(3750, (1280 * 670 + 1250) * 3, 0, 0, 30, 50, 0, 0, 70)},
        {"cut on all four sides", -2, -3, 1284, 726,
         Window(0, 0, 3 * 1284 * 3 + 6, 3 * 1284 + 2, 1282, 723, 3, 2, 4)},
        {"right of the screen", 1280, 0, 100, 50, BlitWindow{}},
        {"below the screen", 0, 720, 100, 50, BlitWindow{}},
        {"left of the screen", -100, 0, 100, 50, BlitWindow{}},
        {"above the screen", 0, -50, 100, 50, BlitWindow{}},
        {"far off, no overflow", INT32_MAX - 5, INT32_MIN + 5, 100, 50, BlitWindow{}},
        {"empty picture", 0, 0, 0, 50, BlitWindow{}},
    };
    for (const Case& c : cases) {
        const BlitWindow got = ComputeDrawClip(c.x, c.y, c.w, c.h, 1280, 720);
        EXPECT_EQ(got, c.want) << c.what;
        // An empty window has no row to add up; it is only compared with BlitWindow{}.
        if (!got.IsEmpty()) {
            // A row of the window always spans one screen row and one picture row.
            EXPECT_EQ(got.Columns() * 3 + got.dst_row_skip, 1280 * 3) << c.what;
            EXPECT_EQ(got.Columns() + got.src_row_skip_pixels, c.w) << c.what;
        }
    }
}

TEST(BlitWindow, DrawRectangleClipStaysInsidePictureAndScreen) {
    // In the first case the rectangle covers picture columns 10 to 49 and rows 10 to 29. Below it
    // lie 20 picture rows, so the source starts at pixel 20 * 100 + 10 = 2010, and the destination
    // at memory row 720 - 50 = 670.
    struct Case {
        const char* what;
        Rect r;
        int32_t x, y, w, h;
        BlitWindow want;
    } cases[] = {
        {"inside the picture", {20, 30, 60, 50}, 10, 20, 100, 50,
         Window(3720, (1280 * 670 + 20) * 3, 2010 * 3, 2010, 50, 30, 10, 10, 60)},
        {"partly off the picture: limited to it", {0, 0, 30, 30}, 10, 20, 100, 50,
         Window(3780, (1280 * 690 + 10) * 3, 4000 * 3, 4000, 20, 10, 0, 0, 80)},
        {"larger than the screen: the whole-picture clip", {-50, -50, 2000, 2000}, -10, -5, 100, 50,
         Window(3570, 1280 * 675 * 3, 30, 10, 100, 50, 5, 10, 10)},
        {"inverted", {60, 50, 20, 30}, 10, 20, 100, 50, BlitWindow{}},
        {"beside the picture", {200, 200, 300, 300}, 10, 20, 100, 50, BlitWindow{}},
        {"off the screen", {1300, 0, 1400, 10}, 1250, 0, 100, 50, BlitWindow{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeDrawClipRect(c.r, c.x, c.y, c.w, c.h, 1280, 720), c.want) << c.what;
    // The draw-rectangle clip of the whole picture is the whole-picture clip.
    const BlitWindow whole = ComputeDrawClip(-7, 690, 64, 40, 1280, 720);
    // The rectangle is the picture's own extent: -7 + 64 = 57 and 690 + 40 = 730. Cutting 7
    // columns on the left and 10 rows at the bottom makes both source offsets matter.
    const BlitWindow by_rect = ComputeDrawClipRect(Rect{-7, 690, 57, 730}, -7, 690, 64, 40, 1280, 720);
    EXPECT_EQ(by_rect.dst_offset, whole.dst_offset);
    EXPECT_EQ(by_rect.src_offset, whole.src_offset);
    EXPECT_EQ(by_rect.Rows(), whole.Rows());
    EXPECT_EQ(by_rect.Columns(), whole.Columns());
}

TEST(BlitWindow, RectangleHelpers) {
    // Right and bottom are exclusive, so touching rectangles share no pixel. The result is then
    // the all-zero rectangle, not a zero-width one at x = 10.
    struct Case {
        const char* what;
        Rect a, b, want;
    } cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}},
        {"touching edges", {0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}},
        {"disjoint", {0, 0, 10, 10}, {30, 30, 40, 40}, {0, 0, 0, 0}},
        {"inverted input", {10, 10, 0, 0}, {0, 0, 20, 20}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(IntersectClipRects(c.a, c.b), c.want) << c.what;

    Rect r{100, 100, 200, 200};
    // The four numbers are edges, not a size: the union is {-20, 100, 1400, 300}, which the screen
    // cuts to {0, 100, 1280, 300}.
    ExtendRectClipped(r, -20, 150, 1400, 300, 1280, 720);
    EXPECT_EQ(r, (Rect{0, 100, 1280, 300}));
    // The right edge would pass INT32_MAX by 8 and is held there instead of wrapping.
    EXPECT_EQ(PlacementRect(INT32_MAX - 1, 0, 10, 5), (Rect{INT32_MAX - 1, 0, INT32_MAX, 5}));
}
