// The click wait between messages: how a click (or skipping) ends it, and the animated
// click-wait icon standing after the last character while the window waits.
#include <algorithm>

#include "executive/main_executive.h"

void MainExecutive::LoadClickWaitIcon() {
    // A resident icon keeps its place (loading it again would move it to the origin).
    if (!ClickWaitIcon()) draw_.Animations().LoadAnimation(lzw_, text_win.click_wait_icon, 0, 0);
}

CAnimation* MainExecutive::ClickWaitIcon() { return draw_.Animations().Find(text_win.click_wait_icon); }

void MainExecutive::EndClickWait() {
    // A sprite move that a click finishes takes the click.
    if (screen_.sprite_move && SpriteMoveClickMode() == 1) {
        FinishSpriteMove();
        return;
    }
    // Auto mode counts its wait afresh; while the executive waits for a selection the click
    // ends nothing more.
    text_win.auto_accumulator = 0;
    if (run_mode != 0) return;
    if (sound.stop_voice_on_advance && VoicePlaying()) StopVoiceForPageAdvance();
    if (wait_.movie_playing && MovieStoppableByClick()) {
        StopMovie();
        wait_.movie_playing = 0;
    }
    MessagePageState& page = text_win.page;
    if (page.wait_for_click != 1) return;
    if (!skip_mode && !text_win.skip) StopClickWaitIcon();
    if (page.finish_on_click == 1) {
        FinishMessage();
        page.finish_on_click = 0;
    }
    // A wait in the middle of a page (opcode 87) ends too, without finishing the message:
    // otherwise only auto mode could end it.
    page.wait_for_click = 0;
}

void MainExecutive::ShowClickWaitIcon() {
    text_win.page.icon_placed = 0;
    if (!text_win.page.icon_enabled) return;
    CAnimation* icon = ClickWaitIcon();
    if (!icon) return;
    // A new placement restarts the icon at its new place.
    if (icon_started_for != text_win.icon_restarts) {
        StopAnimationObject(*icon);
        icon->Start();
        icon->x = text_win.icon_position.x;
        icon->y = text_win.icon_position.y;
        icon_started_for = text_win.icon_restarts;
    }
    StepAnimationObject(*icon, std::max(draw_.LayerCount() - 1, 0));
}

void MainExecutive::StopClickWaitIcon() {
    if (!text_win.page.wait_for_click) return;
    if (CAnimation* icon = ClickWaitIcon()) StopAnimationObject(*icon);
}

// 51, 52.
void MainExecutive::DisableClickWaitIcon() { text_win.page.icon_enabled = 0; }
void MainExecutive::EnableClickWaitIcon() { text_win.page.icon_enabled = 1; }

// 87: a wait in the middle of a page; the click ends the message only when a page end was
// already pending.
void MainExecutive::OpWaitClick() {
    if (text_win.page.line_count == 0) return;
    text_win.page.wait_for_click = 1;
    RestoreCharacterDelay();
}

// 70: no operands.
void MainExecutive::OpPageBreak() {
    if (skip_to_unread != 0) {
        if (skip_to_unread != 1 || kept_read_flag == 1 || save_snapshot == 1)
            FinishMessage();
        else
            EndSkipToUnread();  // the first page break not read before
        return;
    }
    text_win.BeginPageWait();
}
