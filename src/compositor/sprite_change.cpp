// The sprite change of one animation slot: inside one rectangle R the slot's old look is
// captured into the old-screen picture, the change is applied to the display list and R
// repainted, the new look captured into the new-screen picture, and the old look drawn
// back, so that the screen keeps the old look until the transition steps.
#include <cstring>

#include "archive/picture_cache.h"
#include "compositor/cdraw.h"
#include "compositor/slot_services.h"

namespace {

// Exchanges a slot's picture in the display list while the frame buffer goes on showing the old
// look, with both looks kept in the transition's two pictures. ChangeStaticSlotPicture serves
// slots showing a still picture and ChangeAnimatingSlotPicture slots running a program; both pick
// their steps by sprite_change_mode. Mode -1 takes the picture away, 0 adds one, 2 takes an entry
// out and adds it anew, and the default swaps one picture for another. Each path drives a
// ChangeFrame in a fixed order: SetRect, CaptureOld, Finish.
Rect EntryRect(const DisplayEntry& e) {
    return e.picture ? PlacementRect(e.x, e.y, e.picture->width, e.picture->height) : Rect{};
}

// An empty o leaves r as it is, and an empty r is replaced instead of joined. With r empty and o
// at (100, 50, 200, 150), the result is o clipped to the screen, not a box stretched to reach the
// empty rectangle's corner as well.
void Extend(Rect& r, const Rect& o, int32_t w, int32_t h) {
    if (o.IsEmpty()) return;
    if (r.IsEmpty()) {
        r = ::IntersectClipRects(o, Rect{0, 0, w, h});
        return;
    }
    ExtendRectClipped(r, o.left, o.top, o.right, o.bottom, w, h);
}

// A copy of the entry whose removal does not reset its slot.
DisplayEntry KeepSlot(DisplayEntry e) {
    e.extra = e.slot;
    return e;
}

// Holds references to the compositor and the services, so it must stay within the call that made
// it. SetRect has to come first: it sizes both capture pictures, and Finish copies by its
// rectangle.
class ChangeFrame {
public:
    ChangeFrame(CDraw& draw, const SlotDrawServices& services) : draw_(draw), services_(services) {}

    void SetRect(const Rect& r) {
        // Clipping here keeps the row copies in Finish inside the frame buffer.
        rect_ = ::IntersectClipRects(r, Rect{0, 0, draw_.ScreenWidth(), draw_.ScreenHeight()});
        // Both pictures get the same size and place, so the two captures cover the same pixels.
        for (CPicture* p : {&draw_.Transition().old_screen, &draw_.Transition().new_screen}) {
            p->Allocate(rect_.Width(), rect_.Height(), 0);
            p->x = rect_.left;
            p->y = rect_.top;
            p->screen_rect = rect_;
            p->flags = 0;
            p->blend_mode = 0;
        }
    }
    void CaptureOld() { draw_.Transition().CaptureScreen(draw_.Transition().old_screen); }
    // Repaint, message window, capture new, draw old back.
    void Finish() {
        if (!rect_.IsEmpty()) draw_.RedrawRect(rect_);
        // Drawn after the repaint and before the capture, so that the new look includes the
        // message window.
        services_.RedrawMessage();
        ScreenTransition& t = draw_.Transition();
        t.CaptureScreen(t.new_screen);
        const CPicture& old = t.old_screen;
        Surface& frame = draw_.FrameBuffer();
        if (old.color.Data() && !rect_.IsEmpty()) {
            // The captured rows are stored bottom-up, 3 bytes per pixel without padding. With top
            // 40 and height 100, screen row 40 comes from stored row 99 and screen row 139 from
            // stored row 0.
            for (int32_t y = rect_.top; y < rect_.bottom; ++y)
                std::memcpy(frame.ScreenRow(y) + size_t(rect_.left) * 3,
                            old.color.Data() + size_t(old.height - 1 - (y - rect_.top)) * size_t(old.width) * 3,
                            size_t(rect_.Width()) * 3);
        }
        t.old_screen.blend_mode = t.new_screen.blend_mode = 0;
    }
    const Rect& Area() const { return rect_; }

private:
    CDraw& draw_;
    const SlotDrawServices& services_;
    Rect rect_;
};

}  // namespace

// Dereferences the cache and the source unchecked; both change methods return early when either is
// null.
DisplayEntry CDraw::AddSlotEntry(int32_t picture, SlotPosition where, int32_t layer, int32_t slot) {
    return AddDisplayEntry(*slot_cache_, *slot_source_, picture, Point{where.x, where.y}, layer, slot, 1,
                           DisplayEntry::kCommitted, -1);
}

// Loads the picture to learn its size; a failed load gives an empty rectangle, which Extend
// ignores.
Rect CDraw::SlotPictureRect(int32_t picture, SlotPosition where) {
    PicturePtr p = LoadSlotPicture(picture, where);
    return p ? PlacementRect(where.x, where.y, p->width, p->height) : Rect{};
}

// old_entry is a copy taken before the add, so the display list is searched again at the end. If a
// pose change moves the slot from layer 2 to layer 5, the entry on layer 2 is still found and the
// result is true.
bool CDraw::OldEntryStandsBeside(const DisplayEntry& old_entry, const DisplayEntry& added, int32_t old_picture,
                                 int32_t slot) {
    // A slot has one entry per layer: an add on the old entry's layer replaced it in place
    // (also when the new look is the same picture), so only an old entry on another layer
    // is still there to be taken away.
    if (!old_entry.picture) return false;
    if (old_entry.layer == added.layer) return false;
    return FindDisplayEntry(old_picture, slot).picture != nullptr;
}

// Without a cache or a source the slot's change flags stay set and nothing is drawn.
void CDraw::ChangeStaticSlotPicture(const SlotDrawServices& services, AnimationSlot& slot) {
    if (!slot_cache_ || !slot_source_) return;
    PictureCache& cache = *slot_cache_;
    const int32_t n = slot.number;
    // A frame index past the static pictures falls back to picture 1: with 4 of them, index 4
    // selects StaticPicture(1).
    const int32_t d = slot.frame_index < slot.StaticCount() ? slot.StaticPicture(slot.frame_index) : slot.StaticPicture(1);
    int32_t old_picture = slot.StaticPicture(slot.previous_frame_index);
    // A slot that was playing had a program picture on screen, not a static one. Base 12 and end
    // 30 give 12, base -1 gives 30, and no program gives -1.
    if (slot.previous_playing == 1) {
        const AnimationData* before = slot.Program(slot.previous_frame_index);
        old_picture = !before ? -1 : before->base_picture != -1 ? before->base_picture : before->end_picture;
    }
    slot.previous_playing = 0;
    const SlotPosition at = slot.PosePosition(slot.pose);
    const int32_t layer = slot.PoseLayer(slot.pose);
    ChangeFrame frame(*this, services);
    auto add = [&](int32_t picture, SlotPosition where) { return AddSlotEntry(picture, where, layer, n); };
    switch (transition_.sprite_change_mode) {
    case -1: {
        const DisplayEntry e = FindDisplayEntry(d, n);
        frame.SetRect(EntryRect(e));
        frame.CaptureOld();
        RemoveDisplayEntryAndRepaint(KeepSlot(e));
        frame.Finish();
        // Cleared before the release, which passes it to the cache. The return then skips the
        // common tail, which would mark the slot shown again.
        slot.shown = 0;
        ReleaseSlotPictures(cache, slot);
        slot.ClearPlayState();
        return;
    }
    case 0: {
        const Rect r = SlotPictureRect(d, at);
        slot.CountPictureUse(d);
        frame.SetRect(r);
        // Comes before the old capture, which relies on the add changing the display list and not
        // yet the frame buffer; the repaint in Finish brings the picture in.
        add(d, at);
        frame.CaptureOld();
        frame.Finish();
        break;
    }
    case 2: {
        const DisplayEntry e = FindDisplayEntry(d, n);
        // The rectangle covers the old and the new place. A picture moving from x 100-300 to x
        // 150-350 needs 100-350, or part of the old look would stay behind.
        Rect r = ::IntersectClipRects(EntryRect(e), Rect{0, 0, width_, height_});
        Extend(r, SlotPictureRect(d, at), width_, height_);
        frame.SetRect(r);
        frame.CaptureOld();
        if (e.picture) RemoveDisplayEntryAndRepaint(KeepSlot(e));
        LoadSlotPicture(d, at);
        slot.CountPictureUse(d);
        add(d, at);
        frame.Finish();
        ReleaseSlotPicturesKeepCurrent(cache, slot);
        break;
    }
    default: {  // 1 and 3: the frame changed, the pose maybe
        const DisplayEntry old_entry = FindDisplayEntry(old_picture, n);
        Rect r = ::IntersectClipRects(EntryRect(old_entry), Rect{0, 0, width_, height_});
        // Added before SetRect because the entry's picture supplies the size for the rectangle.
        DisplayEntry added = add(d, at);
        Extend(r, EntryRect(added), width_, height_);
        frame.SetRect(r);
        if (slot.play.previous_end_picture != -1 && old_entry.picture) {
            // The old look is the end picture of the program the slot left.
            const int32_t end_picture = slot.play.previous_end_picture;
            const DisplayEntry shown_end = AddDisplayEntry(cache, *slot_source_, end_picture,
                                                           Point{old_entry.x, old_entry.y}, layer, n, 1,
                                                           DisplayEntry::kCommitted, -1);
            // SetRect has just set this mode to 0, so the end picture is drawn with blend mode 0.
            if (shown_end.picture) shown_end.picture->blend_mode = transition_.old_screen.blend_mode;
            RedrawRect(frame.Area());
            frame.CaptureOld();
            RemoveDisplayEntryAndRepaint(KeepSlot(shown_end));
            cache.ReleasePicture(end_picture);
            // Cleared once released, so that a later change does not show and release it again.
            slot.play.previous_end_picture = -1;
            // The end picture was added for the same slot and layer and so took the place of the
            // new entry; the new look has to be added again before Finish repaints.
            added = add(d, at);
        } else {
            frame.CaptureOld();
            if (OldEntryStandsBeside(old_entry, added, old_picture, n)) RemoveDisplayEntryAndRepaint(KeepSlot(old_entry));
        }
        // Set after the old look is captured and before Finish, so that it affects the new look
        // alone.
        if (added.picture) added.picture->blend_mode = slot.PoseBlendMode(slot.pose);
        frame.Finish();
        ReleaseSlotPicturesKeepCurrent(cache, slot);
        break;
    }
    }
    slot.shown = 1;
    slot.pose_changed = slot.frame_changed = slot.previous_playing = 0;
}

void CDraw::ChangeAnimatingSlotPicture(const SlotDrawServices& services, AnimationSlot& slot) {
    if (!slot_cache_ || !slot_source_) return;
    PictureCache& cache = *slot_cache_;
    const int32_t n = slot.number;
    const AnimationData* program = slot.CurrentProgram();
    const int32_t base = program ? program->base_picture : -1;
    const int32_t rest = program ? program->rest_picture : -1;
    const int32_t end_picture = program ? program->end_picture : -1;
    // A queued change keeps the rest picture already in the play state. Otherwise the base picture
    // is used, or the rest picture when there is no base: base -1 and rest 8 give 8.
    int32_t a = slot.play.queued_change == 1 ? slot.play.rest_picture : base != -1 ? base : rest;
    int32_t old_picture = a;
    if (slot.previous_frame_index != -1) {
        if (slot.previous_playing == 1) {
            const AnimationData* before = slot.Program(slot.previous_frame_index);
            old_picture = before ? before->base_picture : -1;
        } else {
            old_picture = slot.StaticPicture(slot.previous_frame_index);
        }
    }
    // The old picture is worked out above because this step clears the flag it depends on.
    if (slot.previous_playing == 1) {
        RemoveAnimationFrames(slot, nullptr, 0);
        slot.previous_playing = 0;
    }
    const SlotPosition at = slot.PosePosition(slot.pose);
    const int32_t layer = slot.PoseLayer(slot.pose);
    ChangeFrame frame(*this, services);
    auto add = [&](int32_t picture, SlotPosition where) { return AddSlotEntry(picture, where, layer, n); };
    // The old look: the program's end picture in the old entry's place when there is one,
    // else the screen as it stands; the old entry goes either way.
    auto capture_old = [&](const DisplayEntry& old_entry, int32_t end_shown) {
        // The old entry goes first, and the end picture borrows its position, layer and blend mode
        // for the capture. Both branches leave the old entry removed, so callers must not remove
        // it again. The rectangle must already be set.
        if (end_shown != -1 && old_entry.picture) {
            RemoveDisplayEntryAndRepaint(KeepSlot(old_entry));
            const DisplayEntry e = AddDisplayEntry(cache, *slot_source_, end_shown, Point{old_entry.x, old_entry.y},
                                                   old_entry.layer, n, 1, DisplayEntry::kCommitted, -1);
            if (e.picture) e.picture->blend_mode = old_entry.picture->blend_mode;
            RedrawRect(frame.Area());
            frame.CaptureOld();
            RemoveDisplayEntryAndRepaint(KeepSlot(e));
            cache.ReleasePicture(end_shown);
        } else {
            frame.CaptureOld();
            if (old_entry.picture) RemoveDisplayEntryAndRepaint(KeepSlot(old_entry));
        }
    };
    // Changes a through the capture, so its place in each case matters: an entry lookup by a
    // before this call finds the picture on screen, one after it the rest picture.
    auto take_rest = [&] {
        if (rest != -1) {
            a = rest;
            slot.play.queued_change = 1;
        }
    };
    switch (transition_.sprite_change_mode) {
    case -1: {
        const DisplayEntry e = FindDisplayEntry(a, n);
        frame.SetRect(EntryRect(e));
        capture_old(e, end_picture);
        frame.Finish();
        slot.shown = 0;
        ReleaseSlotPictures(cache, slot);
        slot.ClearPlayState();
        return;
    }
    case 0: {
        // Taken first, so that the rectangle is measured from the picture that is really added.
        take_rest();
        const Rect r = SlotPictureRect(a, at);
        slot.CountPictureUse(a);
        frame.SetRect(r);
        add(a, at);
        frame.CaptureOld();
        frame.Finish();
        slot.play.queued_pose = slot.pose;
        slot.play.queued_frame_index = slot.frame_index;
        break;
    }
    case 2: {
        const DisplayEntry e = FindDisplayEntry(a, n);
        Rect r = ::IntersectClipRects(EntryRect(e), Rect{0, 0, width_, height_});
        Extend(r, SlotPictureRect(a, at), width_, height_);
        frame.SetRect(r);
        capture_old(e, end_picture);
        // Waits until the old look is captured, since the entry lookup above needs the earlier
        // value of a.
        take_rest();
        LoadSlotPicture(a, at);
        slot.CountPictureUse(a);
        add(a, at);
        frame.Finish();
        // The new pose stays the slot's pose; a queued change carries it too.
        if (slot.play.queued_change == 1) {
            slot.play.queued_pose = slot.pose;
            slot.play.queued_frame_index = slot.frame_index;
        }
        break;
    }
    default: {  // 1 and 3
        // old_picture keeps its own value. With base 5, rest 8, no previous frame and no queued
        // change, entry 5 is looked up as the old look while 8 is added.
        take_rest();
        const DisplayEntry old_entry = FindDisplayEntry(old_picture, n);
        Rect r = ::IntersectClipRects(EntryRect(old_entry), Rect{0, 0, width_, height_});
        DisplayEntry added = add(a, at);
        Extend(r, EntryRect(added), width_, height_);
        frame.SetRect(r);
        if (slot.play.previous_end_picture != -1) {
            // The end picture belongs where the slot stood before: at the previous pose if the
            // pose changed, else at the current one. Unlike the static change, this does not need
            // an old entry.
            const SlotPosition where = slot.pose_changed == 1 ? slot.PosePosition(slot.previous_pose) : at;
            const int32_t end_shown = slot.play.previous_end_picture;
            const DisplayEntry e = AddDisplayEntry(cache, *slot_source_, end_shown, Point{where.x, where.y}, layer,
                                                   n, 1, DisplayEntry::kCommitted, -1);
            RedrawRect(frame.Area());
            frame.CaptureOld();
            RemoveDisplayEntryAndRepaint(KeepSlot(e));
            cache.ReleasePicture(end_shown);
            slot.play.previous_end_picture = -1;
            // The end picture replaced the new entry on this layer, so it is added once more.
            added = add(a, at);
        } else {
            frame.CaptureOld();
            if (OldEntryStandsBeside(old_entry, added, old_picture, n)) RemoveDisplayEntryAndRepaint(KeepSlot(old_entry));
        }
        frame.Finish();
        slot.play.queued_pose = slot.pose;
        slot.play.queued_frame_index = slot.frame_index;
        // Runs after Finish, when both looks are already captured.
        ReleaseSlotPicturesKeepCurrent(cache, slot);
        break;
    }
    }
    // Reached by the modes that leave a picture on screen; clearing the flags marks the change as
    // done.
    slot.shown = 1;
    slot.pose_changed = slot.frame_changed = slot.previous_playing = 0;
}
