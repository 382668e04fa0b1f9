// Browsing the backlog from the game's own backlog screen: an older or newer finished page
// takes the place of the current message, and its voice can be played again.
#include <algorithm>

#include "executive/main_executive.h"

namespace {

int32_t ShowEntry(CTextWin& w) {
    std::string text = w.backlog.EntryText();
    if (text.empty()) return 0;
    w.page.message = std::move(text);
    return 1;
}

}  // namespace

int32_t CTextWin::BacklogBack() {
    const int64_t next = int64_t(backlog.cursor) + 1;
    const int64_t count = int64_t(backlog.Count());
    // With no entries the cursor still moves (and shows nothing).
    if ((next < count || count == 0) && next <= INT32_MAX) backlog.cursor = int32_t(next);
    return ShowEntry(*this);
}

int32_t CTextWin::BacklogForward() {
    if (backlog.cursor > 0 && backlog.Count() != 0) --backlog.cursor;
    return ShowEntry(*this);
}

void CTextWin::RestorePageState() {
    backlog.cursor = -1;
    page = saved_page;
    backlog_mode = 0;
}

// 53, 95.
void MainExecutive::OpBacklogBack() {
    if (text_win.BacklogBack() == 1) text_win.backlog_mode = 1;
}

void MainExecutive::OpBacklogForward() {
    if (text_win.BacklogForward() == 1) text_win.backlog_mode = 1;
}

// 99: no operands.
void MainExecutive::OpReplayBacklogVoice() {
    const int32_t id = text_win.backlog.CurrentVoice();
    if (id == -1) return;
    if (!VoiceOutputOn() || text_win.skip) {
        MarkVoiceSkipped(1);
        return;
    }
    MarkVoiceSkipped(0);
    if (!PlayBacklogVoice(id)) return;
    if (text_win.page.message.empty()) {
        text_win.page.message = text_win.backlog.EntryText();
        if (text_win.smooth == 1) ShowMessageWindow(false);
        text_win.RedrawMessage(draw_.FrameBuffer());
        QueueDirtyRect(text_win.dirty);
    }
}
