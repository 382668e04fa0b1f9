// The script instructions that drive the message window: showing, hiding and redrawing
// it, clearing and finishing messages, the two text areas, keeping the page state around
// a system-menu script, and the pop-up box's cancel value.
#include <algorithm>

#include "archive/system_settings.h"
#include "executive/main_executive.h"

namespace {

constexpr int32_t kNoTransition = 9999;

bool SameChoices(const int32_t (&a)[3], const int32_t (&b)[3]) { return std::equal(a, a + 3, b); }

}  // namespace

// 13: transition (a button frame only).
void MainExecutive::OpShowMessageWindow() {
    SetUpMessageWindow();
    LoadClickWaitIcon();
    std::copy(text_win.font_choice, text_win.font_choice + 3, font_choice_copies);
    text_win.shown = 1;
    // While skipping to a choice or an unread page the window counts as shown and is drawn
    // when the skip ends.
    if (!skip_to_next_choice && !skip_to_unread) ShowMessageWindow(true);
}

// 14: no operands.
void MainExecutive::OpRedrawAll() {
    ShowMessageWindow(false);
    draw_.CommitDisplayList(0);
    if (text_win.smooth == 1) ShowMessageWindow(false);
    text_win.RedrawMessage(draw_.FrameBuffer());
    QueueDirtyArea(0, 0, draw_.FrameBuffer().Width(), draw_.FrameBuffer().Height());
}

// 29: transition (read when the window is shown with a button frame).
void MainExecutive::OpHideMessageWindow() {
    if (text_win.shown != 1) return;
    text_win.shown = 0;
    HideMessageWindow();
}

// 69: no operands.
void MainExecutive::OpWindowOff() {
    screen_.window_off = 1;
    OpHideMessageWindow();
}

// 68: transition (a button frame only). The buttons are shown in the states of the auto
// mode from before the menu.
void MainExecutive::OpWindowOn() {
    screen_.window_off = 0;
    text_win.auto_override = 1;
    const int32_t live_auto = text_win.auto_flag;
    text_win.auto_flag = text_win.kept_auto_flag;
    ShowMessageWindow(true);
    // Every kind of frame is shown again (opcode 69 hides every kind; only button sets
    // mark themselves shown), so the text after it is typed.
    text_win.shown = 1;
    text_win.auto_flag = live_auto;
    // A change left pending while the window was off is shown now, through transition 0
    // (at once), with the message window drawn over it.
    if (DisplayChangePending()) {
        StopClickWaitIcon();
        StartWholeScreenTransition(0, 1);
    }
}

// 30: no operands.
void MainExecutive::OpFinishPendingMessage() {
    if (!text_win.page.finish_on_click) return;
    text_win.ResetPage();
    text_win.page.finish_on_click = 0;
    text_win.FinishMessage();
}

// 37: set n, button m (from 1).
void MainExecutive::OpMarkButton() {
    const int32_t set = FetchIntArg();
    const int32_t button = FetchIntArg();
    MarkSetButton(set, button);
}

// 55: a system-menu script keeps the page it interrupts.
void MainExecutive::OpSaveMessageState() {
    CTextWin& w = text_win;
    if (w.font_change_pending == 1) {
        w.CreateFonts(w.pending_text_size);
        w.fonts_recreated = 1;
    }
    if (!w.page.message.empty()) w.kept_message = w.page.message;
    w.page.message_started = 1;
    w.saved_page = w.page;
}

// 56: no operands.
void MainExecutive::OpRedrawMessageWindow() { RedrawMessageWindow(); }

// 57: no operands.
void MainExecutive::OpRestoreMessageState() {
    CTextWin& w = text_win;
    if (w.fonts_recreated == 1) {
        w.font_change_pending = 1;
        w.CreateFonts(w.pending_text_size);
        w.fonts_recreated = 0;
        ShowMessageWindow(false);
    }
    w.RestorePageState();
    RedrawMessageWindow();
}

// 61: no operands.
void MainExecutive::OpClearMessage() {
    CTextWin& w = text_win;
    w.ResetPage();
    w.page.finish_on_click = 0;
    w.page.message.clear();
    w.page_lines.clear();
    w.current_page_line.clear();
    ShowMessageWindow(false);
}

namespace {

enum class Area { One, Two };

}  // namespace

// 80, 81: transition.
static void UseTextArea(MainExecutive& ex, Area area) {
    CTextWin& w = ex.text_win;
    if (w.shown == 1) {
        ex.QueueWindowButtonsRemoval(w.current_buttons, kNoTransition);
    } else {
        ex.SetUpMessageWindow();
        ex.LoadClickWaitIcon();
        std::copy(w.font_choice, w.font_choice + 3, ex.font_choice_copies);
    }
    if (!SameChoices(ex.font_choice_copies, w.font_choice)) {
        if (ex.font_choice_copies[0] != -1) std::copy(ex.font_choice_copies, ex.font_choice_copies + 3, w.font_choice);
        w.CreateFonts(w.text_size);
    }
    if (area == Area::Two)
        w.SwitchToArea2();
    else
        w.SwitchToArea1();
    const int32_t t = ex.FetchValueArg();
    ex.QueueWindowButtons(w.current_buttons, t);
    w.shown = 1;
    if (t != kNoTransition) ex.StartWholeScreenTransition(t, 1);
}

void MainExecutive::OpUseTextArea2() {
    UseTextArea(*this, Area::Two);
    script_.second_text_area = 1;
}
void MainExecutive::OpUseTextArea1() {
    UseTextArea(*this, Area::One);
    script_.second_text_area = 0;
}

// 82, 83: the area switched, the previous one remembered for opcode 84.
void MainExecutive::OpTextArea2() {
    text_win.page.remembered_area = text_win.page.area_index;
    text_win.SwitchToArea2();
    script_.second_text_area = 1;
}

void MainExecutive::OpTextArea1() {
    text_win.page.remembered_area = text_win.page.area_index;
    text_win.SwitchToArea1();
    script_.second_text_area = 0;
}

// 84: no operands.
void MainExecutive::OpRestoreTextArea() {
    MessagePageState& page = text_win.page;
    if (page.remembered_area == -1) return;
    page.area_index = page.remembered_area;
    if (page.area_index == 0) {
        text_win.SwitchToArea1();
        script_.second_text_area = 0;
    } else if (page.area_index == 1) {
        text_win.SwitchToArea2();
        script_.second_text_area = 1;
    }
    page.remembered_area = -1;
}

// 90, 94: value v.
void MainExecutive::OpPopupCancelValue() {
    text_win.popup_win.cancel_value = FetchIntArg();
    text_win.popup_win.new_choice = 1;
}
