#include "windows/clickable_map.h"

#include <algorithm>

namespace {

// Little-endian int32 words of a definition; a word is taken only when all four of its
// bytes are present.
class WordReader {
public:
    WordReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
    bool Next(int32_t& v) {
        if (size_ - pos_ < 4) return false;
        const uint8_t* p = data_ + pos_;
        v = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        pos_ += 4;
        return true;
    }
    // A count followed by that many words appended to `out`; false when the data ended.
    bool List(std::vector<int32_t>& out) {
        int32_t n = 0;
        if (!Next(n)) return false;
        for (int32_t i = 0; i < n; ++i) {
            int32_t v = 0;
            if (!Next(v)) return false;
            out.push_back(v);
        }
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// A state group: a count, then that many (frame index, pose) pairs.
bool ReadLook(WordReader& r, BottonGG::Look& look) {
    int32_t k = 0;
    if (!r.Next(k)) return false;
    for (int32_t i = 0; i < k; ++i) {
        int32_t frame = 0, pose = 0;
        if (!r.Next(frame) || !r.Next(pose)) return false;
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
    WordReader r(data, size);
    if (!r.Next(base_slot)) return;
    if (!r.List(idle_slots) || !r.List(idle_frames) || !r.List(idle_poses)) return;
    int32_t count = 0;
    if (!r.Next(count)) return;
    for (int32_t i = 0; i < count; ++i) {
        auto b = std::make_unique<BottonGG>();
        b->index = int32_t(buttons.size());
        // The button is kept only when its record is whole.
        bool whole = r.Next(b->slot) && r.Next(b->rect.top) && r.Next(b->rect.left) && r.Next(b->rect.bottom) &&
                     r.Next(b->rect.right);
        for (BottonGG::Look& look : b->looks) whole = whole && ReadLook(r, look);
        whole = whole && r.Next(b->value) && r.Next(b->script) && r.Next(b->save_snapshot) &&
                r.Next(b->not_during_choice) && r.Next(b->default_flag) && r.Next(b->hover_sound) &&
                r.Next(b->auto_visibility);
        if (!whole) return;
        if (b->default_flag == 1) {
            b->state = BottonGG::kPressed;
            held_button = b->index;
        }
        button_rects.Add(b->rect);
        buttons.push_back(std::move(b));
    }
    if (!r.List(extra_slots)) return;
    if (r.Next(cancel_value) && r.Next(wheel_away_value) && r.Next(wheel_toward_value))
        r.Next(colour_picture_number);
}

void GGClickableMap::ResetButtons() {
    for (auto& b : buttons) {
        b->enabled = 0;
        b->state = b->default_flag == 1 ? BottonGG::kPressed : BottonGG::kNormal;
        if (b->default_flag == 1) held_button = b->index;
    }
    colour_picture.reset();
    transition = 0;
}

int32_t GGClickableMap::HitTestColourMap(int32_t x, int32_t y, bool enabled_only) const {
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
