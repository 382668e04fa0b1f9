// How a script moves: jumps, calls and returns, label-based if blocks, timed waits, input
// waits, the click jump and the return to the title state. Everything works by placing the
// loaded script's cursor and the next raw line; the tick continues from there.
#include <cstring>

#include "archive/le_bytes.h"
#include "archive/script_exception.h"
#include "executive/condition_expression.h"
#include "executive/main_executive.h"
#include "platform/clock.h"
#include "platform/cp932.h"

namespace {

int32_t Int32At(const char* p) { return int32_t(LoadLe32(reinterpret_cast<const uint8_t*>(p))); }

// Opcode and first number of an instruction line 'M' '#' 'N' op 'N' label; false when the
// line is not laid out so.
bool ReadOpcodeAndLabel(std::string_view line, int32_t& opcode, int32_t& label) {
    if (line.size() < 7 || line[0] != 'M' || line[1] != '#' || line[2] != 'N') return false;
    opcode = Int32At(line.data() + 3);
    if (line.size() < 12 || line[7] != 'N') return false;
    label = Int32At(line.data() + 8);
    return true;
}

}  // namespace

int MainExecutive::JumpToScript(int32_t n) {
    if (!LoadScriptText(n)) return 0;
    script_.operands.line_ended = 1;
    script_.previous_script = script_.current_script;
    script_.current_script = n;
    message_text_position = 0;
    return 1;
}

void MainExecutive::SeekScriptLine(int32_t n) {
    ScriptText& script = CurrentScript();
    script.ResetCursor();
    script.SeekLine(n);
    script_.next_line = script.CopyCurrentLine();
}

void MainExecutive::ReturnFromCall() {
    if (vars_.call_stack.empty()) {
        JumpToScript(0);
        return;
    }
    CallFrame frame = std::move(vars_.call_stack.back());
    vars_.call_stack.pop_back();
    script_.if_depth = 0;
    JumpToScript(frame.script);
    CurrentScript().SeekLine(frame.line);
    script_.next_line = CurrentScript().CopyCurrentLine();
    message_text_position = frame.message_text_position;
    script_.if_depth = frame.if_depth;
    vars_.call_local_variables = std::move(frame.call_locals);
    vars_.call_local_count = frame.call_local_count;
}

// -1: a text line (the typewriter has handled it in this step).
void MainExecutive::OpTextLine() {
    if (choice_shown && !ChoiceListComplete()) {
        AddChoiceFromTextLine();
        script_.operands.line_ended = 1;
    }
    if (skip_to_next_choice == 1) script_.operands.line_ended = 1;
    if (skip_to_unread == 1 && !choice_shown) {
        if (LayoutRecordInstant() == 0) script_.operands.line_ended = 1;
    }
}

// 0: n script; naming the current script does nothing.
void MainExecutive::OpJumpScript() {
    int32_t n = FetchIntArg();
    if (n != script_.current_script) JumpToScript(n);
}

// 1: n line.
void MainExecutive::OpGotoLine() { SeekScriptLine(FetchIntArg()); }

// 2: n script. The caller's line (the one after this instruction) and its locals go into
// the frame; a failed jump leaves the frame, so a later return comes back here.
void MainExecutive::OpCallScript() {
    ThrowIfCallStackFull();
    WriteGlobalSave();
    int32_t n = FetchIntArg();
    PushCallFrame(CurrentScript().LineIndex());
    JumpToScript(n);
    if (!skip_to_unread && MessageHoldsMessage()) HoldMessageForClick();
}

void MainExecutive::ThrowIfCallStackFull() {
    if (vars_.call_stack.size() >= kMaxCallDepth) {
        static const std::string kTooDeep = Sjis("スクリプトの呼び出しが深すぎます");
        ThrowLineError(kTooDeep);
    }
}

void MainExecutive::PushCallFrame(int32_t resume_line) {
    ThrowIfCallStackFull();
    CallFrame frame;
    frame.script = script_.current_script;
    frame.line = resume_line;
    frame.message_text_position = message_text_position;
    frame.if_depth = script_.if_depth;
    frame.call_locals = std::move(vars_.call_local_variables);
    frame.call_local_count = vars_.call_local_count;
    vars_.call_local_variables.clear();
    vars_.call_local_count = 0;
    vars_.call_stack.push_back(std::move(frame));
}

// 11: n script, n line.
void MainExecutive::OpJumpToScriptLine() {
    int32_t script = FetchIntArg();
    int32_t line = FetchIntArg();
    JumpToScript(script);
    CurrentScript().SeekLine(line);
    script_.next_line = CurrentScript().CopyCurrentLine();
}

void MainExecutive::SkipToBlockEnd(int32_t label, bool end_only) {
    ScriptText& script = CurrentScript();
    while (script.LineIndex() < script.LineCount()) {
        int32_t opcode = 0, line_label = 0;
        bool match = ReadOpcodeAndLabel(script.LineBytes(script.LineIndex()), opcode, line_label) &&
                     (opcode == 10 || (!end_only && opcode == 9)) && line_label == label;
        script.AdvanceLine();
        if (match) return;
    }
}

// 8: n|v a, operator, n|v b, n label.
void MainExecutive::OpIfCompare() {
    script_.operands.compare_operators.clear();
    int32_t a = FetchValueArg();
    if (!script_.operands.PushCompareOperator(script_.current_line)) ThrowLineError("err");
    char op = script_.operands.compare_operators.back();
    int32_t b = FetchValueArg();
    // A missing label counts as 0.
    int32_t label = script_.operands.PushNumber(script_.current_line) ? script_.operands.numbers.back() : 0;
    bool result = false;
    switch (op) {
        case '!': result = a != b; break;
        case '<': result = a < b; break;
        case '=': result = a == b; break;
        case '>': result = a > b; break;
        case '[': result = a <= b; break;
        case ']': result = a >= b; break;
    }
    script_.if_depth = int32_t(uint32_t(script_.if_depth) + 1);
    if (!result) SkipToBlockEnd(label, false);
}

// 9: n label: the if branch ran to its end; skip the else branch.
void MainExecutive::OpElse() {
    int32_t label = FetchIntArg();
    if (script_.if_depth == 0) ThrowLineError("err");
    SkipToBlockEnd(label, true);
}

// 10: the end of a block; its label is not read.
void MainExecutive::OpEndIf() { script_.if_depth = int32_t(uint32_t(script_.if_depth) - 1); }

// 139: s condition, n label.
void MainExecutive::OpIfExpression() {
    std::string stored = FetchStringArg();
    int32_t label = FetchIntArg();
    std::string text = UnmaskStringOperand(stored);
    // The text is handled as a C string.
    if (size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    int32_t result = EvaluateCondition(text, [this](int32_t i) { return GetVariable(i); });
    script_.if_depth = int32_t(uint32_t(script_.if_depth) + 1);
    if (result == 0) SkipToBlockEnd(label, false);
}

// 31: n milliseconds; the tick counts them down with the frame time.
void MainExecutive::OpWait() {
    wait_.timed_wait_remaining = FetchIntArg();
    wait_.timed_wait = 1;
}

// 143: n|v milliseconds: blocks until more than that many have passed since the previous
// opcode 143.
void MainExecutive::OpWaitSinceLast() {
    int32_t n = FetchValueArg();
    if (n < 0) n = 0;
    Clock* clock = platform_.clock;
    if (!clock) return;
    uint32_t now = clock->TickCount();
    while (now - script_.last_wait_tick <= uint32_t(n)) {
        clock->Sleep(1);
        now = clock->TickCount();
    }
    script_.last_wait_tick = now;
}

void MainExecutive::SetUpWaitForInput() {
    wait_.input_wait = 1;
    if (!skip_mode && !instant_display) StopClickWaitIcon();
    if (message_click_wait) {
        message_click_wait = 0;
        wait_.message_saved_click_wait = 1;
    }
}

// 50: n left, n right, n wheel toward, n wheel away.
void MainExecutive::OpWaitInputJump() {
    wait_.input_target_left = FetchIntArg();
    wait_.input_target_right = FetchIntArg();
    wait_.input_target_wheel_toward = FetchIntArg();
    wait_.input_target_wheel_away = FetchIntArg();
    SetUpWaitForInput();
}

// 100: n input line, n time-out line, n time-out ms.
void MainExecutive::OpWaitInputWithTimeout() {
    wait_.input_target_left = FetchIntArg();
    wait_.input_target_right = FetchIntArg();
    int32_t ms = FetchIntArg();
    wait_.input_timeout = ms;
    wait_.input_elapsed = 0;
    SetUpWaitForInput();
}

void MainExecutive::JumpOnInput(uint32_t code, uint32_t flags) {
    int32_t target = 0;
    if (wait_.input_timeout != -1) {
        // Any input counts as the input line while a time-out is armed.
        target = wait_.input_target_left;
        wait_.input_timeout = -1;
        wait_.input_elapsed = -1;
    } else if (code == Msg::LButtonUp) {
        target = wait_.input_target_left;
    } else if (code == Msg::RButtonUp) {
        target = wait_.input_target_right;
    } else if (code == Msg::MouseWheel) {
        target = (flags & 0x8000u) ? wait_.input_target_wheel_toward : wait_.input_target_wheel_away;
    }
    wait_.input_wait = 0;
    SeekScriptLine(target);
}

void MainExecutive::TickInputWaitTimeout(int32_t ms) {
    wait_.input_elapsed = int32_t(uint32_t(wait_.input_elapsed) + uint32_t(ms));
    if (wait_.input_elapsed < wait_.input_timeout) return;
    int32_t target = wait_.input_target_right;
    wait_.input_timeout = -1;
    wait_.input_elapsed = -1;
    wait_.input_wait = 0;
    SeekScriptLine(target);
}

// 122: n line. 123: none.
void MainExecutive::OpSetClickJump() { wait_.click_jump_line = FetchIntArg(); }
void MainExecutive::OpClearClickJump() { wait_.click_jump_line = -1; }

// 103, 104.
void MainExecutive::OpPauseAnimations() {
    slot_animation_kept = slot_animation;
    slot_animation = 0;
}
void MainExecutive::OpResumeAnimations() { slot_animation = slot_animation_kept; }

// 101, 102, 107, 108: the input lock and the right-click-menu lock.
void MainExecutive::OpLockInput() {
    SetCurrentLineRead();
    input_lock = 1;
}
void MainExecutive::OpUnlockInput() { input_lock = 0; }
void MainExecutive::OpDisableRightClickMenu() { right_click_lock = 1; }
void MainExecutive::OpEnableRightClickMenu() { right_click_lock = 0; }

// 54: no operands.
void MainExecutive::OpEndTextAndReturn() {
    FinishMessage();
    ReturnFromCall();
}

void MainExecutive::ReturnFromMenuScript() {
    // Auto mode set aside for the menu comes back.
    if (auto_set_aside) {
        RestoreAutoModeSetAside();
        auto_set_aside = 0;
    }
    // Frames of menu and button calls keep the call-local variables as they are.
    if (!vars_.call_stack.empty()) {
        CallFrame frame = std::move(vars_.call_stack.back());
        vars_.call_stack.pop_back();
        JumpToScript(frame.script);
        CurrentScript().SeekLine(frame.line);
        script_.next_line = CurrentScript().CopyCurrentLine();
        message_text_position = frame.message_text_position;
        script_.if_depth = frame.if_depth;
        // A wait set aside comes back only for a page that still holds text: a click wait
        // on an empty page would wait for nothing.
        if (wait_.message_saved_click_wait == 1 && MessageHoldsMessage()) message_click_wait = 1;
        wait_.message_saved_click_wait = 0;
    } else {
        JumpToScript(0);
    }
    // The window's buttons show their states again, the typing speed and the input come
    // back, and the next pass brings back the choice the menu interrupted.
    if (MessageShown() && !skip_mode) UpdateMessageWindowButtons();
    RestoreCharacterDelay();
    resume_selection_request = 1;
    OpUnlockInput();
    OpEnableRightClickMenu();
    if (save_snapshot == 1) OpResumeAnimations();
    // A skip started from the menu finishes the page it returns to.
    if (skip_to_next_choice == 1 || skip_to_unread == 1) {
        if (!skip_mode && !instant_display) StopClickWaitIcon();
        FinishMessage();
        message_click_wait = 0;
    }
}

// 62: the return of a system-menu or button script.
void MainExecutive::OpReturn() { ReturnFromMenuScript(); }

// 76: no operands.
void MainExecutive::OpReturnTwice() {
    ReturnFromMenuScript();
    ReturnFromCall();
    if (message_click_wait) {
        wait_.message_saved_click_wait = 1;
        message_click_wait = 0;
    }
    ResetMessagePage();
    resume_selection_request = 0;
    save_snapshot = 0;
}

void MainExecutive::ResetToTitle() {
    // No if block and no call is open any more.
    script_.if_depth = 0;
    vars_.call_stack.clear();
    // Animation slots, the display list and the screen captures.
    ResetCompositorForTitle();
    // Game variables are zero.
    for (int64_t k = 0; k <= vars_.game_variable_count; ++k) vars_.game_variables[int32_t(k)] = 0;
    // The message window, sound and the choice windows.
    ResetMessageWindowForTitle();
    ResetSoundForTitle();
    // The arrays are rebuilt empty (the initial contents come from the archive).
    for (auto& [number, array] : vars_.variable_arrays) array.clear();
    LoadInitialArrays();
    LoadItemPanelDefinition();
    // A menu call's snapshot is dropped, and auto mode set aside for it comes back.
    if (save_snapshot == 1) {
        if (auto_set_aside) {
            RestoreAutoModeSetAside();
            auto_set_aside = 0;
        }
        save_snapshot = 0;
    }
    // Button sets and call-local variables go.
    ResetButtonSetsForTitle();
    vars_.call_local_variables.clear();
    vars_.call_local_count = 0;
    // The picture cache.
    ReleaseAllPictures();
    // Slot animation, skipping and instant display stop; the right-click menu is allowed.
    ClearCurrentLineRead();
    slot_animation = 0;
    slot_animation_kept = 0;
    skip_mode = 0;
    instant_display = 0;
    OpEnableRightClickMenu();
    // The game starts again at the first line of script 0.
    JumpToScript(0);
    script_.operands.line_ended = 1;
    skip_to_next_choice = 0;
    no_more_choices = 0;
}
