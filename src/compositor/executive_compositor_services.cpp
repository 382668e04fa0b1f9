// The compositor's services to the executive: the transition and screen-effect state the
// tick serves, the start of an effect and of a transition with the executive's skip state
// and options, the reset to the title and the pictures of the cache that the save block
// records and restores.
#include <algorithm>

#include "compositor/animation_slot.h"
#include "executive/main_executive.h"
#include "platform/clock.h"

bool MainExecutive::TransitionRunning() { return draw_.Transition().pending != 0; }

bool MainExecutive::DisplayChangePending() { return draw_.PendingFlag() != 0; }

void MainExecutive::StepTransition() {
    ScreenTransition& t = draw_.Transition();
    if (!platform_.clock) {
        // No clock, no gate: the change is shown at once.
        draw_.TransitionFinishCopy();
        t.zoom_flag = 0;
        t.stamp_flag = 0;
    } else if (t.zoom_flag) {
        draw_.TickZoomTransition(*platform_.clock);
    } else if (t.stamp_flag) {
        draw_.TickStampSequence(*platform_.clock, lzw_);
    } else {
        draw_.TickTransition(*platform_.clock);
    }
    QueueDirtyRect(t.new_screen.screen_rect);
}

void MainExecutive::CancelTransition() { draw_.Transition().Abandon(); }

bool MainExecutive::ScreenEffectRunning() { return draw_.ScreenEffectRunning(); }

// One effect step when it is due; a step shows on the whole screen. Without a clock no
// step could ever be due, so the effect is given up.
void MainExecutive::StepScreenEffect() {
    if (!platform_.clock) {
        draw_.CancelScreenEffect();
        return;
    }
    if (draw_.TickScreenEffect(*platform_.clock, wait_.frame_time) == 1)
        QueueDirtyArea(0, 0, draw_.ScreenWidth(), draw_.ScreenHeight());
}

void MainExecutive::CancelScreenEffect() {
    draw_.CancelScreenEffect();
    // Shown again unshifted.
    QueueDirtyArea(0, 0, draw_.ScreenWidth(), draw_.ScreenHeight());
}

void MainExecutive::StartScreenEffect(int32_t kind, int32_t count, int32_t ms, int32_t value) {
    switch (kind) {
        case 0: draw_.StartWhiteFlash(); break;
        case 1: draw_.StartQuake(); break;
        case 2: draw_.StartColourFlash(count, ms, uint32_t(value)); break;
        case 3: draw_.StartZoomFlash(count, ms, value); break;
        default: break;
    }
}

void MainExecutive::StartTransition(int32_t number, int32_t speed) {
    TransitionStart start;
    start.skip_mode = skip_mode != 0;
    start.window_skip_flag = MessageSkipFlag();
    start.skip_effects_while_skipping = settings_.skip_effects_while_skipping != 0;
    start.transitions_off = settings_.transitions_off;
    start.stamp_group_count = int32_t(std::min<size_t>(draw_.zoom_stamp.stamp_groups.size(), INT32_MAX / 2));
    start.redraw_message_window = [this] { RedrawMessageWindow(); };
    start.queue_dirty = [this](const Rect& r) { QueueDirtyRect(r); };
    start.load_rule_image = [this](int32_t index) { return draw_.LoadTransitionMask(lzw_, index) == 1; };
    // Without a clock there is no timing gate: the change is shown at once.
    if (!platform_.clock) {
        draw_.TransitionFinishCopy();
        QueueDirtyRect(draw_.Transition().new_screen.screen_rect);
        return;
    }
    draw_.StartTransition(number, speed, *platform_.clock, start);
}

// Inside a screen change, after the commit redrew the frame: the message window's text
// is drawn again so that the new screen is captured with it.
void MainExecutive::RedrawMessageText() { text_win.RedrawMessage(draw_.FrameBuffer()); }

void MainExecutive::StartWholeScreenTransition(int32_t transition, int32_t finish) {
    draw_.SetWholeScreenTransition(transition);
    draw_.Transition().pending = 1;
    draw_.BeginScreenTransition(finish, [this] { RedrawMessageText(); });
    StartTransition(transition, 1);
}

void MainExecutive::ResetCompositorForTitle() {
    // Every slot of the game back to hidden, with no frame, pose, play, shake or move.
    for (int32_t i = 0; i < draw_.SlotCount(); ++i) {
        AnimationSlot* slot = draw_.Slot(i);
        if (!slot) continue;
        slot->ClearPlayState();
        slot->shown = 0;
        slot->moving = 0;
    }
    // The display list is emptied and both screen captures cleared to black.
    draw_.ClearDisplayList();
    ScreenTransition& t = draw_.Transition();
    for (CPicture* p : {&t.new_screen, &t.old_screen})
        if (p->color.Size() > 0) std::fill(p->color.Data(), p->color.Data() + p->color.Size(), uint8_t(0));
}

void MainExecutive::ReleaseAllPictures() { lzw_.Pictures().ReleaseAll(); }

std::vector<MainExecutive::SavedPicture> MainExecutive::LoadedPictures() {
    std::vector<SavedPicture> loaded;
    for (const auto& [number, picture] : lzw_.Pictures().Entries()) {
        if (!picture || picture->number == CPicture::kNoPicture) continue;
        loaded.push_back({number, picture->x, picture->y, picture->ref_count});
    }
    return loaded;
}

void MainExecutive::RestorePicture(const SavedPicture& saved) {
    lzw_.LoadPicture(saved.number, saved.x, saved.y);
    if (PicturePtr picture = lzw_.Pictures().GetCachedPicture(saved.number))
        picture->ref_count = saved.references;
}
