// The message window's drawing of the choice windows: the text lists of display modes 1
// to 3 and the row texts of the button-row window (mode 4), and their hover.
#include <algorithm>

#include "platform/surface.h"
#include "windows/text_record.h"
#include "windows/text_win.h"

namespace {

int32_t ClampInt(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

CSelectWin& CTextWin::ActiveChoiceWindow() {
    switch (page.choice_display_mode) {
        case 3: return popup_win;
        case 4: return selectpop_win;
        default: return select_win;
    }
}

void CTextWin::ClearChoiceColourMode() {
    if (button_script == 0) choice_colour_mode = -1;
}

// Draws one choice text at the pen. A pair holding 0xFE is a line end: at the text's last
// byte the choice ends, otherwise the pen goes to `start_x` on the next line (down by
// `line_step`) and the walk moves on by one byte. Returns the rightmost pen x reached.
int32_t CTextWin::DrawChoiceText(Surface& frame, const std::string& text, int32_t start_x, int32_t line_step) {
    const int32_t kept_darken = darken;
    darken = 0;
    int32_t right = page.pen_x;
    const size_t len = text.size();
    size_t i = 0;
    while (i < len) {
        const uint8_t b0 = uint8_t(text[i]);
        const uint8_t b1 = i + 1 < len ? uint8_t(text[i + 1]) : 0;
        if (b0 == kLineBreakByte || b1 == kLineBreakByte) {
            if (i + 1 == len) break;
            page.pen_x = start_x;
            page.pen_y = ClampInt(int64_t(page.pen_y) + line_step);
            i += 1;
            continue;
        }
        uint8_t pair[2] = {b0, b1};
        MaskTextPair(pair, current_key);
        DrawChar(frame, pair);
        page.pen_x = ClampInt(int64_t(page.pen_x) + pitch + char_advance);
        right = std::max(right, page.pen_x);
        i += 2;
    }
    darken = kept_darken;
    return right;
}

void CTextWin::DrawTextChoices(Surface& frame, CSelectWin& w, int32_t start_x, int32_t start_y, bool hover) {
    const uint32_t kept_colour = text_colour;
    page.pen_x = start_x;
    page.pen_y = start_y;
    // A hover redraw lays the choices out exactly as the full draw did, so that every
    // choice is drawn again over itself and stays inside its rectangle.
    const int32_t line_step = line_height;
    const int32_t pitch_after = w.row_pitch;
    for (size_t i = 0; i < w.texts.size(); ++i) {
        const bool hovered = int32_t(i) == w.hovered;
        if (choice_colour_mode == -1 || button_script != 0)
            text_colour = hovered ? kept_colour : dim_colour;
        else
            text_colour = hovered ? highlight_colour : normal_colour;
        const int32_t choice_y = page.pen_y;
        const int32_t right = DrawChoiceText(frame, w.texts[i], start_x, line_step);
        if (!hover)
            choice_rects.Add(Rect{start_x, choice_y, right, ClampInt(int64_t(page.pen_y) + line_height)});
        page.pen_x = start_x;
        page.pen_y = ClampInt(int64_t(page.pen_y) + pitch_after);
    }
    text_colour = kept_colour;
}

void CTextWin::DrawChoices(Surface& frame) {
    ResetPage();
    const bool box = page.choice_display_mode == 3;
    CSelectWin& w = box ? static_cast<CSelectWin&>(popup_win) : select_win;
    const int32_t start_x = box ? popup_win.text_left : Left();
    const int32_t start_y = box ? popup_win.text_top : Top();
    dirty = box ? Rect{popup_win.text_left, popup_win.text_top, popup_win.text_right, popup_win.text_bottom}
                : Rect{Left(), Top(), Right(), Bottom()};
    page.pen_x = start_x;
    page.pen_y = start_y;
    if (w.redraw != 0) {
        w.redraw = 0;
        choice_rects.Clear();
        DrawTextChoices(frame, w, start_x, start_y, false);
    }
    w.shown = 1;
}

int32_t CTextWin::UpdateChoiceHover(Surface& frame, int32_t x, int32_t y) {
    const bool box = page.choice_display_mode == 3;
    CSelectWin& w = box ? static_cast<CSelectWin&>(popup_win) : select_win;
    const int32_t hit = choice_rects.HitTest(Point{x, y});
    if (hit == w.hovered) {
        w.redraw = 0;
        return hit != -1 ? 1 : 0;
    }
    w.hovered = hit;
    w.redraw = 1;
    const int32_t start_x = box ? popup_win.text_left : page.pen_x;
    const int32_t start_y = box ? popup_win.text_top : Top();
    DrawTextChoices(frame, w, start_x, start_y, true);
    if (box) {
        dirty = Rect{popup_win.text_left, popup_win.text_top,
                     ClampInt(int64_t(popup_win.text_right) + popup_win.tile_side),
                     ClampInt(int64_t(popup_win.text_bottom) + popup_win.tile_side)};
    } else {
        dirty = Rect{Left(), Top(), Right(), Bottom()};
    }
    return hit != -1 ? 1 : 0;
}

void CTextWin::DrawButtonRows(Surface& frame) {
    SelectpopWindow& w = selectpop_win;
    const int32_t start_x = w.list_left;
    page.pen_x = start_x;
    page.pen_y = w.list_top;
    const int32_t row_w = w.row_picture ? w.row_picture->width : 0;
    const int32_t row_h = w.row_picture ? w.row_picture->height : 0;
    const int32_t g = (row_h - line_height) / 2;
    // The hover redraw keeps the rows where the full draw put them.
    const int32_t line_step = line_height;
    for (const std::string& text : w.texts) {
        const int64_t indent = (int64_t(row_w) - int64_t(text.size() / 2) * char_advance) / 2;
        page.pen_x = ClampInt(page.pen_x + indent);
        page.pen_y = ClampInt(int64_t(page.pen_y) + g);
        DrawChoiceText(frame, text, start_x, line_step);
        page.pen_x = start_x;
        page.pen_y = ClampInt(int64_t(page.pen_y) + w.row_pitch - g);
    }
}

void CTextWin::DrawButtonChoices(Surface& frame) {
    if (page.choice_display_mode != 4) return;
    SelectpopWindow& w = selectpop_win;
    dirty = Rect{w.list_left, w.list_top, w.list_right, w.list_bottom};
    if (w.redraw != 0) {
        w.redraw = 0;
        DrawButtonRows(frame);
    }
    w.shown = 1;
}

int32_t CTextWin::UpdateButtonChoiceHover(Surface& frame, int32_t x, int32_t y) {
    SelectpopWindow& w = selectpop_win;
    const int32_t hit = choice_rects.HitTest(Point{x, y});
    w.hovered = hit;
    w.redraw = 1;
    DrawButtonRows(frame);
    dirty = w.list_picture ? w.list_picture->screen_rect : Rect{w.list_left, w.list_top, w.list_right, w.list_bottom};
    return hit != -1 ? 1 : 0;
}
