// The compositor's side of button sets: every picture of a set is a frame of one of its
// animation slots at one of the slot's poses. Showing a set at once or as pending
// additions, taking it off, switching buttons between their looks as the mouse moves, and
// the press of a message-window button.
#include <algorithm>

#include "archive/lzw.h"
#include "archive/rect_region.h"
#include "compositor/cdraw.h"
#include "windows/clickable_map.h"

namespace {

// Tells TakeSetElementOff to keep the frame that the slot has selected.
constexpr int32_t kNoFrameSelect = -1;

// The set's bounds grow by a drawn picture's rectangle; empty bounds take it as it is.
void GrowBounds(GGClickableMap& set, const Rect& r, int32_t w, int32_t h) {
    if (r.IsEmpty()) return;
    // A picture may hang over the screen's edge, so the first rectangle is limited to the screen
    // here. It can't simply be united with the empty bounds, as their corner at (0, 0) would count
    // as covered.
    set.bounds = set.bounds.IsEmpty() ? Rect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w),
                                             std::min(r.bottom, h)}
                                      : UnionClipRect(set.bounds, r, w, h);
}

// The look a button shows: its state's, or in auto mode the auto look when it has one.
const BottonGG::Look& ShownLook(const BottonGG& b, int32_t auto_mode) {
    const BottonGG::Look& auto_look = b.looks[BottonGG::kAutoLook];
    return auto_mode == 1 && !auto_look.Empty() ? auto_look : b.StateLook();
}

// Whether the slot now shows frame index `frame` (the numbering of AnimationSlot).
bool SlotShowsFrame(const AnimationSlot& slot, int32_t frame) {
    if (frame < 1) frame = 1;
    // Indices below StaticCount are still frames; those from it up are animations, whose own index
    // starts at 0. With a StaticCount of 3, frame 2 matches a slot that isn't playing at
    // frame_index 2, and frame 5 a playing slot at frame_index 2.
    if (frame < slot.StaticCount()) return slot.playing != 1 && slot.frame_index == frame;
    return slot.playing == 1 && int64_t(slot.frame_index) == int64_t(frame) - slot.StaticCount();
}

}  // namespace

// Returns whether anything was taken off, which UpdateClickableMapButtons uses to decide whether
// the state's look must be drawn again. A slot that doesn't exist gives false.
bool CDraw::TakeAutoLookOff(GGClickableMap& set, const BottonGG& b) {
    // The button's one slot also shows its state looks: the auto look is taken off only
    // while the slot shows it, not whatever picture the slot shows now.
    const AnimationSlot* slot = RealSlot(b.slot);
    const BottonGG::Look& look = b.looks[BottonGG::kAutoLook];
    bool taken = false;
    for (size_t k = 0; slot && k < look.Count(); ++k) {
        // Tested anew for each element, because TakeSetElementOff stops a playing slot and so
        // changes what the slot shows.
        if (!SlotShowsFrame(*slot, look.frames[k])) continue;
        TakeSetElementOff(set, b.slot, look.poses[k], kNoFrameSelect);
        taken = true;
    }
    return taken;
}

// The shared step of ShowSetElement and QueueSetElement: it selects frame and pose, loads the
// pictures and adds a display entry, committed when `now` is set and a pending addition otherwise.
// The entry comes back without a picture when the slot doesn't exist, so callers must test
// e.picture.
DisplayEntry CDraw::PlaceSetElement(GGClickableMap& set, LZW& lzw, int32_t slot_index, int32_t frame, int32_t pose,
                                    int32_t& animating, bool remove_frames_first, bool now) {
    AnimationSlot* slot = RealSlot(slot_index);
    if (!slot) return DisplayEntry{};
    // Has to happen before SelectFrame, while the slot still describes the animation whose frames
    // are on display.
    if (remove_frames_first && slot->playing == 1) RemoveAnimationFrames(*slot, nullptr, 0);
    const int32_t picture = slot->SelectFrame(frame);
    const SlotPosition at = slot->SelectPose(pose);
    ReloadSlotPictures(lzw.Pictures(), lzw, *slot, animating);
    DisplayEntry e = AddDisplayEntry(lzw.Pictures(), lzw, picture, Point{at.x, at.y}, slot->CurrentLayer(),
                                     slot_index, 1, now ? DisplayEntry::kCommitted : DisplayEntry::kPendingAdd, -1);
    // Only a committed element marks its slot as shown; a queued one isn't on the screen yet.
    if (now) slot->shown = 1;
    if (e.picture) e.picture->alpha_level = set.window_alpha;
    return e;
}

void CDraw::ShowSetElement(GGClickableMap& set, LZW& lzw, int32_t slot_index, int32_t frame, int32_t pose,
                           int32_t& animating, bool remove_frames_first) {
    const DisplayEntry e = PlaceSetElement(set, lzw, slot_index, frame, pose, animating, remove_frames_first, true);
    if (!e.picture) return;
    // Repaints the element at once and adds its place to the set's bounds, so after several calls
    // the bounds cover everything drawn.
    RedrawArea(*e.picture);
    GrowBounds(set, e.picture->screen_rect, width_, height_);
}

void CDraw::TakeSetElementOff(GGClickableMap& set, int32_t slot_index, int32_t pose, int32_t frame_to_select) {
    AnimationSlot* slot = RealSlot(slot_index);
    if (!slot) return;
    // Frame and pose are selected first because the entry is then looked up by the slot's current
    // picture. Idle pictures pass their frame; button looks keep the current one.
    if (frame_to_select != kNoFrameSelect) slot->SelectFrame(frame_to_select);
    slot->SelectPose(pose);
    // Looked up before playing is reset below: frame_index counts animations while the slot plays
    // and still frames otherwise, so it would mean another picture afterwards.
    const DisplayEntry e = FindDisplayEntry(slot->GetCurrentPicture(1), slot_index);
    if (slot->playing == 1) {
        RemoveAnimationFrames(*slot, nullptr, 0);
        slot->play.Clear();
        slot->play.row_count = 0;
        slot->playing = 0;
    }
    if (e.picture) {
        // A picture shared by several slots stands where it was placed last: the removal
        // repaints this entry's own place.
        e.PositionPicture();
        // The place being vacated counts as changed too, so the bounds take it in before the entry
        // is removed.
        GrowBounds(set, e.picture->screen_rect, width_, height_);
        RemoveDisplayEntryAndRepaint(e);
    }
    // With the change flags cleared, the slot holds no pending change from before the removal.
    slot->pose_changed = 0;
    slot->previous_playing = 0;
    slot->frame_changed = 0;
}

void CDraw::QueueSetElement(GGClickableMap& set, LZW& lzw, int32_t slot_index, int32_t frame, int32_t pose,
                            int32_t& animating, bool remove_frames_first) {
    // The returned entry is dropped on purpose: a pending addition repaints nothing here and
    // leaves the set's bounds alone.
    PlaceSetElement(set, lzw, slot_index, frame, pose, animating, remove_frames_first, false);
}

void CDraw::DrawClickableMap(GGClickableMap& set, LZW& lzw, int32_t auto_mode, int32_t enabled_only,
                             int32_t& animating) {
    // Extra slots, then the base slot; the bounds start from the last one's picture.
    std::vector<int32_t> background = set.extra_slots;
    if (set.base_slot != -1) background.push_back(set.base_slot);
    set.bounds = Rect{};
    Rect last;
    for (int32_t index : background) {
        AnimationSlot* slot = RealSlot(index);
        if (!slot) continue;
        const int32_t picture = slot->SelectFrame(1);
        const SlotPosition at = slot->SelectPose(0);
        const DisplayEntry e = AddDisplayEntry(lzw.Pictures(), lzw, picture, Point{at.x, at.y},
                                               slot->CurrentLayer(), index, 1, DisplayEntry::kCommitted, -1);
        slot->shown = 1;
        if (!e.picture) continue;
        e.picture->alpha_level = set.window_alpha;
        RedrawArea(*e.picture);
        // Overwritten by each picture, so only the last one drawn starts the bounds. An entry
        // without a picture leaves the previous rectangle in place.
        last = e.picture->screen_rect;
    }
    GrowBounds(set, last, width_, height_);
    set.redraw_request = 0;
    // The buttons.
    for (auto& b : set.buttons) {
        if (enabled_only && b->enabled != 1) continue;
        const BottonGG::Look& look = ShownLook(*b, auto_mode);
        // Comes before the state's look is shown, since both use the button's one slot and the
        // slot can only be asked about the auto look while it still shows it.
        if (auto_mode != 1) TakeAutoLookOff(set, *b);
        for (size_t k = 0; k < look.Count(); ++k)
            ShowSetElement(set, lzw, b->slot, look.frames[k], look.poses[k], animating, true);
        // A button whose look is empty stays enabled but counts as not drawn.
        b->drawn = look.Empty() ? 0 : 1;
    }
}

// Queues the whole set as pending additions: base slot, extra slots, idle pictures, then the
// buttons. Nothing new is painted here, but TakeAutoLookOff removes and repaints at once, so an
// auto look is gone before the queued look appears.
void CDraw::QueueClickableMap(GGClickableMap& set, LZW& lzw, int32_t& animating, int32_t auto_mode,
                              int32_t enabled_only) {
    transition_.pending = 0;
    set.redraw_request = 0;
    if (set.base_slot != -1) QueueSetElement(set, lzw, set.base_slot, 1, 0, animating, false);
    for (int32_t index : set.extra_slots) QueueSetElement(set, lzw, index, 1, 0, animating, false);
    // The three lists run in parallel, and the shortest sets the count: with 3 slots, 3 frames and
    // 2 poses only two idle pictures are queued.
    const size_t idle = std::min({set.idle_slots.size(), set.idle_frames.size(), set.idle_poses.size()});
    for (size_t j = 0; j < idle; ++j)
        QueueSetElement(set, lzw, set.idle_slots[j], set.idle_frames[j], set.idle_poses[j], animating, false);
    for (auto& b : set.buttons) {
        if (enabled_only && b->enabled != 1) continue;
        const BottonGG::Look& look = ShownLook(*b, auto_mode);
        if (auto_mode != 1) TakeAutoLookOff(set, *b);
        for (size_t k = 0; k < look.Count(); ++k)
            QueueSetElement(set, lzw, b->slot, look.frames[k], look.poses[k], animating, true);
        b->drawn = look.Empty() ? 0 : 1;
    }
}

// Queues what the set shows as pending removals and resets its buttons. `transition` is stored
// only in the slots of buttons, as their transition_number.
void CDraw::QueueClickableMapRemoval(GGClickableMap& set, LZW& lzw, int32_t transition) {
    auto queue_removal = [&](AnimationSlot& slot, int32_t index) {
        // The animation's frames are removed right away, so that the slot's current picture alone
        // stands for it in the pending removal.
        if (slot.playing == 1) {
            RemoveAnimationFrames(slot, nullptr, 0);
            slot.play.Clear();
        }
        const SlotPosition at = slot.PosePosition(slot.pose);
        const DisplayEntry e = AddDisplayEntry(lzw.Pictures(), lzw, slot.GetCurrentPicture(1), Point{at.x, at.y},
                                               slot.CurrentLayer(), index, 1, DisplayEntry::kPendingRemove, -1);
        if (e.picture) e.picture->alpha_level = set.window_alpha;
    };
    // The base slot leaves from its current pose, while the extra slots are put back to pose 0
    // first.
    if (AnimationSlot* base = RealSlot(set.base_slot)) queue_removal(*base, set.base_slot);
    for (int32_t index : set.extra_slots) {
        AnimationSlot* slot = RealSlot(index);
        if (!slot) continue;
        slot->SelectPose(0);
        queue_removal(*slot, index);
    }
    // The idle pictures leave with the rest of the set.
    for (int32_t index : set.idle_slots) {
        AnimationSlot* slot = RealSlot(index);
        // A picture of -1 means that the slot has nothing to remove.
        if (slot && slot->GetCurrentPicture(1) != -1) queue_removal(*slot, index);
    }
    for (auto& b : set.buttons) {
        AnimationSlot* slot = RealSlot(b->slot);
        // Buttons that aren't shown are skipped and keep their state. If two buttons share a slot,
        // the first one clears `shown` below and the second is skipped.
        if (!slot || slot->shown != 1) continue;
        // The picture is the slot's current one in each round; the looks supply only the poses, so
        // a removal is requested at each place where the button may stand.
        for (int32_t look : {BottonGG::kHover, BottonGG::kNormal}) {
            const BottonGG::Look& l = b->looks[look];
            for (size_t k = 0; k < l.Count(); ++k) {
                const int32_t picture = slot->GetCurrentPicture(1);
                if (picture == -1) continue;
                const SlotPosition at = slot->SelectPose(l.poses[k]);
                slot->transition_number = transition;
                const DisplayEntry e = AddDisplayEntry(lzw.Pictures(), lzw, picture, Point{at.x, at.y},
                                                       slot->CurrentLayer(), b->slot, 1,
                                                       DisplayEntry::kPendingRemove, -1);
                if (e.picture) e.picture->alpha_level = set.window_alpha;
            }
        }
        b->drawn = 0;
        slot->shown = 0;
        // The button starts from its normal look when the set is shown again.
        b->state = BottonGG::kNormal;
    }
}

// Moves the set to the state where button i, or none for -1, is under the mouse and has state s.
// Returns 0 when nothing had to be done and 1 after an update, when set.bounds covers what was
// drawn or taken off.
int32_t CDraw::UpdateClickableMapButtons(GGClickableMap& set, LZW& lzw, int32_t& animating, int32_t i,
                                         int32_t s, int32_t enabled_only, int32_t auto_mode) {
    // The same button under the mouse as last time changes nothing, unless it is pressed.
    if (i == set.last_index && s != BottonGG::kPressed) return 0;
    set.last_index = i;
    set.redraw_request = 0;
    // Emptied so that the show and take-off calls below collect only this update's area.
    set.bounds = Rect{};
    // New states; the held button keeps its own.
    if (set.frozen == 0) {
        for (auto& b : set.buttons) {
            if (b->index == set.held_button) continue;
            const int32_t state = b->index == i ? s : BottonGG::kNormal;
            if (state != b->state) b->changed = 1;
            b->state = state;
        }
    }
    // Idle pictures leave while a usable button is under the mouse.
    const BottonGG* hit = set.Button(i);
    // Without enabled_only any index but -1 counts as a button; with it the button must exist and
    // be enabled.
    const bool over_button = i != -1 && (!enabled_only || (hit && hit->enabled == 1));
    const size_t idle = std::min({set.idle_slots.size(), set.idle_frames.size(), set.idle_poses.size()});
    for (size_t j = 0; j < idle; ++j) {
        if (over_button)
            TakeSetElementOff(set, set.idle_slots[j], set.idle_poses[j], set.idle_frames[j]);
        else
            ShowSetElement(set, lzw, set.idle_slots[j], set.idle_frames[j], set.idle_poses[j], animating, false);
    }
    // The buttons' looks.
    for (auto& b : set.buttons) {
        if (enabled_only && b->enabled != 1) continue;
        const BottonGG::Look& auto_look = b->looks[BottonGG::kAutoLook];
        // In auto mode the auto look wins over the state, so it is shown again whether or not the
        // state has changed.
        if (auto_mode == 1 && !auto_look.Empty()) {
            for (size_t k = 0; k < auto_look.Count(); ++k)
                ShowSetElement(set, lzw, b->slot, auto_look.frames[k], auto_look.poses[k], animating, false);
            b->drawn = 1;
            continue;
        }
        if (auto_mode != 1 && TakeAutoLookOff(set, *b)) {
            // Out of auto mode the button shows its state's look again at once.
            const BottonGG::Look& look = b->StateLook();
            for (size_t k = 0; k < look.Count(); ++k)
                ShowSetElement(set, lzw, b->slot, look.frames[k], look.poses[k], animating, false);
            b->drawn = look.Empty() ? 0 : 1;
            // The current look has just been drawn, so the exchange of looks below would only
            // repeat the work.
            continue;
        }
        // A pressed button keeps the picture it has; its pressed look isn't drawn here.
        if (b->changed != 1 || b->state == BottonGG::kPressed) continue;
        // Hover takes the normal look off and puts the hover look on; any other state that gets
        // here does the reverse.
        const BottonGG::Look& off = b->looks[b->state == BottonGG::kHover ? BottonGG::kNormal : BottonGG::kHover];
        const BottonGG::Look& on = b->looks[b->state == BottonGG::kHover ? BottonGG::kHover : BottonGG::kNormal];
        // The old look must go first: both looks share one slot, and taking off works on what the
        // slot currently shows, so the other order would remove the new picture.
        for (size_t k = 0; k < off.Count(); ++k) TakeSetElementOff(set, b->slot, off.poses[k], kNoFrameSelect);
        for (size_t k = 0; k < on.Count(); ++k)
            ShowSetElement(set, lzw, b->slot, on.frames[k], on.poses[k], animating, false);
        b->drawn = 1;
    }
    return 1;
}

// Returns the pressed button's value, or -1 without touching the screen when the set has no button
// i.
int32_t CDraw::PressMessageWindowButton(GGClickableMap& set, LZW& lzw, int32_t i, int32_t& animating) {
    BottonGG* pressed = set.Button(i);
    if (!pressed) return -1;
    // Every shown button leaves the screen.
    for (auto& b : set.buttons) {
        AnimationSlot* slot = RealSlot(b->slot);
        // A slot that isn't shown has no entry to remove, and its button keeps its `drawn` flag.
        if (!slot || slot->shown != 1) continue;
        if (slot->playing == 1) {
            RemoveAnimationFrames(*slot, nullptr, 0);
            slot->play.Clear();
            ReloadSlotPictures(lzw.Pictures(), lzw, *slot, animating);
        }
        const DisplayEntry e = FindDisplayEntry(slot->GetCurrentPicture(1), b->slot);
        e.PositionPicture();
        RemoveDisplayEntryAndRepaint(e);
        b->drawn = 0;
    }
    // The pressed button; what of it is still shown leaves too, and the set freezes.
    pressed->state = BottonGG::kPressed;
    // Set after the loop above, which clears `drawn` for every shown button including this one.
    pressed->drawn = 1;
    const BottonGG::Look& look = pressed->looks[BottonGG::kPressed];
    AnimationSlot* slot = RealSlot(pressed->slot);
    // `shown` is tested in each round, so the loop ends early once the slot is no longer shown.
    for (size_t k = 0; slot && k < look.frames.size() && slot->shown == 1; ++k) {
        // The entry is taken before the pose and the playing state are reset, because the lookup
        // depends on the slot's current picture.
        const DisplayEntry e = FindDisplayEntry(slot->GetCurrentPicture(1), pressed->slot);
        slot->SelectPose(0);
        if (slot->playing == 1) {
            RemoveAnimationFrames(*slot, nullptr, 0);
            slot->play.Clear();
        }
        slot->playing = slot->pose_changed = slot->previous_playing = slot->frame_changed = 0;
        if (e.picture) {
            e.PositionPicture();
            // Only the pressed button's place goes into the bounds; the other buttons were
            // repainted above without it.
            GrowBounds(set, e.picture->screen_rect, width_, height_);
            RemoveDisplayEntryAndRepaint(e);
        }
        // From here on UpdateClickableMapButtons leaves all states as they are, so the press isn't
        // undone when the mouse moves.
        set.frozen = 1;
    }
    return pressed->value;
}
