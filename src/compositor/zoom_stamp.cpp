#include "compositor/zoom_stamp.h"

#include <cmath>

namespace {

constexpr int32_t kTaken = -9999;

}  // namespace

bool ScriptedZoomStamp::LayOutStamps(int32_t w, int32_t h, int32_t overlap, int32_t screen_w,
                                     int32_t screen_h) {
    stamp_positions.clear();
    stamp_groups.clear();
    stamp_count = 0;
    stamp_column_step = 0;
    stamp_row_step = 0;
    // The steps between stamps; in 64 bits, as the overlap comes from the script.
    const int64_t step_w = int64_t(w) - overlap, step_h = int64_t(h) - overlap;
    if (w <= 0 || h <= 0 || step_w <= 0 || step_h <= 0 || screen_w <= 0 || screen_h <= 0) return false;
    int64_t cols = screen_w / step_w, rows = screen_h / step_h;
    if (cols <= 0 || rows <= 0) return false;
    stamp_column_step = int32_t(screen_w / cols);
    stamp_row_step = int32_t(screen_h / rows);

    // What the picture leaves over is spread across the old count, and one more stamp
    // covers it.
    const int32_t rx = screen_w % w, ry = screen_h % h;
    double fx = rx, fy = ry;
    if (rx != 0) {
        fx = double(rx) / double(cols);
        ++cols;
    }
    if (ry != 0) {
        fy = double(ry) / double(rows);
        ++rows;
    }
    // The grid is at most (screen_w + 1) x (screen_h + 1) cells.
    stamp_count = int32_t(cols * rows);

    std::vector<Point> grid(static_cast<size_t>(stamp_count));
    for (int64_t i = 0; i < rows; ++i)
        for (int64_t j = 0; j < cols; ++j) {
            const double x = double(screen_w) - double(j) * stamp_column_step - w + double(j) * fx;
            const double y = double(i) * stamp_row_step - double(i) * fy;
            grid[size_t(i * cols + j)] = Point{int32_t(std::trunc(x)), int32_t(std::trunc(y))};
        }

    // Group t starts at cell t - 1 and walks t cells, cols - 1 apart: one diagonal of the
    // grid from the top-right corner down to the left.
    stamp_positions.reserve(size_t(stamp_count));
    const int64_t last_group = (rows - 1) * cols - 1;
    for (int64_t t = 1; t <= last_group; ++t) {
        int32_t counted = 0;
        for (int64_t k = 0; k < t; ++k) {
            const int64_t index = t - 1 + k * (cols - 1);
            // The walk only moves forward (or stays, with one column).
            if (index >= stamp_count || (k > 0 && cols == 1)) break;
            Point& cell = grid[size_t(index)];
            if (cell.x == kTaken) continue;
            stamp_positions.push_back(cell);
            cell = Point{kTaken, kTaken};
            ++counted;
        }
        if (counted > 0) stamp_groups.push_back(counted);
    }
    return true;
}
