// Choice and button-set instructions, and the instructions that quit or skip to the next
// choice.
#include <algorithm>

#include "executive/main_executive.h"
#include "platform/cp932.h"
#include "platform/window.h"

namespace {

constexpr int32_t kCentred = 9999;

}  // namespace

// --- Message-window list (display modes 1 and 2) ---------------------------------------

// 17: none. 21: none.
void MainExecutive::OpBeginVariableChoices() {
    choice_shown = 1;
    FinishMessage();
    text_win.select_win.kind = 1;
    text_win.page.choice_display_mode = 1;
    StopClickWaitIcon();
    text_win.page.icon_enabled = 0;
}

void MainExecutive::OpBeginJumpChoices() {
    choice_shown = 1;
    FinishMessage();
    text_win.select_win.kind = 2;
    text_win.page.choice_display_mode = 2;
    StopClickWaitIcon();
    text_win.page.icon_enabled = 0;
}

// 18, 22: n value.
void MainExecutive::OpChoiceValue() {
    text_win.select_win.pending_value = FetchIntArg();
    text_win.select_win.new_choice = 1;
}

// 19: v result, n colour mode. 23: n colour mode.
void MainExecutive::OpShowChoicesToVariable() {
    text_win.select_win.result_variable = FetchVarArg();
    text_win.choice_colour_mode = FetchIntArg();
    DrawChoices();
    run_mode = 1;
    SetMessageWaitForClick(1);
}

void MainExecutive::OpShowChoices() {
    text_win.choice_colour_mode = FetchIntArg();
    DrawChoices();
    run_mode = 1;
    SetMessageWaitForClick(1);
}

// --- Pop-up box (display mode 3) and button-row window (display mode 4) -----------------

void MainExecutive::OpenChoiceWindow(CSelectWin& window, int32_t kind, int32_t display_mode, int32_t x, int32_t y,
                                     int32_t n) {
    choice_shown = 1;
    window.kind = kind;
    text_win.page.choice_display_mode = display_mode;
    const int64_t size = n == kCentred ? int64_t(text_win.text_size) : int64_t(text_win.text_size) + 10 * int64_t(n);
    window.font_size = int32_t(std::clamp<int64_t>(size, INT32_MIN, INT32_MAX));
    if (display_mode == 3) {
        PopupWindow& box = text_win.popup_win;
        if (x == kCentred && y == kCentred) {
            box.centred = 1;
            box.x = 0;
            box.y = 0;
        } else {
            box.centred = 0;
            box.x = x;
            box.y = y;
        }
    } else {
        text_win.selectpop_win.x = x;
        text_win.selectpop_win.y = y;
    }
    StopClickWaitIcon();
    text_win.page.icon_enabled = 0;
}

// 40, 91: n x, n y, n size step. 127: the same and n colour mode.
void MainExecutive::OpBeginPopupVariableChoices() {
    const int32_t x = FetchIntArg(), y = FetchIntArg(), n = FetchIntArg();
    OpenChoiceWindow(text_win.popup_win, 1, 3, x, y, n);
}

void MainExecutive::OpBeginPopupJumpChoices() {
    const int32_t x = FetchIntArg(), y = FetchIntArg(), n = FetchIntArg();
    OpenChoiceWindow(text_win.popup_win, 2, 3, x, y, n);
}

void MainExecutive::OpBeginPopupChoicesEx() {
    const int32_t x = FetchIntArg(), y = FetchIntArg(), n = FetchIntArg();
    text_win.choice_colour_mode = FetchIntArg();
    OpenChoiceWindow(text_win.popup_win, 1, 3, x, y, n);
}

// 41, 92: n value. 128: n value, n-or-v (read, not used).
void MainExecutive::OpPopupChoiceValue() {
    text_win.popup_win.pending_value = FetchIntArg();
    text_win.popup_win.new_choice = 1;
}

void MainExecutive::OpPopupChoiceValueExtra() {
    text_win.popup_win.pending_value = FetchIntArg();
    FetchIntOrVarArg();
    text_win.popup_win.new_choice = 1;
}

// 42: v result, n colour mode. 93: n colour mode. 129: v result.
void MainExecutive::OpShowPopupChoicesToVariable() {
    text_win.popup_win.result_variable = FetchVarArg();
    text_win.choice_colour_mode = FetchIntArg();
    run_mode = 1;
    if (skip_to_next_choice || skip_to_unread) EndSkipToUnread();
    ShowPopupChoices();
}

void MainExecutive::OpShowPopupChoices() {
    text_win.choice_colour_mode = FetchIntArg();
    run_mode = 1;
    ShowPopupChoices();
}

void MainExecutive::OpShowPopupChoicesVarOnly() {
    text_win.popup_win.result_variable = FetchVarArg();
    run_mode = 1;
    if (skip_to_next_choice || skip_to_unread) EndSkipToUnread();
    ShowPopupChoices();
}

// 134: n x, n y, n size step. 135: n value. 136: v result, n colour mode.
void MainExecutive::OpBeginSelectpopChoices() {
    const int32_t x = FetchIntArg(), y = FetchIntArg(), n = FetchIntArg();
    OpenChoiceWindow(text_win.selectpop_win, 1, 4, x, y, n);
}

void MainExecutive::OpSelectpopChoiceValue() {
    text_win.selectpop_win.pending_value = FetchIntArg();
    text_win.selectpop_win.new_choice = 1;
}

void MainExecutive::OpShowSelectpopChoicesToVariable() {
    text_win.selectpop_win.result_variable = FetchVarArg();
    text_win.choice_colour_mode = FetchIntArg();
    run_mode = 1;
    if (skip_to_next_choice || skip_to_unread) EndSkipToUnread();
    ShowSelectpopChoices();
}

// --- Archive button sets -----------------------------------------------------------------

// 28: n set, v result, n transition. 36: n set, n result, n transition.
void MainExecutive::OpShowClickableMap() {
    const int32_t s = FetchIntArg(), r = FetchVarArg(), t = FetchIntArg();
    ShowClickableMap(s, r, t, false);
}

void MainExecutive::OpShowClickableMapEnabledOnly() {
    const int32_t s = FetchIntArg(), r = FetchIntArg(), t = FetchIntArg();
    ShowClickableMap(s, r, t, true);
}

void MainExecutive::ShowClickableMap(int32_t s, int32_t r, int32_t t, bool enabled_only_set) {
    if (ButtonSetButtonCount(s) < 0) return;  // no such set
    if (enabled_only_set) enabled_only = 1;
    MakeButtonSetCurrent(s, r, t);
    button_set_wait = 1;
    run_mode = 1;
}

// 96: n set, n transition.
void MainExecutive::OpHideClickableMap() {
    const int32_t s = FetchIntArg(), t = FetchIntArg();
    if (ButtonSetButtonCount(s) < 0) return;
    QueueButtonSetRemoval(s, t);
    ResetButtonSet();
}

// --- Quitting and skipping to the next choice ---------------------------------------------

// 71: the close path of the main window (with its quit question).
void MainExecutive::OpQuit() {
    if (platform_.window) platform_.window->PostMessage({Msg::Close, 0, 0});
}

// 118: no operands.
void MainExecutive::OpNoMoreChoices() { no_more_choices = 1; }

// 117: no operands.
void MainExecutive::OpSkipToNextChoice() {
    if (!platform_.window) return;
    if (no_more_choices == 1) {
        static const std::string kNone = Sjis("以降に選択肢がありません。");
        platform_.window->MessageBox(kNone, script_.game_title, MessageBoxFlags::Ok | MessageBoxFlags::IconQuestion);
        return;
    }
    static const std::string kAsk = Sjis("次の選択肢まで進みますか？");
    const int answer =
        platform_.window->MessageBox(kAsk, script_.game_title, MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion);
    if (answer == MessageBoxAnswer::Yes && kept_list == 0) {
        skip_to_next_choice = 1;
        input_lock = 1;
    }
}
