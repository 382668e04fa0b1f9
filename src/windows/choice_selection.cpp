// The executive's side of the choice windows: showing the pop-up box and the button-row
// window, drawing the list of the display mode, hover, and keeping an open list aside
// while a script called from input runs.
#include <algorithm>

#include "archive/script_exception.h"
#include "compositor/picture_builders.h"
#include "executive/main_executive.h"

namespace {

int32_t ClampInt(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Picture n from the cache, loaded first; null when it does not exist or cannot be read
// (an absent picture draws nothing).
PicturePtr CachedPicture(LZW& lzw, int32_t n) {
    if (n < 0) return nullptr;
    try {
        if (!lzw.Pictures().GetCachedPicture(n) && lzw.LoadPicture(n, 0, 0) != 1) return nullptr;
    } catch (const ScriptException&) {
        return nullptr;
    }
    return lzw.Pictures().GetCachedPicture(n);
}

// Tiles are shared, not copied: the side that has none takes the other's.
void ShareTiles(PopupWindow& from, PopupWindow& to) {
    if (!from.tiles.empty()) {
        to.tiles = from.tiles;
    } else {
        from.tiles = to.tiles;
        to.tiles.clear();
    }
}

}  // namespace

void MainExecutive::SetUpMessageWindow() {
    text_win.Initialize(draw_.FrameBuffer(), platform_, lzw_);
    const SystemSettings& s = lzw_.Settings();
    PopupWindow& box = text_win.popup_win;
    if (box.tiles_built == 0) {
        box.frame_picture_number = s.P;
        box.frame_picture = CachedPicture(lzw_, s.P);
        box.BuildFrameTiles();
    }
    SelectpopWindow& rows = text_win.selectpop_win;
    rows.row_picture_number = s.S;
    rows.highlighted_picture_number = s.US;
}

void MainExecutive::PlaceStagingPicture(const PicturePtr& picture) {
    if (!picture) return;
    staging = DisplayEntry{};
    staging.picture = picture;
    staging.number = picture->number;
    staging.x = picture->x;
    staging.y = picture->y;
    staging.layer = std::max(draw_.LayerCount() - 1, 0);
    staging.visible = 1;
    staging.state = DisplayEntry::kCommitted;
    draw_.InsertDisplayEntry(staging);
    draw_.RedrawArea(*picture);
}

void MainExecutive::RemoveStagingPicture() {
    if (!staging.picture) return;
    RemovePlacedObject(staging, 1);
    staging = DisplayEntry{};
}

void MainExecutive::DrawChoices() {
    SetUpMessageWindow();
    if (text_win.page.choice_display_mode == 4)
        text_win.DrawButtonChoices(draw_.FrameBuffer());
    else
        text_win.DrawChoices(draw_.FrameBuffer());
    QueueDirtyRect(text_win.dirty);
}

void MainExecutive::ShowPopupChoices() {
    PopupWindow& w = text_win.popup_win;
    if (w.texts.empty()) {
        // Nothing to show: no box and no wait.
        choice_shown = 0;
        run_mode = 0;
        return;
    }
    SetUpMessageWindow();
    std::copy(text_win.font_choice, text_win.font_choice + 3, font_choice_copies);
    const int32_t n = w.MeasureChoices(text_win.char_advance, text_win.line_height);
    w.box_picture.reset();
    if (n > 0) {
        // Every box spaces its rows by its height over its lines (a box at a given place
        // too, so that its hover redraw lands on its rows).
        w.row_pitch = w.box_height / n;
    }
    if (w.centred == 1 && n > 0) {
        const int64_t W = draw_.FrameBuffer().Width(), H = draw_.FrameBuffer().Height();
        const int64_t tw = int64_t(w.text_right) - w.text_left;
        const int64_t th = int64_t(w.text_bottom) - w.text_top;
        const int64_t t = w.tile_side;
        const int64_t g = (H - th) / 2;
        w.text_top = ClampInt((n % 2 == 0 && n <= 3) ? g - t : g - w.row_pitch / 2 - t);
        w.text_bottom = ClampInt(g - t + th);
        w.text_left = ClampInt((W - tw) / 2 - t);
        w.text_right = ClampInt(int64_t(w.text_left) + tw);
        w.x = ClampInt(int64_t(w.text_left) - t);
        w.y = ClampInt(g - 2 * t);
    }
    if (n > 0) {
        // The frame encloses every row it draws with one tile to spare above the first and
        // below the last: rows start one pitch apart at the text top, so the box's top and
        // height follow from them (a centred box of one, three or four and more rows starts
        // its text half a pitch higher, and every box's last row reaches below a box of
        // one tile plus the text height).
        const int64_t t = w.tile_side;
        const int64_t rows = int64_t(w.texts.size());
        const int64_t rows_bottom = int64_t(w.text_top) + (rows - 1) * w.row_pitch + text_win.line_height +
                                    (w.continued == 1 ? text_win.line_height : 0);
        w.y = ClampInt(std::min<int64_t>(w.y, int64_t(w.text_top) - t));
        w.box_height = ClampInt(std::max<int64_t>(w.box_height, rows_bottom + t - w.y));
    }
    // An absent frame picture builds no tiles and so draws no box.
    w.box_picture = w.tiles.size() == 9 ? BuildFramePicture(w.box_width, w.box_height, w.tile_side, w.tiles) : nullptr;
    w.PlaceFrame();
    PlaceStagingPicture(w.box_picture);
    DrawChoices();
    if (w.box_picture) QueueDirtyRect(w.box_picture->screen_rect);
    SetMessageWaitForClick(1);
    text_win.page.icon_enabled = 0;
}

void MainExecutive::ShowSelectpopChoices() {
    SelectpopWindow& w = text_win.selectpop_win;
    if (w.texts.empty()) {
        choice_shown = 0;
        run_mode = 0;
        return;
    }
    SetUpMessageWindow();
    std::copy(text_win.font_choice, text_win.font_choice + 3, font_choice_copies);
    w.count = int32_t(w.texts.size());
    w.list_picture.reset();
    w.row_picture = CachedPicture(lzw_, w.row_picture_number);
    w.highlighted_picture = CachedPicture(lzw_, w.highlighted_picture_number);
    const int32_t pw = w.highlighted_picture ? w.highlighted_picture->width : 0;
    const int32_t ph = w.highlighted_picture ? w.highlighted_picture->height : 0;
    const int64_t list_height = int64_t(w.count) * (int64_t(ph) + 10);
    // The column is always centred on the screen, whatever the begin instruction said.
    const int64_t W = draw_.FrameBuffer().Width(), H = draw_.FrameBuffer().Height();
    w.x = ClampInt((W - pw) / 2);
    w.y = ClampInt((H - list_height) / 2 - 80);
    text_win.choice_rects.Clear();
    w.list_picture = BuildStackedListPicture(pw, ClampInt(list_height), w.count, -1, w.highlighted_picture.get(),
                                             w.row_picture.get());
    w.PlaceFrame();
    w.list_left = w.x;
    w.list_top = w.y;
    w.list_right = ClampInt(int64_t(w.x) + pw);
    w.list_bottom = ClampInt(int64_t(w.y) + list_height);
    w.row_pitch = ClampInt(int64_t(ph) + 10);
    PlaceStagingPicture(w.list_picture);
    text_win.DrawButtonChoices(draw_.FrameBuffer());
    for (const Rect& r : SelectpopWindow::RowRects(w.x, w.y, pw, ph, w.count)) text_win.choice_rects.Add(r);
    QueueDirtyRect(Rect{w.list_left, w.list_top, w.list_right, w.list_bottom});
    SetMessageWaitForClick(1);
    text_win.page.icon_enabled = 0;
}

void MainExecutive::OnMouseMoveInSelection(uint32_t, int32_t x, int32_t y) {
    if (input_lock) return;
    const Surface& frame = draw_.FrameBuffer();
    const bool on_screen = x >= 0 && y >= 0 && x < frame.Width() && y < frame.Height();
    CSelectWin& w = text_win.ActiveChoiceWindow();
    if (w.shown == 1) {
        if (text_win.page.choice_display_mode == 4) {
            SelectpopWindow& rows = text_win.selectpop_win;
            const int32_t hit = text_win.choice_rects.HitTest(Point{x, y});
            if (hit != rows.hovered) {
                RemoveStagingPicture();
                rows.list_picture.reset();
                rows.row_picture = CachedPicture(lzw_, rows.row_picture_number);
                rows.highlighted_picture = CachedPicture(lzw_, rows.highlighted_picture_number);
                const int32_t pw = rows.highlighted_picture ? rows.highlighted_picture->width : 0;
                const int32_t ph = rows.highlighted_picture ? rows.highlighted_picture->height : 0;
                const int64_t list_height = int64_t(rows.count) * (int64_t(ph) + 10);
                rows.x = ClampInt((int64_t(frame.Width()) - pw) / 2);
                rows.y = ClampInt((int64_t(frame.Height()) - list_height) / 2 - 80);
                rows.list_picture = BuildStackedListPicture(pw, ClampInt(list_height), rows.count, hit,
                                                            rows.highlighted_picture.get(), rows.row_picture.get());
                rows.PlaceFrame();
                rows.list_left = rows.x;
                rows.list_top = rows.y;
                rows.list_right = ClampInt(int64_t(rows.x) + pw);
                rows.list_bottom = ClampInt(int64_t(rows.y) + list_height);
                rows.row_pitch = ClampInt(int64_t(ph) + 10);
                PlaceStagingPicture(rows.list_picture);
            }
            if (on_screen) text_win.UpdateButtonChoiceHover(draw_.FrameBuffer(), x, y);
        } else {
            text_win.UpdateChoiceHover(draw_.FrameBuffer(), x, y);
        }
        QueueDirtyRect(text_win.dirty);
    }
    if (button_set_wait && on_screen) HoverClickableMap(x, y);
}

int MainExecutive::SuspendSelection() {
    if (choice_shown) {
        text_win.kept_choice_colour_mode = text_win.choice_colour_mode;
        kept_select_win.Assign(text_win.select_win);
        ShareTiles(text_win.popup_win, kept_popup_win);
        kept_popup_win.Assign(text_win.popup_win);
        kept_selectpop_win.Assign(text_win.selectpop_win);
        kept_display_mode = text_win.page.choice_display_mode;
        kept_list = 1;
        choice_shown = 0;
        run_mode = 0;
        RemoveStagingPicture();
        text_win.popup_win.box_picture.reset();
        text_win.selectpop_win.list_picture.reset();
        text_win.select_win.ClearChoices();
        text_win.popup_win.ClearChoices();
        text_win.selectpop_win.ClearChoices();
        text_win.popup_win.measured = 0;
        text_win.selectpop_win.measured = 0;
    } else if (button_set_wait) {
        KeepButtonSetAside();
        kept_set = 1;
    } else {
        return 0;
    }
    if (MessageClickWait() || text_win.page.wait_for_click) SuspendMessageClickWait();
    return 1;
}

void MainExecutive::ResumeSelection() {
    save_snapshot = 0;
    if (kept_list) {
        const int32_t mode = kept_display_mode;
        text_win.page.choice_display_mode = mode;
        text_win.choice_colour_mode = text_win.kept_choice_colour_mode;
        text_win.select_win.Assign(kept_select_win);
        if (mode == 3) {
            ShareTiles(text_win.popup_win, kept_popup_win);
            text_win.popup_win.Assign(kept_popup_win);
        } else if (mode == 4) {
            text_win.selectpop_win.Assign(kept_selectpop_win);
        }
        kept_list = 0;
        choice_shown = 1;
        run_mode = 1;
        RedrawMessageWindow();
        if (mode == 3) {
            text_win.popup_win.redraw = 1;
            ShowPopupChoices();
        } else if (mode == 4) {
            text_win.selectpop_win.redraw = 1;
            ShowSelectpopChoices();
        } else {
            text_win.select_win.redraw = 1;
            DrawChoices();
        }
        SetMessageWaitForClick(1);
    }
    if (kept_set) {
        RestoreKeptButtonSet();
        kept_set = 0;
    }
}

bool MainExecutive::ChoiceListComplete() { return text_win.ActiveChoiceWindow().shown == 1; }

void MainExecutive::AddChoiceFromTextLine() { text_win.ActiveChoiceWindow().AddChoiceFromRecord(script_.current_line); }
