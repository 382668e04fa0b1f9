// DirtyRectQueue: the screen areas changed since the last present, first in first out.
// Rectangles are in screen coordinates (top-down, right and bottom exclusive) and are
// kept as given: not merged, sorted, clipped or deduplicated. The presenter clips each
// one to the frame buffer when it copies it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/geometry.h"

class DirtyRectQueue {
public:
    // Appends (x, y, x + width, y + height) (sums limited to the int32 range).
    void QueueArea(int32_t x, int32_t y, int32_t width, int32_t height);
    void QueueRect(const Rect& r) { rects_.push_back(r); }

    bool Empty() const { return rects_.empty(); }
    size_t Size() const { return rects_.size(); }
    const Rect& Front() const { return rects_.front(); }
    void PopFront() { rects_.pop_front(); }
    // Takes the oldest rectangle; false when the queue is empty.
    bool TakeFront(Rect& out);
    void Clear() { rects_.clear(); }
    const std::deque<Rect>& Rects() const { return rects_; }

private:
    std::deque<Rect> rects_;
};
