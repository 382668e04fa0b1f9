// The per-pass play of the animation slots' frame programs, the removal of a playing
// slot's frame overlays, and the freezing of every animated slot before a whole-screen
// capture.
#include <algorithm>

#include "archive/picture_cache.h"
#include "compositor/cdraw.h"
#include "compositor/dirty_rect_queue.h"
#include "compositor/slot_services.h"

namespace {

bool Overlaps(const Rect& a, const Rect& b) { return !::IntersectClipRects(a, b).IsEmpty(); }

// Both -1 and -9999 stand for no picture, so a record holding either one removes the old frame and
// puts nothing in its place.
bool IsShownPicture(int32_t picture) { return picture != -1 && picture != -9999; }

}  // namespace

// Every condition must hold, including loaded pixels and the committed state. An entry still
// waiting to be added does not count as shown.
bool CDraw::FrameShownAt(int32_t layer, int32_t slot, int32_t picture, int32_t x, int32_t y) const {
    for (auto [it, end] = display_list_.equal_range(layer); it != end; ++it) {
        const DisplayEntry& e = it->second;
        if (e.slot == slot && e.number == picture && e.x == x && e.y == y && e.picture && e.visible == 1 &&
            e.state == DisplayEntry::kCommitted)
            return true;
    }
    return false;
}

// Gives null without a cache or a source. The result is whatever the cache holds after loading, so
// callers test it before use.
PicturePtr CDraw::LoadSlotPicture(int32_t number, SlotPosition at) {
    if (!slot_cache_ || !slot_source_) return nullptr;
    slot_cache_->LoadPicture(number, at.x, at.y, *slot_source_);
    return slot_cache_->GetCachedPicture(number);
}

int32_t CDraw::TickAnimations(const SlotDrawServices& services, int32_t elapsed) {
    bool overlap = false;
    int32_t result = 0;
    // Every slot steps at most once a pass, even when its entry moves to a later layer.
    thread_local std::vector<AnimationSlot*> stepped;  // keeps its capacity between passes
    stepped.clear();
    // Queues the place of a picture for presenting and notes whether it touches the message text,
    // so that the text is redrawn once after all layers.
    auto queue = [&](const CPicture& p) {
        const Rect r = PlacementRect(p.x, p.y, p.width, p.height);
        if (services.dirty) services.dirty->QueueRect(r);
        if (Overlaps(r, services.text_area)) overlap = true;
    };
    // The playing slots of a layer are taken in the layer's order first: showing a frame
    // moves a slot's entry to the end of its layer, and the walk must still reach every
    // slot once.
    thread_local std::vector<int32_t> layer_slots;
    for (int32_t layer = 0; layer < layers_; ++layer) {
        const bool hidden = IsLayerHidden(layer) != 0;
        layer_slots.clear();
        for (auto [it, end] = display_list_.equal_range(layer); it != end; ++it) {
            AnimationSlot* s = RealSlot(it->second.slot);
            if (!s || s->playing != 1) continue;
            // A playing slot on a hidden layer still counts for the result, but its program does
            // not advance.
            result = 1;
            if (!hidden && std::find(stepped.begin(), stepped.end(), s) == stepped.end()) {
                stepped.push_back(s);
                layer_slots.push_back(it->second.slot);
            }
        }
        for (const int32_t slot_index : layer_slots) {
            AnimationSlot* s = RealSlot(slot_index);
            // Only row 0 is played here. The record is taken before the queued change below, which
            // therefore still sees the record this step arrived at.
            const AnimationDataFrame o = s->play.AdvanceRow(elapsed, random_, 0);
            // A change that a slot change queued: the program's picture replaces the rest
            // picture at the queued pose and the frames start.
            if (s->play.queued_change == 1) {
                s->play.queued_change = 0;
                s->pose = s->play.queued_pose;
                s->frame_index = s->play.queued_frame_index;
                // The pose and frame index must be stored first, because position, layer and
                // program are all looked up from them.
                const SlotPosition at = s->PosePosition(s->pose);
                const int32_t to_layer = s->PoseLayer(s->pose);
                const AnimationData* program = s->Program(s->frame_index);
                // The base picture is preferred, then the rest picture; without a program the
                // number is -1.
                const int32_t q = !program ? -1 : program->base_picture != -1 ? program->base_picture
                                                                               : program->rest_picture;
                if (PicturePtr p = LoadSlotPicture(q, at)) {
                    s->CountPictureUse(q);
                    services.SetAlpha(*p);
                    // The target layer comes from the new pose and may lie later in the walk. The
                    // stepped list then keeps the slot from advancing twice in this pass.
                    AddDisplayEntry(*slot_cache_, *slot_source_, q, Point{at.x, at.y}, to_layer, slot_index,
                                    1, DisplayEntry::kCommitted, -1);
                    RedrawArea(*p);
                    queue(*p);
                    services.RedrawMessage();
                }
                // Marking the row fresh lets the block below put the first show record in place in
                // this same pass.
                if ((o.type == AnimationDataFrame::kShow || o.type == AnimationDataFrame::kRandomShow) &&
                    !s->play.row_fresh.empty())
                    s->play.row_fresh[0] = 1;
            }
            const AnimationData* program = s->CurrentProgram();
            // With a base picture, the frames are separate entries under kFrameExtra and the base
            // keeps the slot's own entry. Without one, each frame takes the slot's own entry.
            const bool has_base = program && program->base_picture != -1;
            if (!s->play.row_fresh.empty() && s->play.row_fresh[0] == 1 && !s->play.row_picture.empty() &&
                !s->play.row_base_position.empty()) {
                const SlotPosition base = s->play.row_base_position[0];
                const int32_t on_screen = s->play.row_picture[0];
                // A show record that the row still holds is taken up again on every step;
                // while its picture already stands in its place (it may be the rest
                // picture itself) nothing is removed, added, repainted or queued.
                const bool held_in_place =
                    o.type == AnimationDataFrame::kShow && on_screen == o.picture &&
                    base == SlotPosition{o.x, o.y} &&
                    FrameShownAt(layer, has_base ? DisplayEntry::kFrameExtra : slot_index, o.picture, o.x, o.y);
                if (held_in_place) continue;
                bool on_screen_removed = false;  // the rest picture was the frame on screen
                if (!has_base && program) {
                    // Without a base picture, the rest picture occupies the slot's entry and has
                    // to go before a frame takes its place.
                    const DisplayEntry rest = FindDisplayEntry(program->rest_picture, slot_index);
                    if (rest.picture) {
                        // The picture is set to its entry's place first, so that the removal
                        // repaints where it actually stood.
                        rest.PositionPicture();
                        RemoveEntryAndRepaint(*rest.picture);
                        // Remembers that the frame on screen is already gone, so the step below
                        // queues its area but does not remove it a second time.
                        on_screen_removed = rest.number == on_screen && SlotPosition{rest.x, rest.y} == base;
                    }
                }
                // A stop record that names the picture already on screen at the same place leaves
                // that frame standing.
                const bool stopped_in_place = o.type == AnimationDataFrame::kStop && on_screen == o.picture &&
                                              base == SlotPosition{o.x, o.y};
                if (!stopped_in_place) {
                    if (on_screen != -1) {
                        if (PicturePtr p = LoadSlotPicture(on_screen, base)) {
                            services.SetAlpha(*p);
                            // The place is written to the picture explicitly, as the removal and
                            // repaint get only the picture and no position.
                            p->screen_rect = PlacementRect(base.x, base.y, p->width, p->height);
                            queue(*p);
                            if (!on_screen_removed) RemoveEntryAndRepaint(*p);
                        }
                    }
                    // While a transition runs or the display list has a pending change, no new
                    // frame is added or drawn into the frame buffer.
                    if (!services.transition_pending && pending_flag_ == 0 && IsShownPicture(o.picture)) {
                        if (PicturePtr p = LoadSlotPicture(o.picture, SlotPosition{o.x, o.y})) {
                            services.SetAlpha(*p);
                            p->screen_rect = PlacementRect(o.x, o.y, p->width, p->height);
                            AddDisplayEntry(*slot_cache_, *slot_source_, o.picture, Point{o.x, o.y}, layer,
                                            has_base ? DisplayEntry::kFrameExtra : slot_index, 1,
                                            DisplayEntry::kCommitted, -1);
                            RedrawArea(*p);
                            queue(*p);
                        }
                    }
                }
            }
        }
    }
    if (overlap) services.RedrawMessage();
    return result;
}

// Returns the shortest wait over the playing slots of visible layers: 0 means a change is due now,
// -1 that none is scheduled. The loops stop at the first 0, since no wait can be shorter.
int32_t CDraw::MillisecondsToNextSlotChange() {
    int32_t next = -1;
    // The first value replaces -1 and later ones keep the minimum, so 120 followed by 40 gives 40.
    auto take = [&next](int32_t ms) { next = next == -1 ? ms : std::min(next, ms); };
    for (int32_t layer = 0; layer < layers_ && next != 0; ++layer) {
        // TickAnimations does not advance hidden layers, so their slots must not shorten the wait.
        if (IsLayerHidden(layer)) continue;
        for (auto [it, end] = display_list_.equal_range(layer); it != end && next != 0; ++it) {
            AnimationSlot* s = RealSlot(it->second.slot);
            if (!s || s->playing != 1) continue;
            const SlotPlayLists& play = s->play;
            // A queued change or play lists that are not filled yet need a pass at once. The test
            // also guards the accesses to element 0 below.
            if (play.queued_change == 1 || play.rows.empty() || play.rows[0].empty() || play.row_index.empty() ||
                play.row_time.empty() || play.row_fresh.empty() || play.row_picture.empty() ||
                play.row_base_position.empty()) {
                take(0);
                continue;
            }
            const AnimationDataRow& row = play.rows[0];
            const int32_t b = play.row_index[0];
            // An index outside the row falls back to the first record, so the access stays in
            // range.
            const AnimationDataFrame& o = row[b >= 0 && size_t(b) < row.size() ? size_t(b) : 0];
            const AnimationData* program = s->CurrentProgram();
            const bool has_base = program && program->base_picture != -1;
            const bool in_place =
                FrameShownAt(layer, has_base ? DisplayEntry::kFrameExtra : it->second.slot, o.picture, o.x, o.y);
            // The record's time left; a random time is known once it is drawn.
            const int64_t left = std::clamp<int64_t>(int64_t(o.time) - play.row_time[0], 0, INT32_MAX);
            switch (o.type) {
            case AnimationDataFrame::kShow:
                // A frame not yet put in place is due now.
                take(play.row_fresh[0] == 1 && !in_place ? 0 : int32_t(left));
                break;
            case AnimationDataFrame::kRandomShow:
                // A random show waits only once its time is drawn and its picture needs no
                // placing. Otherwise the next pass has work to do.
                take(o.drawn == 1 && (play.row_fresh[0] != 1 || in_place) ? int32_t(left) : 0);
                break;
            case AnimationDataFrame::kWait:
                take(int32_t(left));
                break;
            case AnimationDataFrame::kRandomWait:
                take(o.drawn == 1 ? int32_t(left) : 0);
                break;
            // When the picture already stands, a stop record offers no time at all, so a screen
            // with nothing but stopped rows can return -1.
            case AnimationDataFrame::kStop:
                // A stopped row changes nothing once its picture stands.
                if (play.row_fresh[0] == 1 &&
                    !(play.row_picture[0] == o.picture && play.row_base_position[0] == SlotPosition{o.x, o.y}))
                    take(0);
                break;
            default:
                take(0);  // jumps, repeats and skips step on at once
                break;
            }
        }
    }
    return next;
}

// Takes a program's overlay frames off the display list and leaves its base picture. Programs
// without a base picture are left alone, because their frame is the slot's own entry.
void CDraw::RemoveAnimationFrames(AnimationSlot& slot, DirtyRectQueue* dirty, int32_t /*mode*/) {
    const AnimationData* program = slot.CurrentProgram();
    if (!program || program->base_picture == -1) return;
    bool found = false;
    // The slot must have an entry in some layer, hidden or not; otherwise neither the list nor the
    // play state is touched.
    for (int32_t layer = 0; layer < layers_ && !found; ++layer) {
        auto [it, end] = display_list_.equal_range(layer);
        for (; it != end; ++it)
            if (it->second.slot == slot.number) {
                found = true;
                break;
            }
    }
    if (!found) return;
    SlotPlayLists& play = slot.play;
    // After a frame change, the frames on screen belong to the program played before, so its rows
    // are the ones to read.
    const std::vector<AnimationDataRow>& rows = slot.frame_changed == 1 ? play.previous_rows : play.rows;
    for (int32_t i = 0; i < play.row_count; ++i) {
        // The row index and the record's own position (the previous-row lists are never
        // filled while playing).
        if (size_t(i) < rows.size() && size_t(i) < play.row_index.size()) {
            const AnimationDataRow& row = rows[size_t(i)];
            const int32_t index = play.row_index[size_t(i)];
            if (index >= 0 && size_t(index) < row.size()) {
                const AnimationDataFrame& record = row[size_t(index)];
                if (IsShownPicture(record.picture)) {
                    if (PicturePtr p = LoadSlotPicture(record.picture, SlotPosition{record.x, record.y})) {
                        p->screen_rect = PlacementRect(record.x, record.y, p->width, p->height);
                        // The dirty queue may be null. FinishAllAnimations passes null, because it
                        // repaints the whole frame at its end.
                        if (dirty) dirty->QueueRect(p->screen_rect);
                        RemoveEntryAndRepaint(*p);
                    }
                }
            }
        }
        // With -1 stored, TickAnimations finds no earlier frame to remove when the row plays
        // again.
        if (size_t(i) < play.row_picture.size()) play.row_picture[size_t(i)] = -1;
    }
    // Frames that no row currently points at are cleared here too. Entries match by picture number
    // alone over all layers, and erase returns the next iterator, which keeps the walk valid.
    for (int32_t picture : play.frame_pictures) {
        if (slot_cache_) slot_cache_->ReleasePicture(picture);
        for (auto it = display_list_.begin(); it != display_list_.end();) {
            if (it->second.number == picture)
                it = display_list_.erase(it);
            else
                ++it;
        }
    }
}

// Puts each slot on a visible layer into a still look that the old-screen capture can take, mostly
// the look from before the pending change. What was being removed keeps the state kPendingRemove,
// so the later commit still takes it away.
void CDraw::FinishAllAnimations(const SlotDrawServices& services) {
    // The entries of real slots as they stand now; each is found again by slot and layer.
    struct Item {
        int32_t layer, slot;
    };
    // Layer and slot numbers are collected instead of pointers, because the loop below removes and
    // adds entries.
    std::vector<Item> items;
    for (int32_t layer = 0; layer < layers_; ++layer) {
        if (IsLayerHidden(layer)) continue;
        auto [it, end] = display_list_.equal_range(layer);
        for (; it != end; ++it) {
            const DisplayEntry& e = it->second;
            if (RealSlot(e.slot)) {
                items.push_back({layer, e.slot});
            } else if (e.state == DisplayEntry::kPendingRemove && e.picture) {
                // An entry outside the real slots that awaits removal is still part of the old
                // screen, so it is made visible for the capture.
                it->second.visible = 1;
            }
        }
    }
    auto find = [this](const Item& item) -> DisplayEntry* {
        auto [it, end] = display_list_.equal_range(item.layer);
        for (; it != end; ++it)
            if (it->second.slot == item.slot) return &it->second;
        return nullptr;
    };
    // The frozen look stays visible: the old screen is captured from it before the commit.
    auto add = [&](int32_t picture, SlotPosition at, const Item& item, int32_t state) {
        // A picture number of -1 adds nothing, so callers may pass on a missing end or base
        // picture unchecked.
        if (!slot_cache_ || !slot_source_ || picture == -1) return;
        AddDisplayEntry(*slot_cache_, *slot_source_, picture, Point{at.x, at.y}, item.layer, item.slot, 1, state, -1);
        if (PicturePtr p = slot_cache_->GetCachedPicture(picture)) services.SetAlpha(*p);
    };
    for (const Item& item : items) {
        DisplayEntry* e = find(item);
        AnimationSlot* s = RealSlot(item.slot);
        if (!e || !s) continue;
        const bool animated = s->playing == 1 || s->previous_playing == 1;
        // The slot stays on screen after the commit. Slots awaiting removal are handled further
        // down.
        if (e->state != DisplayEntry::kPendingRemove) {
            if (!animated) {
                if (s->shown != 1) continue;
                if (s->frame_changed == 1 || s->pose_changed == 1) {
                    // Each half of the old look is chosen on its own: if only the pose changed,
                    // the current frame's picture goes back to the previous pose.
                    const int32_t picture = s->StaticPicture(s->frame_changed == 1 ? s->previous_frame_index : s->frame_index);
                    add(picture, s->PosePosition(s->pose_changed == 1 ? s->previous_pose : s->pose), item,
                        DisplayEntry::kPendingAdd);
                } else {
                    e->visible = 1;
                }
                continue;
            }
            if (s->previous_playing == 1) RemoveAnimationFrames(*s, nullptr, 0);
            // These are the two values that the queued change in TickAnimations reads when it
            // starts the program.
            s->play.queued_pose = s->pose;
            s->play.queued_frame_index = s->frame_index;
            const SlotPosition at = s->PosePosition(s->pose_changed == 1 ? s->previous_pose : s->pose);
            if (s->shown != 1) continue;
            if (slot_cache_) ReleaseSlotPictures(*slot_cache_, *s);
            if (s->previous_playing == 1) {
                // A slot that was playing freezes on its end picture, or on the current program's
                // base picture if there is none. After a frame change, the end picture of the
                // previous program counts.
                int32_t picture = s->frame_changed == 1 ? s->play.previous_end_picture : s->play.end_picture;
                if (picture == -1) {
                    const AnimationData* program = s->CurrentProgram();
                    picture = program ? program->base_picture : -1;
                }
                add(picture, at, item, DisplayEntry::kPendingAdd);
            } else if (s->frame_changed == 1 || s->pose_changed == 1) {
                add(s->StaticPicture(s->frame_changed == 1 ? s->previous_frame_index : s->frame_index), at, item,
                    DisplayEntry::kPendingAdd);
            } else if (DisplayEntry* again = find(item)) {
                // The entry is looked up again, since the earlier pointer dates from before the
                // slot's pictures were released.
                again->visible = 1;
            }
            continue;
        }
        if (!animated) {
            if (e->picture) e->visible = 1;
            continue;
        }
        RemoveAnimationFrames(*s, nullptr, 0);
        const AnimationData* program = s->CurrentProgram();
        const SlotPosition at = s->PosePosition(s->pose);
        // Without an end picture, the base picture stands in until the commit and the slot keeps
        // its state.
        if (program && program->end_picture == -1) {
            add(program->base_picture, at, item, DisplayEntry::kPendingRemove);
        } else {
            // The end picture is read before the slot's pictures are released and its indices are
            // reset.
            const int32_t end_picture = program ? program->end_picture : s->play.end_picture;
            s->shown = s->playing = 0;
            if (slot_cache_) ReleaseSlotPictures(*slot_cache_, *s);
            add(end_picture, at, item, DisplayEntry::kPendingRemove);
            // The slot is emptied so that nothing plays it again. A shake kind of -1 also makes
            // TickSpriteShake pass over it.
            s->frame_index = s->previous_frame_index = s->pose = -1;
            s->frame_changed = s->pose_changed = s->playing = 0;
            s->shake_kind = -1;
        }
    }
    // One full repaint draws all the frozen looks, since the removals above queued no areas. It
    // has to finish before the old screen is captured.
    RedrawAll();
}
