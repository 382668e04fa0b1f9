/*
 * Reads a button set from its little-endian words, returns it to its resting state and finds the
 * button under a point. Parse runs through the definition once and stops where the data ends,
 * keeping what it has read. Each whole button adds one entry to the button list and one rectangle,
 * in step, so both share an index. Hit tests use the rectangles, or the pixels of a colour-index
 * picture when the set names one; the executive loads that picture when it shows the set, and both
 * resets drop it. Saving covers just the result variable and the set's own number.
 */
#include "windows/clickable_map.h"

#include <algorithm>

#include "archive/le_bytes.h"

namespace {

// A count followed by that many words appended to `out`; false when the data ended.
bool ReadWordList(LeReader& r, std::vector<int32_t>& out) {
    int32_t n = 0;
    if (!r.Int(n)) return false;
    for (int32_t i = 0; i < n; ++i) {
        int32_t v = 0;
        if (!r.Int(v)) return false;
        out.push_back(v);
    }
    return true;
}

// A state group: a count, then that many (frame index, pose) pairs.
bool ReadLook(LeReader& r, BottonGG::Look& look) {
    int32_t k = 0;
    if (!r.Int(k)) return false;
    for (int32_t i = 0; i < k; ++i) {
        int32_t frame = 0, pose = 0;
        if (!r.Int(frame) || !r.Int(pose)) return false;
        look.frames.push_back(frame);
        look.poses.push_back(pose);
    }
    return true;
}

}  // namespace

void GGClickableMap::Reset() {
    base_slot = -1;
    buttons.clear();
    bounds = Rect{};
    button_rects.Clear();
    reserved = -1;
    own_index = -1;
    result_variable = -1;
    last_index = -1;
    transition = 0;
    redraw_request = 1;
    held_button = -1;
    frozen = 0;
    cancel_value = -1;
    wheel_away_value = -1;
    wheel_toward_value = -1;
    extra_slots.clear();
    window_set = 0;
    colour_picture_number = -1;
    colour_picture.reset();
    window_alpha = 0;
}

void GGClickableMap::Parse(const uint8_t* data, size_t size) {
    LeReader r(data, size);
    if (!r.Int(base_slot)) return;
    if (!ReadWordList(r, idle_slots) || !ReadWordList(r, idle_frames) || !ReadWordList(r, idle_poses)) return;
    int32_t count = 0;
    if (!r.Int(count)) return;
    for (int32_t i = 0; i < count; ++i) {
        auto b = std::make_unique<BottonGG>();
        // Taken before the push, so it equals the button's place in the list; a record cut short
        // ends the parse and leaves no gap in the numbering.
        b->index = int32_t(buttons.size());
        // The button is kept only when its record is whole.
        bool whole = r.Int(b->slot) && r.Int(b->rect.top) && r.Int(b->rect.left) && r.Int(b->rect.bottom) &&
                     r.Int(b->rect.right);
        // Once one read fails, the && skips every later look, so the reader is not asked for more.
        for (BottonGG::Look& look : b->looks) whole = whole && ReadLook(r, look);
        whole = whole && r.Int(b->value) && r.Int(b->script) && r.Int(b->save_snapshot) &&
                r.Int(b->not_during_choice) && r.Int(b->default_flag) && r.Int(b->hover_sound) &&
                r.Int(b->auto_visibility);
        if (!whole) return;
        if (b->default_flag == 1) {
            b->state = BottonGG::kPressed;
            held_button = b->index;
        }
        button_rects.Add(b->rect);
        buttons.push_back(std::move(b));
    }
    if (!ReadWordList(r, extra_slots)) return;
    if (r.Int(cancel_value) && r.Int(wheel_away_value) && r.Int(wheel_toward_value))
        r.Int(colour_picture_number);
}

void GGClickableMap::ResetButtons() {
    for (auto& b : buttons) {
        b->enabled = 0;
        b->state = b->default_flag == 1 ? BottonGG::kPressed : BottonGG::kNormal;
        // Without a default button, held_button keeps its earlier value.
        if (b->default_flag == 1) held_button = b->index;
    }
    colour_picture.reset();
    transition = 0;
}

int32_t GGClickableMap::HitTestColourMap(int32_t x, int32_t y, bool enabled_only) const {
    // Rows count from 1 at the top. In a picture 640 wide and 480 high, (5, 1) reads byte 479 *
    // 640 + 5 = 306565 and (5, 480) reads byte 5.
    if (y < 1) return -1;
    const CPicture* p = colour_picture.get();
    // Points outside the picture hit nothing.
    if (!p || x < 0 || x >= p->width || y > p->height) return -1;
    // One index byte per pixel, rows stored bottom-up.
    const int64_t at = int64_t(p->height - y) * p->width + x;
    if (!p->color.Data() || at >= int64_t(std::min(p->color_size, p->color.Size()))) return -1;
    const int32_t k = p->color.Data()[size_t(at)];
    for (const auto& b : buttons) {
        if (enabled_only && b->enabled != 1) continue;
        // In a colour-map set rect.top is the pixel value that marks the button, not a coordinate.
        // If two buttons share a value, the first one that passes the filter wins.
        if (b->rect.top == k) return b->index;
    }
    return -1;
}

int32_t GGClickableMap::HitTest(int32_t x, int32_t y, bool enabled_only) const {
    if (UsesColourMap()) return HitTestColourMap(x, y, enabled_only);
    return button_rects.HitTest(Point{x, y});
}

void GGClickableMap::SaveState() {
    ResetState();
    WriteInt(result_variable);
    WriteInt(own_index);
}

void GGClickableMap::LoadState() {
    ReadInt(result_variable);
    ReadInt(own_index);
}
