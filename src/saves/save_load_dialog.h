// The save/load dialog (template 154): `SaveTab` pages through the 100 save slots, 20 per
// tab; `CSListCtrl` is the owner-drawn slot list over the executive's two slot tables;
// `CSDialog` is the dialog's handler that ties them together. A choice is left in the list
// (chosen flag and row) for MainExecutive::RunSaveLoadDialog to hand on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dialog_host.h"
#include "platform/fonts.h"
#include "saves/save_slot_list.h"

class CPicture;
class MainExecutive;
struct SaveFileState;

class CSListCtrl {
public:
    static constexpr int32_t kPageRows = 20;
    static constexpr int32_t kRowHeight = 140;

    // The tables and the first shown slot come from the executive's save state.
    CSListCtrl(MainExecutive& ex, SaveFileState& saves);

    // 0..99 a save slot, 100 + n quick-save slot n, -1 none.
    int32_t FirstShownSlot() const;

    // Opening: the page, the items, the font and the selection (the dialog's set-up).
    void Open(Dialog& dialog);
    // Deletes the items and inserts one per page row.
    void FillPage(Dialog& dialog);
    // The row size from the list's width (a multiple of 4) and 140.
    void MeasureItem(Dialog& dialog);
    // The list font and the measures taken with it.
    void OnSetFont();
    // 1 when the dialog may end, 0 when it stays open; a choice sets the chosen flag.
    int32_t ChooseSlot(Dialog& dialog);
    void OnKeyDown(Dialog& dialog, int32_t key);
    // Owner draw of page item `item`.
    void DrawItem(Dialog& dialog, int32_t item, Surface& row);
    void DrawRow(int32_t item, Surface& row);
    void DrawThumbnail(int32_t slot, Surface& row);
    // Every pixel averaged with `colour` (0x00BBGGRR), rounding down.
    static void BlendHighlight(Surface& row, int32_t colour);

    int32_t font_size = 12;
    int32_t char_width = 8;
    int32_t line_height = 16;
    int32_t row_width = 0;
    int32_t row_height = kRowHeight;
    int32_t highlighted_row = -1;
    int32_t chosen_slot = -1;  // row of the active table
    int32_t chosen = 0;
    SaveSlotList* save_table;
    SaveSlotList* quick_table;
    SaveSlotList* active = nullptr;
    const CPicture* background = nullptr;
    int32_t page_start = 0;
    int32_t page_end = kPageRows;
    int32_t quick = 0;

private:
    // Draws Shift-JIS text at (x, y), character by character.
    void DrawText(Surface& row, int32_t x, int32_t y, const std::string& text, int32_t colour);
    void DrawDescription(Surface& row, const std::string& text, int32_t colour);
    void FillBackground(Surface& row, bool highlighted);

    MainExecutive& ex_;
    SaveFileState& saves_;
    std::unique_ptr<FontFace> font_;
};

class SaveTab {
public:
    // The five tabs and the table the list shows first.
    void InitTabs(Dialog& dialog, CSListCtrl& list);
    // The player picked tab `tab` (0..4): that page of the save table.
    void OnSelChange(Dialog& dialog, int32_t tab);

private:
    CSListCtrl* list_ = nullptr;
};

class CSDialog : public DialogHandler {
public:
    CSDialog(MainExecutive& ex, SaveFileState& saves) : ex_(ex), saves_(saves), list_(ex, saves) {}

    void OnInit(Dialog& dialog) override;
    bool OnCommand(Dialog& dialog, int32_t id) override;
    void OnNotify(Dialog& dialog, int32_t id, DialogNotification code, int32_t value) override;
    void DrawListRow(Dialog& dialog, int32_t id, int32_t index, bool selected, Surface& row) override;

    CSListCtrl& List() { return list_; }

private:
    MainExecutive& ex_;
    SaveFileState& saves_;
    SaveTab tab_;
    CSListCtrl list_;
};
