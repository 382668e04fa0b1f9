// The compositor's side of screen transitions: the screen change that captures the old
// and the new screen around a commit of the display list, the slot change, and the step
// that the executive's tick runs.
#include "compositor/cdraw.h"
#include "compositor/slot_services.h"

void CDraw::BeginScreenTransition(int32_t finish, const std::function<void()>& redraw_message) {
    ScreenChangeSteps steps;
    // Animated slots are frozen at their pictures before the old screen is captured. That
    // redraws the whole frame from the display list, so the message window's text is drawn
    // again over it, or the old screen would be captured without the text.
    steps.finish_animations = [this, &redraw_message] {
        SlotDrawServices services;
        services.redraw_message = redraw_message;
        FinishAllAnimations(services);
        if (redraw_message) redraw_message();
    };
    steps.commit = [this, finish] { CommitDisplayList(finish); };
    steps.redraw_message = redraw_message;
    steps.draw_back = [this](CPicture& old_screen) { DrawPictureByFlags(old_screen); };
    transition_.BeginScreen(finish, steps);
}

void CDraw::BeginSlotTransition(int32_t frame_changed, int32_t pose_changed,
                                const std::function<void()>& change_picture) {
    transition_.BeginSlot(frame_changed, pose_changed, change_picture);
}

bool CDraw::TickTransition(Clock& clock) {
    return transition_.Tick(TransitionTargetNumber(), clock, random_,
                            [this](int32_t number) { StepOtherTransitionKind(number); });
}

void CDraw::SetWholeScreenTransition(int32_t number) {
    whole_screen_transition_ = number;
    if (!slots_.empty()) WholeScreenSlot().transition_number = number;
    transition_.target_slot = WholeScreenSlotIndex();
}

std::optional<int32_t> CDraw::TransitionTargetNumber() const {
    // The target's own transition number: a game slot's, or the whole-screen slot's
    // (kept here too for a compositor whose slots are not built).
    const int32_t target = transition_.target_slot;
    if (target < 0 || target > slot_count_) return std::nullopt;
    if (size_t(target) < slots_.size()) return slots_[size_t(target)]->transition_number;
    if (target == WholeScreenSlotIndex()) return whole_screen_transition_;
    return std::nullopt;
}
