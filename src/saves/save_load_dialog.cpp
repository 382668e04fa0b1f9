// The save/load dialog's handler, tabs and owner-drawn slot list.
#include "saves/save_load_dialog.h"

#include <algorithm>
#include <cstdio>

#include "archive/picture.h"
#include "executive/main_executive.h"
#include "platform/cp932.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "../resources/dialog_templates.h"

namespace {

// Shows the scanned save slots as a tabbed list and turns a click, key press or Ok into one chosen
// row. The slot tables must be filled and the mode set before the dialog runs, because opening
// reads the newest slot to pick page, row and tab. The dialog handler forwards events to the list
// and the tabs, which share the page range, the active table and the highlighted row. Painting
// maps a page item to a table row by adding the page start, and choosing uses the same sum. The
// result stays in the list as a flag and a row of the active table, and the caller looks up path
// and status there.
constexpr int32_t kTabCount = 5;
constexpr int32_t kQuickRows = 50;
// Must match the scan, which numbers the quick slots straight after the 100 save slots: a first
// shown slot of 103 is quick slot 3.
constexpr int32_t kFirstQuickSlot = 100;
// 12 points at 96 dots per inch, as a character height.
constexpr int32_t kFontPixels = 16;

// Writes a 0x00BBGGRR colour into a BGR pixel.
void PutPixel(uint8_t* p, int32_t colour) {
    // For 0x00FF8040 the bytes written are FF, 80, 40: blue comes first in memory.
    p[0] = uint8_t(uint32_t(colour) >> 16);
    p[1] = uint8_t(uint32_t(colour) >> 8);
    p[2] = uint8_t(colour);
}

void FillRows(Surface& row, int32_t colour) {
    for (int32_t y = 0; y < row.Height(); ++y) {
        uint8_t* p = row.MemoryRow(y);
        for (int32_t x = 0; x < row.Width(); ++x) PutPixel(p + size_t(x) * 3, colour);
    }
}

// The lead-byte ranges of Shift-JIS. The gap from 0xA0 to 0xDF holds the half-width katakana,
// which are single bytes.
bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

// --- CSListCtrl --------------------------------------------------------------------

CSListCtrl::CSListCtrl(MainExecutive& ex, SaveFileState& saves)
    : save_table(&saves.save_slot_table), quick_table(&saves.quick_slot_table), ex_(ex), saves_(saves) {}

int32_t CSListCtrl::FirstShownSlot() const { return saves_.first_shown_slot; }

// Runs before SaveTab::InitTabs, which sets the active table from the same first shown slot; until
// then DrawRow paints backgrounds only. The row selected last is relative to the page, not to the
// table.
void CSListCtrl::Open(Dialog& dialog) {
    chosen = 0;
    chosen_slot = -1;
    font_size = 12;
    highlighted_row = -1;
    const int32_t s = FirstShownSlot();
    if (s >= kFirstQuickSlot) {
        page_start = 0;
        page_end = kQuickRows;
    } else {
        // Rounds down to the start of a page: slot 37 gives page 20 to 39, and below it row 17.
        // With no save found, -1 is raised to 0 and the first page opens.
        page_start = (std::max(s, 0) / kPageRows) * kPageRows;
        page_end = page_start + kPageRows;
    }
    FillPage(dialog);
    OnSetFont();
    MeasureItem(dialog);
    int32_t row;
    if (s >= kFirstQuickSlot) {
        quick = 1;
        row = s - kFirstQuickSlot;
    } else {
        quick = 0;
        // With no save found every item is selected: the first one counts.
        row = s < 0 ? 0 : s % kPageRows;
    }
    dialog.SetValue(kSaveListId, row);
}

void CSListCtrl::FillPage(Dialog& dialog) {
    dialog.ClearItems(kSaveListId);
    // The items carry no text because DrawRow paints everything from the tables; item i stands for
    // table row page_start + i.
    for (int32_t i = page_start; i < page_end; ++i) dialog.AddItem(kSaveListId, std::string());
}

void CSListCtrl::MeasureItem(Dialog& dialog) {
    row_height = kRowHeight;
    // A list 503 pixels wide gives rows of 500. DrawDescription wraps its text against this width.
    row_width = std::max(dialog.ControlRect(kSaveListId).Width(), 0) / 4 * 4;
    dialog.SetRowSize(kSaveListId, row_width, row_height);
    highlighted_row = -1;
}

void CSListCtrl::OnSetFont() {
    static const std::string kFace = Sjis("ＭＳ ゴシック");
    static const std::string kMeasure = Sjis("あア亜Ａ１－");
    font_.reset();
    if (ex_.Env().fonts) font_ = ex_.Env().fonts->CreateFace(kFace, -kFontPixels);
    if (font_) {
        line_height = std::max(font_->CellHeight(), 1);
        // The sample is six double-byte characters, so this is the width of one full-width cell;
        // two single-byte characters are counted as one such cell when DrawRow places the date.
        char_width = std::max(font_->MeasureText(kMeasure) / 6, 1);
    } else {
        line_height = kFontPixels;
        char_width = kFontPixels / 2;
    }
}

// Called for Ok, Return and a double click. The returned value matters only to
// CSDialog::OnCommand; the other callers ignore it, and a successful choice ends the dialog from
// here.
int32_t CSListCtrl::ChooseSlot(Dialog& dialog) {
    const int32_t item = dialog.Value(kSaveListId);
    // Without a selected row nothing is chosen and the dialog stays open.
    if (!active || item < 0 || item >= dialog.ItemCount(kSaveListId)) return 0;
    const int32_t row = item + page_start;
    if (row >= active->RowCount()) return 0;
    // The mode is read from the save table even while the quick table is shown, since
    // RunSaveLoadDialog sets it only there.
    const int32_t mode = save_table->mode;
    const int32_t status = active->statuses[size_t(row)];
    Window* window = ex_.Env().window;
    if (quick && mode == 0) {
        static const std::string kNoQuickSave = Sjis("クイックセーブ枠に直接セーブできません。");
        if (window) window->MessageBox(kNoQuickSave, ex_.GameTitle(), MessageBoxFlags::IconInformation);
        return 0;
    }
    // Loading needs a Valid slot; an empty one, or one of another version or cut short, leaves the
    // dialog open without a message.
    if (mode == 1 && status != SlotStatus::Valid) return 0;
    if (mode == 0 && status != SlotStatus::NoFile) {
        static const std::string kOverwrite = Sjis("セーブデータが既に存在します\n上書きしますか？");
        static const std::string kOverwriteOther =
            Sjis("バージョンの異なるセーブデータが既に存在します\n上書きしますか？");
        const int answer =
            window ? window->MessageBox(status == SlotStatus::Valid ? kOverwrite : kOverwriteOther, ex_.GameTitle(),
                                        MessageBoxFlags::OkCancel | MessageBoxFlags::IconQuestion)
                   : MessageBoxAnswer::Cancel;
        // Declining returns 1 with the chosen flag still 0: after Ok the dialog closes without a
        // choice, while after Return or a double click it stays open.
        if (answer != MessageBoxAnswer::Ok) return 1;
    }
    // This is a row of the whole table, not of the page: item 17 on the page starting at 20 is
    // stored as 37, which the caller uses to index paths and statuses.
    chosen_slot = row;
    chosen = 1;
    dialog.EndDialog(DialogCommand::Ok);
    return 1;
}

void CSListCtrl::OnKeyDown(Dialog& dialog, int32_t key) {
    if (key == int32_t(VKey::Return)) {
        ChooseSlot(dialog);
        return;
    }
    // Moves the highlight alone, kept within the items. ChooseSlot still goes by the dialog's own
    // value, and DrawItem sets the highlight back to that value when the two differ.
    if (key == int32_t(VKey::Up) && highlighted_row > 0) {
        --highlighted_row;
        dialog.RedrawRows(kSaveListId);
    } else if (key == int32_t(VKey::Down) && highlighted_row < dialog.ItemCount(kSaveListId) - 1) {
        ++highlighted_row;
        dialog.RedrawRows(kSaveListId);
    }
}

void CSListCtrl::DrawItem(Dialog& dialog, int32_t item, Surface& row) {
    const int32_t selected = dialog.Value(kSaveListId);
    if (selected != highlighted_row) {
        // Stored before the redraw is requested, so rows painted from then on compare equal and do
        // not request another one.
        highlighted_row = selected;
        dialog.RedrawRows(kSaveListId);
    }
    DrawRow(item, row);
}

void CSListCtrl::FillBackground(Surface& row, bool highlighted) {
    const SaveSlotList& style = *save_table;
    // The picture is used only if its colour data covers three bytes for each pixel; otherwise the
    // reads below could run past its end, and the row gets a plain colour instead.
    if (background && background->width > 0 && background->height > 0 &&
        background->color.Size() >= background->PixelCount() * 3) {
        const int32_t bw = background->width;
        const int32_t bh = background->height;
        for (int32_t y = 0; y < row.Height(); ++y) {
            // The pattern starts at the row's top-left corner.
            const uint8_t* src = background->ColorRow(bh - 1 - (y % bh));
            uint8_t* dst = row.ScreenRow(y);
            for (int32_t x = 0; x < row.Width(); ++x) {
                const uint8_t* s = src + size_t(x % bw) * 3;
                std::copy(s, s + 3, dst + size_t(x) * 3);
            }
        }
        // Over a picture the highlight is mixed in so the pattern stays visible; without one it
        // replaces the row colour entirely.
        if (highlighted) BlendHighlight(row, style.highlight_colour);
        return;
    }
    FillRows(row, highlighted ? style.highlight_colour : style.row_colour);
}

void CSListCtrl::BlendHighlight(Surface& row, int32_t colour) {
    // Split into the pixel's byte order, blue first. The sums below are computed as int, so 200
    // and 101 give 150 and even 255 + 255 does not wrap.
    const uint8_t c[3] = {uint8_t(uint32_t(colour) >> 16), uint8_t(uint32_t(colour) >> 8), uint8_t(colour)};
    for (int32_t y = 0; y < row.Height(); ++y) {
        uint8_t* p = row.MemoryRow(y);
        for (int32_t x = 0; x < row.Width(); ++x)
            for (int k = 0; k < 3; ++k) p[size_t(x) * 3 + size_t(k)] = uint8_t((p[size_t(x) * 3 + size_t(k)] + c[k]) / 2);
    }
}

void CSListCtrl::DrawThumbnail(int32_t slot, Surface& row) {
    const SaveSlotList& style = *save_table;
    // Memory row 0 is the bottom line. Painting it in the row colour after the background leaves a
    // thin line between rows, even under a highlight.
    if (row.Height() > 0) {
        uint8_t* bottom = row.MemoryRow(0);
        for (int32_t x = 0; x < row.Width(); ++x) PutPixel(bottom + size_t(x) * 3, style.row_colour);
    }
    const Surface& frame = ex_.Draw().FrameBuffer();
    // The thumbnail is an eighth of the frame each way: an 800 x 600 frame gives 100 x 75, filling
    // memory rows 10 to 84 counted from the bottom.
    const int32_t tw = std::max(frame.Width(), 0) / 8;
    const int32_t th = std::max(frame.Height(), 0) / 8;
    constexpr int32_t kLeft = 8;
    constexpr int32_t kBottom = 10;
    const SlotThumbnail* thumb = active ? active->Thumbnail(slot) : nullptr;
    const bool empty = !thumb || thumb->byte_count <= 0 || thumb->pixels.size() < size_t(thumb->byte_count);
    const size_t line = size_t(tw) * 3;
    for (int32_t y = 0; y < th; ++y) {
        const int32_t my = kBottom + y;
        if (my >= row.Height()) break;
        uint8_t* dst = row.MemoryRow(my);
        const size_t from = size_t(y) * line;
        for (int32_t x = 0; x < tw && kLeft + x < row.Width(); ++x) {
            uint8_t* p = dst + size_t(kLeft + x) * 3;
            const size_t at = from + size_t(x) * 3;
            // The byte count comes from the save file and may not fit the current frame size, so a
            // pixel whose three bytes would run past it gets the empty colour.
            if (empty || at + 3 > size_t(thumb->byte_count)) {
                PutPixel(p, style.empty_thumbnail_colour);
            } else {
                std::copy(thumb->pixels.data() + at, thumb->pixels.data() + at + 3, p);
            }
        }
    }
}

void CSListCtrl::DrawText(Surface& row, int32_t x, int32_t y, const std::string& text, int32_t colour) {
    if (!font_) return;
    for (size_t i = 0; i < text.size();) {
        const uint8_t b = uint8_t(text[i]);
        uint32_t code = b;
        size_t n = 1;
        // A lead byte that ends the text has no partner and is drawn as a single byte, which keeps
        // the read inside the string.
        if (IsLeadByte(b) && i + 1 < text.size()) {
            code = uint32_t(b) << 8 | uint8_t(text[i + 1]);
            n = 2;
        }
        font_->DrawChar(row, x, y, code, uint32_t(colour));
        x += font_->CharAdvance(code);
        i += n;
    }
}

void CSListCtrl::DrawDescription(Surface& row, const std::string& text, int32_t colour) {
    if (!font_ || text.size() < 3) return;
    // The last one or two bytes are left out: 10 bytes give 4 pairs and 11 give 5. A title
    // standing in for an empty description still shows whole, as ScanSaveSlots appends a two-byte
    // space to it.
    const size_t pairs = (text.size() - 2 + 1) / 2;
    int32_t x = 176;
    int32_t y = line_height + 10;
    int32_t lines = 0;
    for (size_t p = 0; p < pairs; ++p) {
        const uint8_t a = uint8_t(text[2 * p]);
        const uint8_t b = 2 * p + 1 < text.size() ? uint8_t(text[2 * p + 1]) : 0;
        // The FE FE mark after a choice takes no room on the line; it is recognised only where it
        // falls on a pair boundary.
        if (a == 0xFE && b == 0xFE) continue;
        // The pair is drawn as the two-byte text it is: one double-byte character, or up to
        // two single-byte ones side by side.
        if (IsLeadByte(a)) {
            font_->DrawChar(row, x, y, uint32_t(a) << 8 | b, uint32_t(colour));
        } else if (a != 0) {
            font_->DrawChar(row, x, y, a, uint32_t(colour));
            if (b != 0) font_->DrawChar(row, x + font_->CharAdvance(a), y, b, uint32_t(colour));
        }
        x += char_width;
        // Wraps while a margin of two cells remains: with 16-pixel cells and a 500-pixel row, once
        // x reaches 468. Text beyond the last line allowed by the row height is dropped.
        if (x + 2 * char_width >= row_width) {
            if ((lines + 2) * line_height + 2 >= row_height) return;
            ++lines;
            x = 173;
            y = (lines + 1) * line_height + 10;
        }
    }
}

void CSListCtrl::DrawRow(int32_t item, Surface& row) {
    const SaveSlotList& style = *save_table;
    FillBackground(row, item == highlighted_row);
    if (!active) return;
    const int32_t r = page_start + item;
    if (r < 0 || r >= active->RowCount()) return;
    const int32_t slot = active->slot_numbers[size_t(r)];
    if (slot == -1) return;
    DrawThumbnail(slot, row);
    char number[16];
    std::snprintf(number, sizeof number, "No.%03d", int(slot));
    const std::string number_text = number;
    // Drawn twice, one pixel apart, to look bold; the "New" mark below does the same.
    DrawText(row, 175, 0, number_text, style.text_colour);
    DrawText(row, 176, 0, number_text, style.text_colour);
    const std::string& date = active->date_texts[size_t(r)];
    // Half the byte count is the width in full cells: "No.037" is 6 bytes, so 3 cells, and with
    // 16-pixel cells the date starts at 244.
    DrawText(row, int32_t(number_text.size() / 2) * char_width + 196, 0, date, style.text_colour);
    if (slot == active->newest_index) {
        const int32_t x = int32_t((number_text.size() + date.size()) / 2) * char_width + 196;
        DrawText(row, x - 1, 0, "New", style.new_colour);
        DrawText(row, x, 0, "New", style.new_colour);
    }
    DrawDescription(row, active->descriptions[size_t(r)], style.text_colour);
}

// --- SaveTab -----------------------------------------------------------------------

void SaveTab::InitTabs(Dialog& dialog, CSListCtrl& list) {
    static const std::string kTabs[kTabCount] = {Sjis("No.0-19　"), Sjis("No.20-39　"), Sjis("No.40-59　"),
                                                 Sjis("No.60-79　"), Sjis("No.80-99　")};
    list_ = &list;
    dialog.ClearItems(kSaveTabId);
    for (const std::string& t : kTabs) dialog.AddItem(kSaveTabId, t);
    const int32_t first = list.FirstShownSlot();
    if (first >= kFirstQuickSlot) {
        // The quick table has no tab of its own: the first tab stays selected.
        list.active = list.quick_table;
        // Clearing the other table's newest index leaves a single "New" mark, on the newest file
        // overall, whichever table is shown.
        list.save_table->newest_index = -1;
        list.quick_table->newest_index = first - kFirstQuickSlot;
        dialog.SetValue(kSaveTabId, 0);
    } else {
        list.active = list.save_table;
        list.quick_table->newest_index = -1;
        dialog.SetValue(kSaveTabId, std::max(first, 0) / CSListCtrl::kPageRows);
    }
}

// Each tab leads to the save table, so once a tab is picked no other tab brings the quick rows
// back.
void SaveTab::OnSelChange(Dialog& dialog, int32_t tab) {
    if (!list_ || tab < 0 || tab >= kTabCount) return;
    CSListCtrl& list = *list_;
    list.quick = 0;
    list.page_start = tab * CSListCtrl::kPageRows;
    list.page_end = list.page_start + CSListCtrl::kPageRows;
    list.active = list.save_table;
    list.FillPage(dialog);
    // Coming from the 50 quick rows the highlight may lie beyond the 20 items of this page: row 37
    // becomes 19.
    list.highlighted_row = std::min(list.highlighted_row, dialog.ItemCount(kSaveListId) - 1);
    dialog.SetValue(kSaveListId, list.highlighted_row);
    dialog.RedrawRows(kSaveListId);
}

// --- CSDialog ----------------------------------------------------------------------

void CSDialog::OnInit(Dialog& dialog) {
    dialog.SetCaption(saves_.save_slot_table.mode == 0 ? "Data Save" : "Data Load");
    list_.Open(dialog);
    tab_.InitTabs(dialog, list_);
}

bool CSDialog::OnCommand(Dialog& dialog, int32_t id) {
    if (id != DialogCommand::Ok) return true;
    // A successful choice has already ended the dialog inside ChooseSlot; this call also closes it
    // after a declined overwrite.
    if (list_.ChooseSlot(dialog) == 1) dialog.EndDialog(DialogCommand::Ok);
    return false;
}

void CSDialog::OnNotify(Dialog& dialog, int32_t id, DialogNotification code, int32_t value) {
    if (id == kSaveTabId && code == DialogNotification::TabChanged) {
        tab_.OnSelChange(dialog, value);
    } else if (id == kSaveListId && code == DialogNotification::DoubleClick) {
        list_.ChooseSlot(dialog);
    } else if (id == kSaveListId && code == DialogNotification::KeyDown) {
        list_.OnKeyDown(dialog, value);
    } else if (id == kSaveListId && code == DialogNotification::SelectionChanged) {
        list_.highlighted_row = value;
        dialog.RedrawRows(kSaveListId);
    }
}

// The passed selection state is ignored because DrawItem compares the dialog's value with the
// list's own highlighted row.
void CSDialog::DrawListRow(Dialog& dialog, int32_t id, int32_t index, bool selected, Surface& row) {
    (void)selected;
    if (id != kSaveListId) return;
    list_.DrawItem(dialog, index, row);
}
