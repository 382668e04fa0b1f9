// Auto mode: the click wait ends by itself after a time proportional to the characters
// typed since the last wait, unless a voice is still playing. The window title says when
// it is on.
#include <algorithm>
#include <cstdio>

#include "executive/main_executive.h"
#include "platform/cp932.h"
#include "platform/window.h"

int MainExecutive::AutoModeTimer(int32_t ms) {
    CTextWin& w = text_win;
    if (w.auto_flag != 1) return 0;
    w.auto_accumulator = int32_t(std::clamp<int64_t>(int64_t(w.auto_accumulator) + ms, INT32_MIN, INT32_MAX));
    const int64_t characters = (int64_t(w.page.message.size()) - w.page.auto_char_mark) / 2;
    if (VoicePlaying() || characters * w.auto_ms_per_char >= w.auto_accumulator) return 0;
    StopClickWaitIcon();
    w.auto_accumulator = 0;
    // A wait in the middle of a page: the next wait counts only the characters after it.
    if (w.page.wait_for_click == 1 && w.page.finish_on_click == 0)
        w.page.auto_char_mark = int32_t(std::min<size_t>(w.page.message.size(), INT32_MAX));
    return 1;
}

void MainExecutive::UpdateAutoModeTitle() {
    CTextWin& w = text_win;
    static const std::string kAutoTitle = Sjis("%s（Auto Mode）");
    char title[1024];
    if (w.auto_flag != 0) {
        w.auto_flag = 1;
        w.kept_auto_flag = 1;
        LeaveSkipMode();
        std::snprintf(title, sizeof title, kAutoTitle.c_str(), script_.game_title.c_str());
    } else {
        w.kept_auto_flag = 0;
        std::snprintf(title, sizeof title, "%s", script_.game_title.c_str());
    }
    if (platform_.window) platform_.window->SetTitle(title);
    w.auto_override = 0;
    w.auto_accumulator = 0;
}

void MainExecutive::ToggleAutoMode() {
    text_win.auto_flag = text_win.auto_flag ? 0 : 1;
    UpdateAutoModeTitle();
}

// 130: auto mode switched relative to the state before the menu.
void MainExecutive::OpRestoreAutoMode() {
    text_win.auto_flag = text_win.kept_auto_flag;
    ToggleAutoMode();
}

// 126: the end of a system-menu script.
void MainExecutive::OpRestoreAfterMenu() {
    if (text_win.auto_override == 1) {
        text_win.auto_flag = text_win.kept_auto_flag;
        text_win.auto_override = 0;
    }
    text_win.button_script = 0;
    resume_selection_request = 1;
    OpUnlockInput();
    OpEnableRightClickMenu();
    if (save_snapshot == 1) OpResumeAnimations();
}
