// The executive's side of the message window: the script step's typewriter call, the line
// taking with its value markers and read flags, showing, hiding and redrawing the window,
// and the flags the control flow and the input handlers read. The window asks the
// executive for operands, window buttons and dirty rectangles through its host interface.
#include <algorithm>

#include "archive/picture.h"
#include "archive/picture_cache.h"
#include "executive/main_executive.h"
#include "windows/text_record.h"

namespace {

constexpr int32_t kNoTransition = 9999;

class ExecutiveMessageHost : public MessageWindowHost {
public:
    explicit ExecutiveMessageHost(MainExecutive& ex) : ex_(ex) {}
    int32_t ReadTransitionOperand() override { return ex_.FetchValueArg(); }
    void QueueWindowButtons(int32_t set, int32_t transition) override { ex_.QueueWindowButtons(set, transition); }
    void DrawWindowButtonsNow(int32_t set) override { ex_.DrawWindowButtonsNow(set); }
    void QueueWindowButtonsRemoval(int32_t set, int32_t transition) override {
        ex_.QueueWindowButtonsRemoval(set, transition);
    }
    bool SkipToChoiceOrUnread() override { return ex_.skip_to_next_choice != 0 || ex_.skip_to_unread != 0; }
    void FinishPendingMessage() override { ex_.OpFinishPendingMessage(); }
    bool FontChoiceCopies(int32_t (&choices)[3]) override {
        std::copy(ex_.font_choice_copies, ex_.font_choice_copies + 3, choices);
        return true;
    }
    void ClearScriptVoice() override { ex_.ClearScriptVoice(); }
    void QueueDirtyRect(const Rect& r) override { ex_.QueueDirtyRect(r); }
    void RepaintUnderWindow(const Rect& r, int32_t frame_picture) override { ex_.RepaintUnderMessageWindow(r, frame_picture); }

private:
    MainExecutive& ex_;
};

int32_t SaturatingAdd(int32_t a, int32_t b) {
    return int32_t(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

}  // namespace

// --- The script step ----------------------------------------------------------------------

void MainExecutive::ProcessTextRecord() {
    if (script_.next_line.data_length <= 0) return;
    // The next raw line becomes the current line.
    script_.current_line = script_.next_line;
    script_.next_line.Clear();
    script_.operands.line_ended = 0;
    if (script_.current_line.IsTextRecord())
        ExpandValueMarkers(script_.current_line, vars_.value_registers.data(), vars_.value_registers.size());

    // Read flags of the line just fetched, keyed by the line index as it stands while the
    // line runs (one past the line's own index), so the first line is key 1; the global
    // save file stores keys 1..M.
    const int32_t line = CurrentScript().LineIndex();
    ReadFlagTables::Table* table = read_flags.Find(script_.current_script);
    int32_t flag = 0;
    if (table) flag = (*table)[line];  // a missing line counts as unread and is inserted
    if (skip_mode) {
        if (flag == 1 || skip_unread_option || input_lock == 1) {
            text_win.skip = 1;
        } else if (!ctrl_held) {
            // Skipping stops at the first line not read before.
            text_win.skip = 0;
            LeaveSkipMode();
        }
    }
    current_line_read = flag;
    kept_read_flag = save_snapshot == 1 ? 0 : flag;
    if (input_lock == 1) current_line_read = 1;
    if (table) (*table)[line] = save_snapshot == 1 ? 0 : 1;
}

int MainExecutive::StepTypewriter() {
    ExecutiveMessageHost host(*this);
    const size_t typed_before = text_win.page.message.size();
    const int32_t r = text_win.RunTypewriterStep(draw_.FrameBuffer(), script_.current_line, wait_.frame_time, host);
    // The auto timer also runs while characters are typed.
    if (r != 0 && text_win.page.message.size() != typed_before && text_win.auto_flag && !VoicePlaying() &&
        !wait_.input_wait)
        text_win.auto_accumulator = SaturatingAdd(text_win.auto_accumulator, wait_.frame_time);
    return r;
}

int MainExecutive::LayoutRecordInstant() { return text_win.LayoutRecordInstant(script_.current_line, wait_.frame_time); }

void MainExecutive::FinishMessage() {
    ExecutiveMessageHost host(*this);
    text_win.FinishMessageAndPage(host);
}

// --- Flags the executive reads ------------------------------------------------------------

bool MainExecutive::MessageClickWait() const { return text_win.page.wait_for_click != 0; }
bool MainExecutive::MessageHoldsMessage() const { return !text_win.page.message.empty(); }
bool MainExecutive::MessageShown() const { return text_win.shown == 1; }

void MainExecutive::HoldMessageForClick() {
    text_win.page.wait_for_click = 1;
    text_win.page.finish_on_click = 1;
    RestoreCharacterDelay();
}

void MainExecutive::RestoreCharacterDelay() { text_win.current_ms_per_char = text_win.configured_ms_per_char; }

void MainExecutive::RestoreAutoModeSetAside() {
    text_win.auto_flag = text_win.kept_auto_flag;
    text_win.auto_accumulator = 0;
}

void MainExecutive::ResetMessagePage() {
    text_win.page.Reset();
    text_win.setup_done = 0;
}

void MainExecutive::SetCurrentLineRead() { current_line_read = 1; }
void MainExecutive::ClearCurrentLineRead() { current_line_read = 0; }

void MainExecutive::ResetMessageWindowForTitle() {
    text_win.ResetForTitle();
    text_win.button_script = 0;
}

// --- Showing, hiding and redrawing ----------------------------------------------------------

void MainExecutive::ShowMessageWindow(bool take_transition) {
    ExecutiveMessageHost host(*this);
    text_win.ShowMessageWindow(host, take_transition);
}

void MainExecutive::HideMessageWindow() {
    ExecutiveMessageHost host(*this);
    text_win.HideMessageWindow(host);
}

void MainExecutive::RedrawMessageWindow() {
    ExecutiveMessageHost host(*this);
    text_win.RedrawMessageWindow(draw_.FrameBuffer(), host);
}

void MainExecutive::RefreshMessageWindow(bool font_change) {
    if (font_change && text_win.font_change_pending == 1) text_win.CreateFonts(text_win.pending_text_size);
    // The frame goes under the smoothed text again only while the window is shown: a
    // hidden window's buttons stay off the screen.
    if (text_win.smooth == 1 && text_win.shown == 1) ShowMessageWindow(false);
    text_win.RedrawMessage(draw_.FrameBuffer());
}

void MainExecutive::QueueMessageButtonsRemoval() {
    if (text_win.frame_kind == CTextWin::kFrameButtons && text_win.shown == 1)
        QueueWindowButtonsRemoval(text_win.current_buttons, kNoTransition);
}

void MainExecutive::RepaintUnderMessageWindow(const Rect& r, int32_t frame_picture) {
    // A picture frame stands on the display list, on the top layer under the click-wait icon
    // that steps there later: every redraw of the screen under the window (the icon's steps,
    // sprite changes, transitions) then draws the frame again instead of punching holes in
    // it. Showing puts the entry there once; a repaint without the frame takes it off. The
    // entry is of the kind a save leaves out: the window puts its frame back itself when it
    // is shown after a load.
    const int32_t own = text_win.frame_kind == CTextWin::kFramePicture ? text_win.frame_picture : -1;
    constexpr int32_t kUnsaved = DisplayEntry::kFrameExtra;
    if (own != -1) {
        const bool placed = draw_.FindDisplayEntry(own, kUnsaved).picture != nullptr;
        if (frame_picture == own && !placed && lzw_.Pictures().GetCachedPicture(own)) {
            const Point at{text_win.frame_rect.left, text_win.frame_rect.top};
            lzw_.LoadPicture(own, at.x, at.y);  // the entry's own reference
            draw_.AddDisplayEntry(lzw_.Pictures(), lzw_, own, at, std::max(draw_.LayerCount() - 1, 0),
                                  kUnsaved, 1, DisplayEntry::kCommitted, -1);
        } else if (frame_picture == -1 && placed) {
            draw_.RemoveDisplayEntry(own, kUnsaved);
        }
    }
    if (r.IsEmpty()) return;
    draw_.RedrawRect(r);
    QueueDirtyRect(r);
}

// The window-button sets of a button frame: executive_button_services.cpp.

// --- Sound services ---------------------------------------------------------------------------
// Forwards to the sound manager.

bool MainExecutive::VoicePlaying() { return sound.voice_playing != 0; }
bool MainExecutive::ScriptVoicePlaying() { return sound.script_voice != 0; }
void MainExecutive::StopVoiceForPageAdvance() { sound.StopVoice(); }
void MainExecutive::ClearScriptVoice() { sound.script_voice = 0; }
bool MainExecutive::VoiceOutputOn() { return sound.voice_on != 0; }
void MainExecutive::MarkVoiceSkipped(int32_t skipped) { sound.voice_skipped = skipped; }
// When music is on, the music file that the skipped pages chose plays again.
void MainExecutive::ReplayMusicFile() {
    if (sound.bgm_on && sound.bgm_file_index != -1) sound.PlayBgmFile(sound.bgm_file_index);
}
