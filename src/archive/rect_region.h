// RectRegion: a list of rectangles in the order they were added, with their bounding
// rectangle and a hit test (the clickable areas of windows and button sets).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry.h"

// The union of a and b (smaller left and top, larger right and bottom), then clipped to
// 0..w and 0..h.
Rect UnionClipRect(const Rect& a, const Rect& b, int32_t w, int32_t h);

class RectRegion {
public:
    static constexpr int32_t kBoundsLimit = 9999;

    // Grows the bounds (which always include the point 0, 0, clipped to 9999 x 9999)
    // and appends r.
    void Add(const Rect& r);
    // Empties the bounds and the list; the owner's values stay.
    void Clear();
    // The index of the first rectangle, in the order of adding, that contains the point
    // (right and bottom exclusive); -1 when none does or the point is outside the bounds.
    int32_t HitTest(Point point) const;

    const std::vector<Rect>& Rects() const { return rects_; }
    const Rect& Bounds() const { return bounds_; }

    // Three values that belong to the owner; zero at construction.
    int32_t owner_values[3] = {};

private:
    std::vector<Rect> rects_;
    Rect bounds_;
};
