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
        // 2. A waiting executive does not spin at full speed.
        if (MessageClickWait() || button_set_wait || wait_.timed_wait || wait_.input_wait) {
            if (platform_.clock) platform_.clock->Sleep(1);
        }
        // 3.
        if (resume_selection_request) {
            ResumeSelection();
            resume_selection_request = 0;
            return;
        }
        // 4. The first pass after the item-list panel closed.
        if (item_panel_.active) {
            item_panel_.active = 0;
            StoreItemPanelVariables();
        }
        // 5-6. Per-pass slot work; each pass stores the result back, so the work stops by
        // itself once no slot plays or shakes.
        bool slot_work_allowed = !TransitionRunning() && !DisplayChangePending() &&
                                 !choice_shown && !ScreenEffectRunning() && !skip_to_unread;
        if (slot_animation && slot_work_allowed) {
            slot_animation = TickSlotAnimations();
            slot_animation_kept = slot_animation;
        }
        if (screen_.sprite_shake && slot_work_allowed) screen_.sprite_shake = TickSpriteShake();
        // 7-9. Voices and music.
        PollSound();
        if (StepMusicFadeOut()) return;
        // 10.
        if (wait_.movie_playing) {
            if (PollMovie()) return;
            wait_.movie_playing = 0;
        }
        // 11.
        if (screen_.sprite_move) {
            StepSpriteMove();
            return;
        }
        // 12.
        if (wait_.timed_wait) {
            TickTimedWait();
            return;
        }
        // 13.
        if (ScreenEffectRunning()) {
            if (skip_to_next_choice || skip_to_unread) {
                CancelScreenEffect();
            } else {
                StepScreenEffect();
            }
            return;
        }
        // 14.
        if (TransitionRunning()) {
            if (skip_to_next_choice || skip_to_unread) {
                CancelTransition();
            } else {
                StepTransition();
            }
            return;
        }
        // 15.
        if (sound.voice_wait == 1) return;
        // 16.
        if (screen_.frame_animations) UpdateAnimationObjects();
        // 17.
        if (wait_.input_wait) {
            if (wait_.input_timeout != -1) TickInputWaitTimeout(wait_.frame_time);
            return;
        }
        // 18.
        if (button_set_wait) return;
        // 19.
        if (script_.operands.line_ended) LoadNextScriptLine();
        // 20.
        if (skip_to_next_choice == 2) skip_to_next_choice = 0;
        if (skip_to_unread == 2) skip_to_unread = 0;
        // 21.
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
    // 1. The next raw line becomes the current line.
    ProcessTextRecord();
    // 2.
    if (skip_mode && MessageClickWait()) {
        EndClickWait();
        return;
    }
    // 3. Typewriter.
    if (!choice_shown && !skip_to_next_choice && !skip_to_unread) {
        if (StepTypewriter() == 0) script_.operands.line_ended = 1;
    }
    // 4. Click wait.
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
    // 5. Exactly one instruction.
    int32_t code = script_.operands.ReadCommandCode(script_.current_line);
    DispatchInstruction(code);
}
