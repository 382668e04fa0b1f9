// DirtyRectQueue: the screen areas changed since the last present, first in first out.
// Rectangles are in screen coordinates (top-down, right and bottom exclusive) and are
// kept as given: not merged, sorted, clipped or deduplicated, until the presenter
// coalesces them once per pass (Coalesce) and clips each one to the frame buffer when it
// copies it. The storage keeps its capacity, so queueing and taking allocate nothing
// once the queue has held its largest pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/geometry.h"

class DirtyRectQueue {
public:
    // Appends (x, y, x + width, y + height) (sums limited to the int32 range).
    void QueueArea(int32_t x, int32_t y, int32_t width, int32_t height);
    void QueueRect(const Rect& r) { rects_.push_back(r); }

    bool Empty() const { return head_ == rects_.size(); }
    size_t Size() const { return rects_.size() - head_; }
    const Rect& Front() const { return rects_[head_]; }
    void PopFront();
    // Takes the oldest rectangle; false when the queue is empty.
    bool TakeFront(Rect& out);
    void Clear() {
        rects_.clear();
        head_ = 0;
    }
    std::span<const Rect> Rects() const { return {rects_.data() + head_, rects_.size() - head_}; }

    // Makes the queued areas a set of disjoint-enough rectangles for one present:
    // reversed edges are put in order, empty rectangles dropped, repeats merged, and
    // rectangles that overlap replaced by their bounding box (until none overlap). The
    // order of first appearance is kept.
    void Coalesce();

private:
    std::vector<Rect> rects_;
    size_t head_ = 0;  // rects_[0, head_) are taken
};
