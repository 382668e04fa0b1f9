// Choosing while the executive waits for a selection: picks by click and by digit key,
// cancels and wheel values, for choice lists and archive button sets.
#include "executive/main_executive.h"

namespace {

CSelectWin& WindowOfMode(CTextWin& tw) { return tw.ActiveChoiceWindow(); }

}  // namespace

void MainExecutive::TakeChoice(CSelectWin& w, int32_t v, PickBy by) {
    // The value goes into the choice's variable, or names the line to continue at.
    if (w.kind == 1) SetVariable(w.result_variable, v);
    if (w.kind == 2) ContinueAtLine(v);
    // A pop-up choice window takes its staging picture off and measures afresh next time.
    const int32_t mode = text_win.page.choice_display_mode;
    if (mode == 3 || mode == 4) {
        RemoveStagingPicture();
        text_win.popup_win.measured = 0;
        text_win.selectpop_win.measured = 0;
    }
    // The choice is over: the window is empty and the executive runs again.
    w.kind = 0;
    run_mode = 0;
    choice_shown = 0;
    w.ClearChoices();
    // A click pick keeps the click from advancing the text too; the page is finished.
    if (by == PickBy::Click) {
        SetMessageWaitForClick(0);
    } else {
        SuspendMessageClickWait();
        // The pick finishes the page: the wait set aside is over with it, and a later return
        // from a script must not bring it back onto an empty page.
        wait_.message_saved_click_wait = 0;
    }
    FinishMessage();
    text_win.page.finish_on_click = 0;
    text_win.page.icon_enabled = 1;
}

namespace {

// The part of taking a button that ends the set's wait.
void EndButtonSetWait(MainExecutive& ex) {
    ex.run_mode = 0;
    ex.button_set_wait = 0;
    ex.ReleaseButtonSet();
    ex.enabled_only = 0;
}

void TakeButton(MainExecutive& ex, const MainExecutive::SetButton& b, bool by_click) {
    if (b.value != -1) ex.SetVariable(ex.ButtonSetResultVariable(), b.value);
    if (b.save_snapshot == 1) {
        ex.ComposeSaveImage();
        ex.ScanSaveSlots();
        ex.save_snapshot = 1;
    }
    ex.SuspendSelection();
    if (b.script != -1) {
        // The script continues after the interrupted line when the called one returns.
        ex.PushCallFrame(ex.CurrentScript().LineIndex());
        ex.JumpToScript(b.script);
        if (by_click) ex.text_win.button_script = 1;
    }
    ex.ResetButtonSet();
    EndButtonSetWait(ex);
}

}  // namespace

void MainExecutive::OnSelectAt(int32_t x, int32_t y) {
    // Choice list (the input lock is not tested here: the left click has tested it).
    if (choice_shown) {
        CSelectWin& w = WindowOfMode(text_win);
        const int32_t i = text_win.choice_rects.HitTest(Point{x, y});
        if (i >= 0 && w.shown == 1 && size_t(i) < w.values.size()) {
            text_win.ClearChoiceColourMode();
            TakeChoice(w, w.values[size_t(i)], PickBy::Click);
        }
    }
    // Button set.
    if (button_set_wait && !TransitionRunning() && HasCurrentButtonSet()) {
        const SetButton b = HitButtonSet(x, y, enabled_only != 0);
        if (b.index >= 0 && (enabled_only == 0 || b.enabled)) TakeButton(*this, b, true);
    }
    // Backlog voices: no rectangle carries a voice number, so a click replays nothing.
}

void MainExecutive::OnSelectByKey(int32_t n) {
    if (input_lock) return;
    if (choice_shown) {
        CSelectWin& w = WindowOfMode(text_win);
        // The index is checked against the drawn rectangles and the values alike.
        if (n >= 0 && size_t(n) < text_win.choice_rects.Rects().size() && size_t(n) < w.values.size()) {
            text_win.ClearChoiceColourMode();
            TakeChoice(w, w.values[size_t(n)], PickBy::KeyOrCancel);
        }
        return;
    }
    if (button_set_wait && !TransitionRunning() && HasCurrentButtonSet()) {
        if (n < 0 || n >= ButtonSetRectCount()) return;
        const SetButton b = ButtonSetButton(n);
        if (b.index < 0 || (enabled_only && !b.enabled)) return;
        TakeButton(*this, b, false);
    }
}

void MainExecutive::OnCancelSelection(int32_t, int32_t) {
    if (input_lock || screen_.sprite_move) return;
    if (choice_shown) {
        CSelectWin& w = WindowOfMode(text_win);
        if (w.cancel_value == -1) {
            OnRightClick();
        } else {
            TakeChoice(w, w.cancel_value, PickBy::KeyOrCancel);
        }
    }
    if (button_set_wait && !TransitionRunning() && HasCurrentButtonSet() && ButtonSetCancelValue() != -1) {
        SetVariable(ButtonSetResultVariable(), ButtonSetCancelValue());
        ResetButtonSet();
        EndButtonSetWait(*this);
    }
}

void MainExecutive::OnWheelInSelection(int32_t a) {
    if (input_lock) return;
    if (button_set_wait && !TransitionRunning()) {
        if (!HasCurrentButtonSet()) return;
        const int32_t v = ButtonSetWheelValue(a);
        if (v == -1) return;
        SetVariable(ButtonSetResultVariable(), v);
        EndButtonSetWait(*this);
        return;
    }
    if (choice_shown && a == 1) return;
    OnMouseWheel(uint32_t(a));
}
