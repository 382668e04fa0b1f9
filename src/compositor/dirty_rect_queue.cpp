#include "compositor/dirty_rect_queue.h"

#include "compositor/blit_window.h"

void DirtyRectQueue::QueueArea(int32_t x, int32_t y, int32_t width, int32_t height) {
    rects_.push_back(PlacementRect(x, y, width, height));
}

bool DirtyRectQueue::TakeFront(Rect& out) {
    if (rects_.empty()) return false;
    out = rects_.front();
    rects_.pop_front();
    return true;
}
