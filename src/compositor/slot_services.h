// What the per-pass slot work and the slot changes need besides the compositor: where
// changed areas are queued, and the message window (its redraw, its first text-area
// rectangle and its transparency setting).
#pragma once

#include <cstdint>
#include <functional>

#include "archive/picture.h"
#include "platform/geometry.h"

class DirtyRectQueue;

struct SlotDrawServices {
    DirtyRectQueue* dirty = nullptr;
    std::function<void()> redraw_message;  // the message window redraws itself
    Rect text_area;                        // the message window's first text-area rectangle
    // The message window's transparency setting (0 to 255); -1: not known, pictures keep
    // their level.
    int32_t alpha = -1;
    bool transition_pending = false;       // a screen transition waits to step

    void RedrawMessage() const {
        if (redraw_message) redraw_message();
    }
    void SetAlpha(CPicture& picture) const {
        if (alpha >= 0) picture.alpha_level = uint8_t(alpha);
    }
};
