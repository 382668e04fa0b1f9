/*
 * Keeps rectangles in insertion order, with a running bounding box that lets HitTest reject
 * distant points before it scans the list.
 */
#include "archive/rect_region.h"

#include <algorithm>

Rect UnionClipRect(const Rect& a, const Rect& b, int32_t w, int32_t h) {
    Rect r{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
           std::max(a.bottom, b.bottom)};
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, w);
    r.bottom = std::min(r.bottom, h);
    return r;
}

void RectRegion::Add(const Rect& r) {
    // Bounds start at zero, so adding (10, 10, 20, 20) gives (0, 0, 20, 20). Parts at negative
    // coordinates are clipped off and cannot be hit.
    bounds_ = UnionClipRect(bounds_, r, kBoundsLimit, kBoundsLimit);
    rects_.push_back(r);
}

void RectRegion::Clear() {
    bounds_ = Rect{};
    rects_.clear();
}

int32_t RectRegion::HitTest(Point point) const {
    if (!bounds_.Contains(point.x, point.y)) return -1;
    for (size_t i = 0; i < rects_.size(); ++i) {
        if (rects_[i].Contains(point.x, point.y)) return static_cast<int32_t>(i);
    }
    return -1;
}
