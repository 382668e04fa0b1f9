// The player's clicks, keys and wheel turns while the script runs: advancing the text,
// window buttons, and the system-menu and wheel scripts called from input.
#include "executive/main_executive.h"

namespace {

constexpr int32_t kNoPoint = -9999;

}  // namespace

void MainExecutive::SetMessageWaitForClick(int32_t on) {
    message_click_wait = on;
    text_win.page.wait_for_click = on;
}

void MainExecutive::SuspendMessageClickWait() {
    if (message_click_wait == 1 || text_win.page.wait_for_click == 1) {
        wait_.message_saved_click_wait = 1;
        text_win.page.click_wait_suspended = 1;
    }
    SetMessageWaitForClick(0);
}

void MainExecutive::ContinueAtLine(int32_t n) {
    script_.current_line.SetText(ScriptText::kFileEnd);
    SeekScriptLine(n);
    // The line sought is taken as the next line; nothing of the interrupted line runs.
    script_.operands.line_ended = 1;
}

void MainExecutive::CompletePage() {
    if (text_win.shown == 1 && !MessageClickWait() && !wait_.movie_playing && !MusicFileFading())
        text_win.current_ms_per_char = 0;
}

void MainExecutive::SetAutoModeAside() {
    text_win.kept_auto_flag = text_win.auto_flag;
    text_win.auto_flag = 0;
    text_win.auto_override = 1;
    text_win.auto_accumulator = 0;
}

int MainExecutive::OnLeftClick(int32_t x, int32_t y) {
    // Locked input takes no click; a pending click jump takes it.
    if (input_lock) return 0;
    if (wait_.click_jump_line != -1) {
        ContinueAtLine(wait_.click_jump_line);
        wait_.click_jump_line = -1;
        return 0;
    }
    // What the click finishes first (a transition, an input wait, a sprite move, the page,
    // a movie) answers without touching a button.
    if (const int answer = AdvanceBeforeWindowButton(); answer != -1) return answer;
    // Enter and Space never hit a button.
    const WindowButton button = (x == kNoPoint && y == kNoPoint) ? WindowButton{} : HitWindowButton(x, y);
    if (button.index < 0) {
        EndClickWait();
        return 2;
    }
    // The next line's read flag is kept for the menu's skip question and the right-click
    // menu is locked; a button that may not be used now (during a choice, or in or out of
    // auto mode) does nothing.
    FetchNextLineReadFlag();
    right_click_lock = 1;
    if ((button.not_during_choice == 1 && choice_shown) || (button.auto_visibility == 1 && text_win.auto_flag) ||
        (button.auto_visibility == 2 && !text_win.auto_flag)) {
        right_click_lock = 0;
        return 0;
    }
    // The button is pressed; one that takes a snapshot composes the save image first and
    // pauses the animations while its script runs.
    PressWindowButton(button);
    if (button.save_snapshot == 1) {
        ComposeSaveImage();
        save_snapshot = 1;
        OpPauseAnimations();
        // The skip-to-unread question of the menu tests this copy.
        menu_read_flag = kept_read_flag;
    }
    return CallWindowButtonScript(button);
}

int MainExecutive::AdvanceBeforeWindowButton() {
    if (TransitionRunning()) {
        LeaveSkipMode();
        return 0;
    }
    if (wait_.input_wait) JumpOnInput(Msg::LButtonUp, uint32_t(-1));
    if (screen_.sprite_move && SpriteMoveClickMode() == 1) {
        FinishSpriteMove();
        LeaveSkipMode();
        return 0;
    }
    CompletePage();
    if (wait_.movie_playing && MovieStoppableByClick()) {
        StopMovie();
        wait_.movie_playing = 0;
    }
    if (text_win.shown != 1 || !MessageClickWait()) {
        LeaveSkipMode();
        EndClickWait();
        return 0;
    }
    if (text_win.button_script) {
        EndClickWait();
        return 2;
    }
    return -1;
}

int MainExecutive::CallWindowButtonScript(const WindowButton& button) {
    // Auto mode is set aside and the selection suspended while the button's script runs;
    // the script is called with the interrupted line to return to.
    SetAutoModeAside();
    SuspendSelection();
    if (button.script != -1 && button.script != script_.current_script) {
        StopClickWaitIcon();
        PushCallFrame(CurrentScript().LineIndex() - 1);
        JumpToScript(button.script);
        text_win.button_script = 1;
        SuspendMessageClickWait();
        text_win.page.icon_placed = 1;
    }
    return 1;
}

int MainExecutive::OnHomeKey() {
    if (input_lock) return 0;
    if (const int answer = AdvanceBeforeWindowButton(); answer != -1) return answer;
    // The third button of the current set; a set of fewer buttons does nothing.
    const WindowButton button = WindowButtonAt(2);
    if (button.index < 0) return 0;
    if (button.not_during_choice == 1 && choice_shown) return 0;
    PressWindowButton(button);
    if (button.save_snapshot == 1) {
        ComposeSaveImage();
        save_snapshot = 1;
    }
    return CallWindowButtonScript(button);
}

void MainExecutive::OnRightClick() {
    // A pending click jump takes the click; a voice the script waits for stops.
    if (wait_.click_jump_line != -1) {
        ContinueAtLine(wait_.click_jump_line);
        wait_.click_jump_line = -1;
        return;
    }
    StopWaitedVoice();
    // No menu while input is locked or a sprite move, a movie or skipping runs; an input
    // wait jumps on the click.
    if (input_lock || screen_.sprite_move || right_click_lock || wait_.movie_playing || skip_to_next_choice || skip_to_unread)
        return;
    if (wait_.input_wait) {
        JumpOnInput(Msg::RButtonUp, uint32_t(-1));
        return;
    }
    // The page is completed; the menu script opens unless there is none, it is the one
    // running, a transition runs or skip mode is on.
    CompletePage();
    if (script_.right_click_script == -1 || script_.right_click_script == script_.current_script || TransitionRunning() || skip_mode) return;
    // The menu script is called with the interrupted line to return to.
    SuspendSelection();
    PushCallFrame(CurrentScript().LineIndex() - 1);
    JumpToScript(script_.right_click_script);
    StopClickWaitIcon();
    SuspendMessageClickWait();
    SetAutoModeAside();
    text_win.page.icon_placed = 1;
}

void MainExecutive::OnMouseWheel(uint32_t w) {
    // Locked input, skipping and a button script take no wheel turn; an input wait jumps on it.
    if (input_lock || skip_to_next_choice || skip_to_unread || text_win.button_script) return;
    if (wait_.input_wait) {
        JumpOnInput(Msg::MouseWheel, w);
        return;
    }
    const int16_t turn = int16_t(uint16_t(w & 0xFFFFu));
    if (turn < 0) {
        // Toward the player: the page is completed, and a wait that ends the page ends.
        CompletePage();
        if (MessageClickWait() && text_win.page.finish_on_click) {
            if (!skip_mode && !text_win.skip) StopClickWaitIcon();
            FinishMessage();
            text_win.page.finish_on_click = 0;
            SetMessageWaitForClick(0);
        }
        return;
    }
    // Away from the player: the wheel script, while the window waits for a click.
    if (script_.wheel_script != -1 && script_.wheel_script != script_.current_script && MessageClickWait()) {
        SuspendSelection();
        PushCallFrame(CurrentScript().LineIndex() - 1);
        JumpToScript(script_.wheel_script);
        StopClickWaitIcon();
        SuspendMessageClickWait();
        text_win.page.icon_placed = 1;
        SetAutoModeAside();
    }
}
