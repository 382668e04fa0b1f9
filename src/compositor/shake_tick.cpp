// The shake of animation slots: every period the slot's entry moves by one step of its
// kind's phase table, so that it returns exactly to its place at the end of each cycle.
#include <algorithm>
#include <climits>

#include "compositor/cdraw.h"
#include "compositor/dirty_rect_queue.h"
#include "compositor/slot_services.h"

namespace {

struct ShakeStep {
    int32_t dx, dy, next;
};

// Rows by phase for kinds 1 (horizontal), 2 (vertical) and 3 (circular); a = 1.
constexpr ShakeStep kHorizontal[] = {{1, 0, 1}, {-1, 0, 0}};
constexpr ShakeStep kVertical[] = {{0, 1, 1}, {0, -1, 0}};
constexpr ShakeStep kCircular[] = {{0, 1, 1}, {1, -1, 2}, {-1, -1, 3}, {-1, 1, 4}, {1, 0, 0}};

int32_t Offset(int32_t v, int32_t unit, int32_t a) { return int32_t(uint32_t(v) + uint32_t(unit) * uint32_t(a)); }

}  // namespace

int32_t CDraw::TickSpriteShake(const SlotDrawServices& services, int32_t elapsed) {
    int32_t result = 0;
    bool overlap = false;
    for (int32_t layer = 0; layer < layers_; ++layer) {
        const bool hidden = IsLayerHidden(layer) != 0;
        auto [it, end] = display_list_.equal_range(layer);
        for (; it != end; ++it) {
            DisplayEntry& e = it->second;
            AnimationSlot* s = RealSlot(e.slot);
            if (!s || s->shake_kind == -1) continue;
            result = 1;
            if (hidden) continue;
            s->shake_elapsed = int32_t(std::min<int64_t>(int64_t(s->shake_elapsed) + elapsed, INT32_MAX));
            if (s->shake_elapsed < s->shake_period) continue;
            s->shake_elapsed = 0;
            const ShakeStep* table = nullptr;
            int32_t phases = 0;
            switch (s->shake_kind) {
            case 1: table = kHorizontal, phases = 2; break;
            case 2: table = kVertical, phases = 2; break;
            case 3: table = kCircular, phases = 5; break;
            default: break;
            }
            if (!table) continue;
            if (s->shake_phase < 0 || s->shake_phase >= phases) s->shake_phase = 0;
            const ShakeStep& step = table[s->shake_phase];
            if (!e.picture) {
                e.x = Offset(e.x, step.dx, s->shake_amplitude);
                e.y = Offset(e.y, step.dy, s->shake_amplitude);
                s->shake_phase = step.next;
                continue;
            }
            // The old and the new place are repainted together, so nothing of the old
            // place stays on screen.
            Rect area = PlacementRect(e.x, e.y, e.picture->width, e.picture->height);
            e.x = Offset(e.x, step.dx, s->shake_amplitude);
            e.y = Offset(e.y, step.dy, s->shake_amplitude);
            s->shake_phase = step.next;
            const Rect moved = PlacementRect(e.x, e.y, e.picture->width, e.picture->height);
            ExtendRectClipped(area, moved.left, moved.top, moved.right, moved.bottom, width_, height_);
            e.PositionPicture();
            RedrawRect(area);
            if (services.dirty) services.dirty->QueueRect(area);
            if (!::IntersectClipRects(moved, services.text_area).IsEmpty()) overlap = true;
        }
    }
    if (overlap) services.RedrawMessage();
    return result;
}
