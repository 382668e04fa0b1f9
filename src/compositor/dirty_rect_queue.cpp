#include "compositor/dirty_rect_queue.h"

#include <algorithm>
#include <utility>

#include "compositor/blit_window.h"

namespace {

Rect Ordered(Rect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

bool Overlap(const Rect& a, const Rect& b) { return !a.Intersect(b).IsEmpty(); }

Rect Bounds(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace

void DirtyRectQueue::QueueArea(int32_t x, int32_t y, int32_t width, int32_t height) {
    rects_.push_back(PlacementRect(x, y, width, height));
}

void DirtyRectQueue::PopFront() {
    if (++head_ >= rects_.size()) Clear();
}

bool DirtyRectQueue::TakeFront(Rect& out) {
    if (Empty()) return false;
    out = rects_[head_];
    PopFront();
    return true;
}

void DirtyRectQueue::Coalesce() {
    // Compact the live rectangles to the front, ordered and non-empty.
    size_t n = 0;
    for (size_t i = head_; i < rects_.size(); ++i) {
        const Rect r = Ordered(rects_[i]);
        if (!r.IsEmpty()) rects_[n++] = r;
    }
    // Each rectangle absorbs every later one it overlaps; a grown rectangle may now
    // overlap an earlier one, so the sweep repeats until nothing merges.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = i + 1; j < n;) {
                if (Overlap(rects_[i], rects_[j])) {
                    rects_[i] = Bounds(rects_[i], rects_[j]);
                    std::move(rects_.begin() + ptrdiff_t(j) + 1, rects_.begin() + ptrdiff_t(n),
                              rects_.begin() + ptrdiff_t(j));
                    --n;
                    merged = true;
                } else {
                    ++j;
                }
            }
        }
    }
    rects_.resize(n);
    head_ = 0;
}
