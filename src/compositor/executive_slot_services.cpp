// The executive's side of the animation slots: instruction 9999 (hide, show or change,
// move, shake), the sprite change through a whole-screen transition, the sprite move one
// step per pass, the per-pass slot work, the reload after a load, and the frame-list
// animations of instructions 20 and 27.
#include <algorithm>
#include <cmath>

#include "executive/main_executive.h"
#include "platform/cp932.h"

namespace {

// As a transition number this makes OpSlotCommand change the display list directly, without
// starting a transition.
constexpr int32_t kNoTransition = 9999;
// With this kind SetSlotShake stores -1, the value for no shake, and reads neither amplitude nor
// period.
constexpr int32_t kShakeOff = 115;

// A float position's integer part, kept inside the int32 range.
int32_t Truncate(float v) {
    // NaN is the one value unequal to itself. Clamping would let it through, and converting it to
    // an integer is undefined.
    if (!(v == v)) return 0;  // NaN
    // The limits are compared as double because a float cannot hold INT32_MAX exactly. The
    // fraction is cut towards zero, so -3.7 becomes -3.
    return int32_t(std::clamp<double>(std::trunc(double(v)), INT32_MIN, INT32_MAX));
}

}  // namespace

// The result points at the executive's dirty list and calls back into it, so it must not outlive
// the executive. The pending flag is read at the time of the call, so callers build the services
// after they have set that flag.
SlotDrawServices MainExecutive::SlotServices() {
    SlotDrawServices services;
    services.dirty = &screen_.dirty_rects;
    services.redraw_message = [this] { RedrawMessageText(); };
    services.text_area = text_win.area1;
    services.alpha = text_win.window_alpha;
    services.transition_pending = draw_.Transition().pending != 0;
    return services;
}

int MainExecutive::TickSlotAnimations() { return draw_.TickAnimations(SlotServices(), wait_.frame_time); }

int MainExecutive::TickSpriteShake() { return draw_.TickSpriteShake(SlotServices(), wait_.frame_time); }

// When the number names no slot the result is false and both outputs keep their old values.
bool MainExecutive::SlotFrameState(int32_t slot, int32_t& shown, int32_t& frame_index) {
    AnimationSlot* s = slot >= 0 && slot < draw_.SlotCount() ? draw_.Slot(slot) : nullptr;
    if (!s) return false;
    shown = s->shown;
    frame_index = s->frame_index;
    return true;
}

// Hides a slot (mode 0) or shows and changes it (mode 1), and hands moves and shakes to their own
// methods. The arguments after slot and mode depend on the mode: two for 0, four for 1 and for a
// move, one or three for a shake. Modes 0 and 1 prepare the slot and the transition state, then
// share a tail that picks how the change reaches the screen.
void MainExecutive::OpSlotCommand() {
    static const std::string kBadMode = Sjis("スロット命令のモードが不正です");
    const int32_t n = FetchIntArg();
    const int32_t mode = FetchIntArg();
    // The whole-screen slot and numbers that name no slot do nothing.
    if (n < 0 || n >= draw_.SlotCount()) return;
    // The slot is checked first, so a bad mode raises the error only for a slot that exists.
    if (mode < 0 || mode > 4) ThrowLineError(kBadMode);
    if (mode == 2 || mode == 3) {
        SetupSpriteMove(n, mode);
        return;
    }
    if (mode == 4) {
        SetSlotShake(n);
        return;
    }
    AnimationSlot& s = *draw_.Slot(n);
    ScreenTransition& transition = draw_.Transition();
    PictureCache& cache = lzw_.Pictures();
    const bool skip_to = skip_to_next_choice != 0 || skip_to_unread != 0;
    // These are the values for showing; the hide branch replaces state and frame_argument before
    // the common tail uses them.
    int32_t state = DisplayEntry::kPendingAdd, frame_argument = 1, speed = 1;

    if (mode == 0) {
        const int32_t t = FetchValueArg();
        speed = FetchIntArg();
        s.transition_number = t;
        const SlotPosition at = s.PosePosition(s.pose);
        s.StopShake();
        // The frames leave the display list before the play lists are cleared, while the slot
        // still holds its rows.
        if (s.playing && t != kNoTransition) {
            draw_.RemoveAnimationFrames(s, &screen_.dirty_rects, 0);
            s.play.Clear();
            s.play.row_count = 0;
        }
        // Only a slot that is shown and at rest goes on to the tail to be removed. Otherwise the
        // call ends here, after at most letting display changes that already wait come onto the
        // screen.
        if (s.shown && !s.moving) {
            transition.pending = 1;
            transition.target_slot = n;
            transition.sprite_change_mode = ScreenTransition::kHideAtNextSelect;
            state = DisplayEntry::kPendingRemove;
            frame_argument = 0;
        } else {
            if (t != kNoTransition && draw_.PendingFlag()) {
                if (!skip_to) {
                    StartWholeScreenTransition(t, 1);
                } else {
                    transition.pending = 0;
                    draw_.AddPlaceholderEntry(s.GetCurrentPicture(1), Point{at.x, at.y}, s.CurrentLayer(), n, 0,
                                              DisplayEntry::kPendingRemove, -1);
                }
            }
            return;
        }
    } else {
        const int32_t f = FetchValueArg();
        const int32_t p = FetchIntArg();
        const int32_t t = FetchValueArg();
        speed = FetchIntArg();
        const int32_t q = s.SelectFrame(f);
        const int32_t layer = s.PoseLayer(p);
        const SlotPosition at = s.SelectPose(p);
        s.transition_number = t;
        // The lookup comes before the shaking sprite is entered again below, so that the test for
        // an unchanged sprite sees the entry as it was before this instruction.
        const DisplayEntry e = draw_.FindDisplayEntry(q, n);
        if (s.shake_kind != -1)
            draw_.AddDisplayEntry(cache, lzw_, s.GetCurrentPicture(-1), Point{at.x, at.y}, layer, n, 0,
                                  DisplayEntry::kPendingAdd, -1);
        s.StopShake();
        const bool unchanged = e.picture && e.state == DisplayEntry::kCommitted && s.shown &&
                               !s.frame_changed && !s.pose_changed;
        if (unchanged || s.moving) {
            // An unchanged sprite needs work only if a screen change is wanted. With nothing
            // pending, transition 5 returns and transition 12 runs; with changes pending, 5 runs
            // as well. 9999 returns in both cases.
            if (t == kNoTransition || (!draw_.PendingFlag() && t < 9)) return;
            ChangeSpriteWithTransition(s, at.x, at.y, DisplayEntry::kPendingAdd, speed);
            return;
        }
        if (s.playing || s.previous_playing) {
            if (s.previous_playing && s.play.end_picture == -1) draw_.RemoveAnimationFrames(s, nullptr, 0);
            slot_animation = 1;
            draw_.ReloadSlotPictures(cache, lzw_, s, slot_animation);
        }
        // Pending is raised ahead of the tail, and the tail's paths without a transition lower it
        // again.
        transition.pending = 1;
        transition.target_slot = n;
        transition.sprite_change_mode = 0;
    }

    // The common tail, by the slot's transition number.
    const int32_t t = s.transition_number;
    const SlotPosition at = s.PosePosition(s.pose);
    const int32_t layer = s.CurrentLayer();
    auto placeholder = [&] {
        transition.pending = 0;
        draw_.AddPlaceholderEntry(s.GetCurrentPicture(frame_argument), Point{at.x, at.y}, layer, n, 0, state, -1);
    };
    if (t == kNoTransition) {
        if (skip_to) {
            placeholder();
            return;
        }
        transition.pending = 0;
        const DisplayEntry added = draw_.AddDisplayEntry(cache, lzw_, s.GetCurrentPicture(frame_argument),
                                                         Point{at.x, at.y}, layer, n, 0, state, -1);
        // The entry may come back without a picture, so that is tested before the message window's
        // alpha is put on it.
        if (added.picture) added.picture->alpha_level = text_win.window_alpha;
        return;
    }
    if (draw_.PendingFlag() || t >= 9) {
        if (skip_to)
            placeholder();
        else
            ChangeSpriteWithTransition(s, at.x, at.y, state, speed);
        return;
    }
    StopClickWaitIcon();
    if (skip_to) {
        placeholder();
        placeholder();
        return;
    }
    // Built after pending was raised. The callback below holds this local by reference, so it may
    // run only before this method returns.
    const SlotDrawServices services = SlotServices();
    draw_.BeginSlotTransition(s.frame_changed, s.pose_changed, [this, &s, &services] {
        if (s.playing)
            draw_.ChangeAnimatingSlotPicture(services, s);
        else
            draw_.ChangeStaticSlotPicture(services, s);
    });
    StartTransition(t, speed);
}

// The transition number comes from the slot, so the caller must store it there first. The entry is
// added with pending at 0, and pending is raised only afterwards, for the screen change that
// commits the entry.
void MainExecutive::ChangeSpriteWithTransition(AnimationSlot& slot, int32_t x, int32_t y, int32_t state,
                                               int32_t speed) {
    ScreenTransition& transition = draw_.Transition();
    transition.pending = 0;
    draw_.AddDisplayEntry(lzw_.Pictures(), lzw_, slot.GetCurrentPicture(-1), Point{x, y}, slot.CurrentLayer(),
                          slot.number, 0, state, -1);
    draw_.SetWholeScreenTransition(slot.transition_number);
    transition.pending = 1;
    draw_.BeginScreenTransition(1, [this] { RedrawMessageText(); });
    StartTransition(slot.transition_number, speed);
}

// Starts a move from pose a to pose b. The caller has already checked n, which is used here
// without a test.
void MainExecutive::SetupSpriteMove(int32_t n, int32_t mode) {
    AnimationSlot& s = *draw_.Slot(n);
    s.StopShake();
    screen_.moving_slot = n;
    // Mode 2 is stored as 2 and mode 3 as 1; SpriteMoveClickMode hands this value out during the
    // move.
    s.move_click_mode = mode == 2 ? 2 : 1;
    const int32_t f = FetchValueArg();
    const int32_t a = FetchIntArg();
    const int32_t b = FetchIntArg();
    const int32_t d = FetchIntArg();
    if (skip_to_unread) {
        // Skipping unread text: the sprite is put at its end place without a move.
        screen_.sprite_move = 0;
        // Undoes the assignment above, so that no later pass takes this slot for a moving one.
        screen_.moving_slot = -1;
        s.shown = 1;
        s.pose_changed = 0;
        s.SelectFrame(f);
        const SlotPosition at = s.SelectPose(b);
        s.transition_number = 0;
        draw_.Transition().pending = 0;
        draw_.AddPlaceholderEntry(s.GetCurrentPicture(-1), Point{at.x, at.y}, s.CurrentLayer(), n, 0,
                                  DisplayEntry::kPendingAdd, -1);
        return;
    }
    // This must come first: the start position used for the picture and the display entry below is
    // read from the slot after it.
    s.SetupMove(f, a, b, d);
    const int32_t g = s.GetCurrentPicture(-1);
    s.CountPictureUse(g);
    lzw_.LoadPicture(g, s.move_start_x, s.move_start_y);
    // The entry is kept because StepSpriteMove and FinishSpriteMove reposition it before they
    // repaint the old place.
    screen_.moving_entry = draw_.AddDisplayEntry(lzw_.Pictures(), lzw_, g, Point{s.move_start_x, s.move_start_y},
                                         s.PoseLayer(a), n, 1, DisplayEntry::kCommitted, screen_.moving_slot);
    if (screen_.moving_entry.picture) RepaintPictureArea(*screen_.moving_entry.picture, 0);
    screen_.sprite_move = 1;
}

// Moves the sprite by one frame time: the picture is taken off its old place and that area
// repainted, the position advances, and the picture is entered and painted at the new place. A
// moving_slot that names no slot ends the move.
void MainExecutive::StepSpriteMove() {
    AnimationSlot* s = screen_.moving_slot >= 0 && screen_.moving_slot < draw_.SlotCount() ? draw_.Slot(screen_.moving_slot) : nullptr;
    if (!s) {
        screen_.sprite_move = 0;
        screen_.moving_slot = -1;
        return;
    }
    const int32_t g = s->GetCurrentPicture(-1);
    const int32_t layer = s->CurrentLayer();
    PicturePtr p = lzw_.Pictures().GetCachedPicture(g);
    // The position is still the one before the step, so the entry lies where the sprite was last
    // drawn when that place is repainted.
    screen_.moving_entry.x = Truncate(s->move_x);
    screen_.moving_entry.y = Truncate(s->move_y);
    screen_.moving_entry.PositionPicture();
    // Saved now because screen_rect is overwritten after the step, and the text test below needs
    // both places.
    const Rect old_place = p ? p->screen_rect : Rect{};
    if (p) DropPictureAndRepaint(*p, 0);
    // On the last step moving_slot becomes -1 before the entry is added below, so the final entry
    // gets -1 as its last argument, just as in FinishSpriteMove.
    if (s->StepMove(wait_.frame_time)) {
        screen_.sprite_move = 0;
        screen_.moving_slot = -1;
        s->shown = 1;
        s->pose_changed = 0;
    }
    const int32_t x = Truncate(s->move_x), y = Truncate(s->move_y);
    if (p) p->screen_rect = PlacementRect(x, y, p->width, p->height);
    screen_.moving_entry = draw_.AddDisplayEntry(lzw_.Pictures(), lzw_, g, Point{x, y}, layer, s->number, 1,
                                         DisplayEntry::kCommitted, screen_.moving_slot);
    // A sprite that passes over the shown message window would wipe its text: the text is
    // drawn again over the repainted areas.
    const Rect window = text_win.WindowRect();
    // Both places count: a sprite that has just left the window has still wiped the text at its
    // old place.
    const bool over_text = p && MessageShown() &&
                           (!old_place.Intersect(window).IsEmpty() || !p->screen_rect.Intersect(window).IsEmpty());
    if (p) RepaintPictureArea(*p, over_text ? 1 : 0);
}

// Ends a running move at once by putting the sprite at its end position; without a move it does
// nothing. The move flags are cleared before the slot is tested, so a number without a slot also
// ends the move.
void MainExecutive::FinishSpriteMove() {
    if (!screen_.sprite_move) return;
    AnimationSlot* s = screen_.moving_slot >= 0 && screen_.moving_slot < draw_.SlotCount() ? draw_.Slot(screen_.moving_slot) : nullptr;
    screen_.sprite_move = 0;
    screen_.moving_slot = -1;
    if (!s) return;
    const int32_t g = s->GetCurrentPicture(-1);
    const int32_t layer = s->CurrentLayer();
    PicturePtr p = lzw_.Pictures().GetCachedPicture(g);
    screen_.moving_entry.x = Truncate(s->move_x);
    screen_.moving_entry.y = Truncate(s->move_y);
    screen_.moving_entry.PositionPicture();
    if (p) DropPictureAndRepaint(*p, 1);
    s->moving = 0;
    // The running position is set to the end as well, so that code reading move_x and move_y
    // agrees with the place drawn.
    s->move_x = float(s->move_end_x);
    s->move_y = float(s->move_end_y);
    s->shown = 1;
    s->pose_changed = 0;
    if (p) p->screen_rect = PlacementRect(s->move_end_x, s->move_end_y, p->width, p->height);
    screen_.moving_entry = draw_.AddDisplayEntry(lzw_.Pictures(), lzw_, g, Point{s->move_end_x, s->move_end_y}, layer,
                                         s->number, 1, DisplayEntry::kCommitted, -1);
    if (p) RepaintPictureArea(*p, 1);
}

// Gives 0 when no slot is moving, otherwise the click mode that SetupSpriteMove stored.
int32_t MainExecutive::SpriteMoveClickMode() {
    AnimationSlot* s = screen_.moving_slot >= 0 && screen_.moving_slot < draw_.SlotCount() ? draw_.Slot(screen_.moving_slot) : nullptr;
    return s ? s->move_click_mode : 0;
}

void MainExecutive::SetSlotShake(int32_t n) {
    AnimationSlot& s = *draw_.Slot(n);
    const int32_t kind = FetchIntArg();
    if (kind == kShakeOff) {
        // The shared sprite_shake flag is left alone here, since other slots may still be shaking.
        s.shake_kind = -1;
        return;
    }
    s.shake_kind = kind;
    s.shake_amplitude = FetchIntArg();
    s.shake_period = FetchIntArg();
    screen_.sprite_shake = 1;
}

// Rebuilds what follows from the loaded slots: the play lists of playing slots and the shake flag,
// which starts at 0 and is set again if a slot in the display list shakes.
void MainExecutive::ReloadSlotsAfterLoad() {
    screen_.sprite_shake = 0;
    for (const auto& [layer, e] : draw_.Entries()) {
        if (layer < 0 || layer >= draw_.LayerCount()) continue;
        AnimationSlot* s = e.slot >= 0 && e.slot < draw_.SlotCount() ? draw_.Slot(e.slot) : nullptr;
        if (!s) continue;
        if (s->playing == 1) {
            slot_animation = 1;
            // Clear moves the present rows to previous_rows but does not touch previous_playing,
            // which therefore has to be reset separately.
            s->play.Clear();
            s->previous_playing = 0;
            draw_.ReloadSlotPictures(lzw_.Pictures(), lzw_, *s, slot_animation);
        }
        if (s->shake_kind != -1) screen_.sprite_shake = 1;
    }
}

// Goes through the pictures of all frames, so the caller need not know which frame is on the
// screen.
void MainExecutive::RemoveIconFrameEntries(CAnimation* icon) {
    if (!icon || !icon->shown) return;
    for (const AnimationFrame& f : icon->frames) draw_.RemoveDisplayEntry(f.picture, DisplayEntry::kNoSlot);
}

// ---- Frame-list animations ----

void MainExecutive::OpLoadAnimation() {
    const int32_t number = FetchValueArg();
    const int32_t x = FetchValueArg();
    const int32_t y = FetchValueArg();
    const int32_t layer = FetchValueArg();
    draw_.Animations().LoadAnimation(lzw_, number, x, y);
    // The layer entry is added without testing whether the load worked; UpdateAnimationObjects
    // passes over a number that has no object.
    draw_.AnimationLayers().emplace(layer, number);
    screen_.frame_animations = 1;
}

// The order matters: the animation is stopped while its object still exists, then its layer
// entries go so that no pass looks it up again, and the object is released last.
void MainExecutive::OpReleaseAnimation() {
    const int32_t number = FetchValueArg();
    if (draw_.IsAnimationNotShown(number)) return;
    if (CAnimation* a = draw_.Animations().Find(number)) StopAnimationObject(*a);
    auto& layers = draw_.AnimationLayers();
    // The whole list is searched because one number may stand on several layers. Erasing
    // invalidates the iterator, so the loop goes on from the one that erase returns.
    for (auto it = layers.begin(); it != layers.end();) {
        if (it->second == number)
            it = layers.erase(it);
        else
            ++it;
    }
    draw_.Animations().ReleaseAnimation(number);
}

// Steps the animations on visible layers from the lowest layer up and works out frame_animations
// anew. Animations on hidden layers stand still and do not keep the flag set.
void MainExecutive::UpdateAnimationObjects() {
    int32_t result = 0;
    for (int32_t layer = 0; layer < draw_.LayerCount(); ++layer) {
        if (draw_.IsLayerHidden(layer)) continue;
        auto [it, end] = draw_.AnimationLayers().equal_range(layer);
        for (; it != end; ++it) {
            result = 1;
            // A number whose loading failed has no object to step.
            if (CAnimation* a = draw_.Animations().Find(it->second)) StepAnimationObject(*a, layer);
        }
    }
    screen_.frame_animations = result;
}

// Returns 0 when Advance reports no change, and then nothing is drawn. Otherwise the old picture's
// entry is removed before the new one is entered, so that the two frames do not stand in the list
// together.
int32_t MainExecutive::StepAnimationObject(CAnimation& a, int32_t layer) {
    if (!a.Advance(wait_.frame_time)) return 0;
    if (a.previous_picture != -1 && a.shown) draw_.RemoveDisplayEntry(a.previous_picture, DisplayEntry::kNoSlot);
    lzw_.LoadPicture(a.picture, a.x, a.y);
    if (PicturePtr p = lzw_.Pictures().GetCachedPicture(a.picture)) {
        // The rectangle is set before the repaint below, which works from the picture.
        p->screen_rect = PlacementRect(a.x, a.y, p->width, p->height);
        draw_.AddDisplayEntry(lzw_.Pictures(), lzw_, a.picture, Point{a.x, a.y}, layer, DisplayEntry::kNoSlot, 1,
                              DisplayEntry::kCommitted, -1);
        RepaintPictureArea(*p, 0);
    }
    a.shown = 1;
    return 1;
}

// Returns 0 for an animation that is not shown, -1 for one without a current picture, and
// otherwise what Start returns.
int32_t MainExecutive::StopAnimationObject(CAnimation& a) {
    if (!a.shown) return 0;
    if (a.previous_picture != -1) draw_.RemoveDisplayEntry(a.previous_picture, DisplayEntry::kNoSlot);
    int32_t result = a.picture;
    if (a.picture != -1) {
        // Loaded again because the cache may no longer hold the picture, and the repaint needs it.
        lzw_.LoadPicture(a.picture, a.x, a.y);
        if (PicturePtr p = lzw_.Pictures().GetCachedPicture(a.picture)) DropPictureAndRepaint(*p, 0);
        result = a.Start();
    }
    a.shown = 0;
    return result;
}
