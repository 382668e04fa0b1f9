// Playing an animation timeline: each frame repaints the whole screen from the
// background with the row for the time that has passed. Nothing goes on the display
// list; the game loop presents the whole frame after each call.
#include "archive/picture_cache.h"
#include "compositor/cdraw.h"

namespace {

constexpr int32_t kNoFrame = -1;
constexpr int32_t kBlankFrame = -9999;

}  // namespace

void CDraw::PlayTimelineRow(int32_t ms) {
    const AnimationTimelineRow* row = timeline_.Step(ms);
    // No new row: the screen keeps the last frame.
    if (!row || !slot_cache_ || !slot_source_) return;
    ClearScreenToBackground();
    for (size_t i = 0; i < row->EntryCount(); ++i) {
        // Entries naming no slot of the game are passed over.
        AnimationSlot* s = RealSlot(row->slot_indexes[i]);
        if (!s) continue;
        const int32_t x = row->positions[i].x, y = row->positions[i].y;
        const int32_t alpha = row->alphas[i], mode = row->blend_modes[i];
        auto draw_at = [&](int32_t number, int32_t px, int32_t py) {
            if (PicturePtr p = LoadSlotPicture(number, SlotPosition{px, py})) DrawPictureBlended(*p, alpha, mode);
        };
        if (row->animate[i] == 0) {
            const int32_t f = s->SelectFrame(row->frames[i]);
            s->CountPictureUse(f);
            s->frame_changed = 0;
            draw_at(f, x, y);
            continue;
        }
        s->SelectFrame(row->frames[i]);
        if (s->previous_playing == 0) {
            s->ReexpandFrames(random_);
            for (int32_t picture : s->play.frame_pictures) LoadSlotPicture(picture, SlotPosition{0, 0});
            s->previous_playing = 1;
        }
        draw_at(s->play.base_picture, x, y);
        for (int32_t j = 0; j < int32_t(s->play.rows.size()); ++j) {
            const AnimationDataFrame o = s->play.AdvanceSlotRow(*s, ms, random_, j);
            if (o.picture != kNoFrame && o.picture != kBlankFrame) draw_at(o.picture, x + o.x, y + o.y);
        }
    }
}
