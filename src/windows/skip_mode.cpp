// Skipping: the held skip keys and the skip instruction type read text at once and end
// click waits; skipping stops at the first line not read before unless unread text may be
// skipped too. Skip-to-unread runs through read pages without drawing them and ends at the
// first page break not read before.
#include "executive/main_executive.h"
#include "platform/cp932.h"
#include "platform/window.h"

void MainExecutive::StartSkipIfRead() {
    // Refused on a line not read before: nothing changes.
    if (current_line_read != 1 && !skip_unread_option) return;
    skip_mode = 1;
    text_win.skip = 1;
    StopClickWaitIcon();
}

void MainExecutive::LeaveSkipMode() {
    skip_mode = 0;
    text_win.skip = 0;
}

void MainExecutive::EndSkipToUnread() {
    // The music the skipped pages chose plays.
    ReplayMusicFile();
    // The change the skipped pages left pending is shown.
    if (DisplayChangePending()) StartWholeScreenTransition(0, 1);
    // A shown message window is set up and drawn again, waiting on its page; else it hides.
    if (text_win.shown == 1) {
        SetUpMessageWindow();
        LoadClickWaitIcon();
        std::copy(text_win.font_choice, text_win.font_choice + 3, font_choice_copies);
        text_win.shown = 1;
        ShowMessageWindow(false);
        RedrawMessageWindow();
        text_win.BeginPageWait();
    } else {
        HideMessageWindow();
    }
    // The skip ends on the next pass (state 2), and input is free again.
    skip_to_next_choice = 2;
    skip_to_unread = 2;
    input_lock = 0;
}

void MainExecutive::FetchNextLineReadFlag() {
    // Flags are keyed by the line index while a line runs (own index + 1): the executing
    // line is key LineIndex(), the next one key LineIndex() + 1.
    ScriptText& script = CurrentScript();
    if (script.LineIndex() < script.LineCount()) {
        kept_read_flag = read_flags.Get(script_.current_script, script.LineIndex() + 1);
        return;
    }
    // The script ends here: the line a return resumes at (own index frame.line).
    if (vars_.call_stack.empty()) return;
    const CallFrame& frame = vars_.call_stack.back();
    kept_read_flag = read_flags.Get(frame.script, frame.line + 1);
}

// 58: no operands.
void MainExecutive::OpStartSkip() { StartSkipIfRead(); }

// 116: no operands.
void MainExecutive::OpLeaveSkip() {
    LeaveSkipMode();
    if (skip_to_next_choice == 1 || skip_to_unread == 1) EndSkipToUnread();
    skip_to_next_choice = 0;
    skip_to_unread = 0;
}

// 119: no operands.
void MainExecutive::OpAskSkipToUnread() {
    static const std::string kQuestion = Sjis("次の未読ページ及び選択肢まで進みますか？");
    const int answer = platform_.window->MessageBox(kQuestion, script_.game_title,
                                                    MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion);
    if (answer != MessageBoxAnswer::Yes) return;
    if (kept_list || kept_set || menu_read_flag != 1) {
        OpRestoreMessageState();
        return;
    }
    skip_to_unread = 1;
    input_lock = 1;
}

// 75: no operands.
void MainExecutive::OpSysStop() {
    LeaveSkipMode();
    static const std::string kText = Sjis("sys_stop 止まります");
    platform_.window->MessageBox(kText, script_.game_title, MessageBoxFlags::Ok | MessageBoxFlags::IconInformation);
}
