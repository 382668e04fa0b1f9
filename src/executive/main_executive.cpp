#include "executive/main_executive.h"

#include <cstring>

#include "archive/script_exception.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/window.h"

MainExecutive::MainExecutive(const Platform& platform) : platform_(platform) {
    script_.last_wait_tick = platform_.clock ? platform_.clock->TickCount() : 0;
    random_.SeedFromTime();
}

MainExecutive::~MainExecutive() {
    if (platform_.window) platform_.window->KillTimer(kMainTimerId);
}

ScriptText& MainExecutive::CurrentScript() { return lzw_.CurrentScript(); }

bool MainExecutive::LoadScriptText(int32_t n) {
    ScriptText& script = CurrentScript();
    if (script_loader_) {
        if (!script_loader_(n, script)) return false;
        script.ResetCursor();
        return true;
    }
    const int loaded = lzw_.LoadScript(n);
    // Bytes that are not a script end the run in the script-error path.
    if (loaded == -1) throw UnreadableScriptException(n);
    return loaded == 1;
}

std::map<int32_t, int32_t>& MainExecutive::GlobalFlags() { return lzw_.GlobalFlags(); }

uint32_t MainExecutive::RandomBelow(uint32_t n) {
    // The generator's next value modulo n; the range may exceed INT32_MAX.
    uint32_t r = random_.Next();
    return n == 0 ? 0 : r % n;
}

void MainExecutive::Tick(MessageRecord* message) {
    script_.tick_message = message;
    if (!script_.running) return;
    try {
        // A waiting executive does not spin at full speed.
        if (MessageClickWait() || button_set_wait || wait_.timed_wait || wait_.input_wait) {
            if (platform_.clock) platform_.clock->Sleep(1);
        }
        // The first pass after a system-menu or button script returned brings back the
        // choice it interrupted, and does nothing else.
        if (resume_selection_request) {
            ResumeSelection();
            resume_selection_request = 0;
            return;
        }
        // The first pass after the item-list panel closed stores the panel's results.
        if (item_panel_.active) {
            item_panel_.active = 0;
            StoreItemPanelVariables();
        }
        // Per-pass slot work; each pass stores the result back, so the work stops by
        // itself once no slot plays or shakes.
        bool slot_work_allowed = !TransitionRunning() && !DisplayChangePending() &&
                                 !choice_shown && !ScreenEffectRunning() && !skip_to_unread;
        if (slot_animation && slot_work_allowed) {
            slot_animation = TickSlotAnimations();
            slot_animation_kept = slot_animation;
        }
        if (screen_.sprite_shake && slot_work_allowed) screen_.sprite_shake = TickSpriteShake();
        // Voices and music; a music fade-out in progress holds the pass.
        PollSound();
        if (StepMusicFadeOut()) return;
        // A playing movie holds the pass until it ends.
        if (wait_.movie_playing) {
            if (PollMovie()) return;
            wait_.movie_playing = 0;
        }
        // Each of the following, while it runs, is the whole pass: a sprite move, a timed
        // wait, a screen effect and a transition (the last two end at once while skipping).
        if (screen_.sprite_move) {
            StepSpriteMove();
            return;
        }
        if (wait_.timed_wait) {
            TickTimedWait();
            return;
        }
        if (ScreenEffectRunning()) {
            if (skip_to_next_choice || skip_to_unread) {
                CancelScreenEffect();
            } else {
                StepScreenEffect();
            }
            return;
        }
        if (TransitionRunning()) {
            if (skip_to_next_choice || skip_to_unread) {
                CancelTransition();
            } else {
                StepTransition();
            }
            return;
        }
        // A voice the script waits for holds the script.
        if (wait_.voice_wait == 1) return;
        // Frame-list animations advance even while the script waits for input.
        if (screen_.frame_animations) UpdateAnimationObjects();
        // An input wait counts down its time-out and holds the script, as a button-set
        // wait does.
        if (wait_.input_wait) {
            if (wait_.input_timeout != -1) TickInputWaitTimeout(wait_.frame_time);
            return;
        }
        if (button_set_wait) return;
        // A line whose instruction has ended makes way for the next line of the script.
        if (script_.operands.line_ended) LoadNextScriptLine();
        // A skip to unread text that ended on the previous pass is cleared.
        if (skip_to_next_choice == 2) skip_to_next_choice = 0;
        if (skip_to_unread == 2) skip_to_unread = 0;
        // One step of the script.
        StepScript();
    } catch (const ScriptException& e) {
        ReportScriptError(e);
    } catch (const std::exception& e) {
        ReportScriptError(ScriptErrorFrom(e));
    }
}

void MainExecutive::ReportScriptError(const ScriptException& e) {
    static const std::string kCaption = Sjis("エラー");
    platform_.window->MessageBox(e.Text(), kCaption, MessageBoxFlags::IconError);
    script_.running = 0;
}

void MainExecutive::TickTimedWait() {
    wait_.timed_wait_remaining = int32_t(uint32_t(wait_.timed_wait_remaining) - uint32_t(wait_.frame_time));
    if (wait_.timed_wait_remaining <= 0) {
        wait_.timed_wait = 0;
        wait_.timed_wait_remaining = 0;
    }
}

void MainExecutive::LoadNextScriptLine() {
    script_.next_line = CurrentScript().CopyCurrentLine();
    if (script_.next_line.IsFileEnd()) {
        if (!vars_.call_stack.empty()) {
            ReturnFromCall();
        } else {
            JumpToScript(0);
        }
        vars_.call_local_variables.clear();
        vars_.call_local_count = 0;
    }
    script_.current_line.Clear();
    CurrentScript().AdvanceLine();
}

void MainExecutive::StepScript() {
    // The next raw line becomes the current line.
    ProcessTextRecord();
    // In skip mode a click wait ends at once.
    if (skip_mode && MessageClickWait()) {
        EndClickWait();
        return;
    }
    // The typewriter types the line's text unless a choice shows or skipping is on; a line
    // typed to its end has ended.
    if (!choice_shown && !skip_to_next_choice && !skip_to_unread) {
        if (StepTypewriter() == 0) script_.operands.line_ended = 1;
    }
    // A click wait holds the script: auto mode may end it, else the click-wait icon shows
    // (not while the script's voice still plays).
    if (MessageClickWait()) {
        if (instant_display) return;
        if (!PlayDeferredVoice()) return;
        if (AutoModeTimer(wait_.frame_time) == 1) {
            if (run_mode == 1) return;
            message_click_wait = 0;
            if (text_win.page.finish_on_click) FinishMessage();
            text_win.page.finish_on_click = 0;
            return;
        }
        if (!ScriptVoicePlaying()) ShowClickWaitIcon();
        return;
    }
    // Otherwise exactly one instruction runs.
    int32_t code = script_.operands.ReadCommandCode(script_.current_line);
    DispatchInstruction(code);
}
