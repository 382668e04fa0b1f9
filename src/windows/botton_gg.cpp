/*
 * Copies and resets a button's fields; a copy keeps the target's own drawn flag, while a reset
 * clears it.
 */
#include "windows/botton_gg.h"

void BottonGG::Assign(const BottonGG& other) {
    // Saved first, because the whole-object copy overwrites it.
    const int32_t keep_drawn = drawn;
    *this = other;
    drawn = keep_drawn;
}

void BottonGG::Reset() {
    slot = -1;
    rect = Rect{};
    for (Look& look : looks) {
        look.frames.clear();
        look.poses.clear();
    }
    value = -1;
    script = -1;
    state = kNormal;
    save_snapshot = 0;
    not_during_choice = 0;
    drawn = 0;
    enabled = 0;
    default_flag = 0;
    hover_sound = -1;
    index = -1;
    changed = 0;
    auto_visibility = 0;
}
