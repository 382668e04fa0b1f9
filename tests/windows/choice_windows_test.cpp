// The choice windows: choices from text records, save blocks, copies and the pop-up
// box's measurement.
#include <gtest/gtest.h>

#include <string>

#include "archive/script_text.h"
#include "platform/cp932.h"
#include "windows/popup_window.h"
#include "windows/select_win.h"
#include "windows/selectpop_window.h"
#include "windows/text_record.h"

namespace {

// Each text record adds its text and then this byte, so a choice built from two records holds the
// byte twice, once after each line.
const std::string kEnd(1, '\xFE');

// Writes `from`'s block and reads it into `to`.
template <typename W>
void RoundTrip(W& from, W& to, void (W::*save)(), void (W::*load)()) {
    (from.*save)();
    // The save has to run first, because it fills the block that StateData and StateSize then
    // describe. A field that is not in the block keeps what `to` held before.
    to.SetStateBlock(from.StateData(), from.StateSize());
    (to.*load)();
}

}  // namespace

TEST(ChoiceList, TextRecordsStartAndContinueChoices) {
    CSelectWin w;
    // A record with no choice begun yet starts one with the pending value.
    w.AddChoiceFromRecord(TextRecordLine(Sjis("前"), 0x33));
    // Both fields are set before the record arrives: the flag makes the next record open a choice
    // although one exists already, and that choice takes the value 7. The flag is used up by this,
    // so the record after it joins the same choice.
    w.pending_value = 7;
    w.new_choice = 1;
    w.AddChoiceFromRecord(TextRecordLine(Sjis("はい"), 0x5A));
    w.AddChoiceFromRecord(TextRecordLine(Sjis("です"), 0x21));  // continues the last choice
    ScriptRecordBuffer raw;
    raw.SetText("M#N");
    w.AddChoiceFromRecord(raw);  // not a text record
    ASSERT_EQ(w.texts.size(), 2u);
    // The first choice has 0 because pending_value was not set yet. The continuing record added no
    // value, so texts and values keep the same length and match index for index.
    EXPECT_EQ(w.values, (std::vector<int32_t>{0, 7}));
    EXPECT_EQ(w.texts[0], Sjis("前") + kEnd);
    EXPECT_EQ(w.texts[1], Sjis("はい") + kEnd + Sjis("です") + kEnd);
    EXPECT_EQ(w.continued, 1);
    EXPECT_EQ(w.new_choice, 0);

    // The text stops at a zero byte; a record of the 'S' alone gives the ending only.
    ScriptRecordBuffer cut = TextRecordLine(std::string("AB\0CD", 5), 0x40);
    EXPECT_EQ(CSelectWin::ChoiceText(cut), "AB" + kEnd);
    ScriptRecordBuffer bare;
    bare.data[0] = 'S';
    bare.data_length = 1;
    EXPECT_EQ(CSelectWin::ChoiceText(bare), kEnd);

    w.kind = 2, w.result_variable = 4, w.font_size = 30, w.shown = 1, w.cancel_value = 3;
    // Clearing empties both lists and leaves a redraw requested, but the kind, result variable and
    // font size outlive it and carry over to the next list.
    w.ClearChoices();
    EXPECT_TRUE(w.texts.empty() && w.values.empty());
    EXPECT_EQ(w.cancel_value, -1);
    EXPECT_EQ(w.shown, 0);
    EXPECT_EQ(w.redraw, 1);
    EXPECT_EQ(w.kind, 2);
    EXPECT_EQ(w.result_variable, 4);
    EXPECT_EQ(w.font_size, 30);
}

TEST(ChoiceList, SaveBlocksRoundTripAndShortBlocksKeepTheRest) {
    CSelectWin a;
    a.texts = {Sjis("一") + kEnd, Sjis("二") + kEnd};
    a.values = {5, -9};
    a.shown = 1, a.kind = 2, a.result_variable = 12, a.font_size = 34, a.cancel_value = 8, a.continued = 1;
    CSelectWin b;
    // redraw starts at 0 so that the 1 seen afterwards must come from LoadState. The other four
    // get values that would show if loading touched them.
    b.pending_value = 3, b.hovered = 1, b.redraw = 0, b.new_choice = 1, b.row_pitch = 44;
    RoundTrip(a, b, &CSelectWin::SaveState, &CSelectWin::LoadState);
    EXPECT_EQ(b.texts, a.texts);
    EXPECT_EQ(b.values, a.values);
    EXPECT_EQ(std::vector<int32_t>({b.shown, b.kind, b.result_variable, b.font_size, b.cancel_value, b.continued}),
              std::vector<int32_t>({1, 2, 12, 34, 8, 1}));
    EXPECT_EQ(b.redraw, 1);
    // Not part of the block.
    EXPECT_EQ(std::vector<int32_t>({b.pending_value, b.hovered, b.new_choice, b.row_pitch}),
              std::vector<int32_t>({3, 1, 1, 44}));

    // A block cut inside the texts: counts beyond the bytes read nothing more.
    a.SaveState();
    // Lengths 0 and 3 end before one whole int32_t, 9 and 14 stop further in, and the last is only
    // two bytes short of the full block.
    for (int32_t n : {0, 3, 9, 14, a.StateSize() - 2}) {
        CSelectWin c;
        c.kind = 77;
        c.SetStateBlock(a.StateData(), n);
        c.LoadState();
        EXPECT_LE(c.texts.size(), 2u) << n;
        // In the block 16 bytes follow kind, so it arrives only when at least StateSize() - 16
        // bytes do. Of these lengths only the last reaches that far; the others leave the 77.
        EXPECT_EQ(c.kind, n >= a.StateSize() - 16 ? 2 : 77) << n;
    }
    // A huge count in a tiny block.
    const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0};
    // Read as little-endian, the first four bytes make 2147483647. The four bytes left can yield
    // one text at most, so loading must be bounded by the block's size and not by the count.
    CSelectWin d;
    d.SetStateBlock(huge, sizeof huge);
    d.LoadState();
    EXPECT_LE(d.texts.size(), 1u);
}

TEST(ChoiceBoxes, BoxBlocksRoundTrip) {
    PopupWindow p;
    int32_t v = 1;
    // A separate multiple of 11 for each field exposes a swapped or skipped one: text_bottom is
    // sixth and gets 66, centred is eleventh and gets 121. Eleven fields of four bytes make the
    // block's 44.
    for (int32_t* f : {&p.box_width, &p.box_height, &p.text_left, &p.text_top, &p.text_right, &p.text_bottom,
                       &p.measured, &p.x, &p.y, &p.row_pitch, &p.centred})
        *f = v++ * 11;
    PopupWindow q;
    RoundTrip(p, q, &PopupWindow::SaveBoxState, &PopupWindow::LoadBoxState);
    EXPECT_EQ(q.StateSize(), 44);
    EXPECT_EQ(std::vector<int32_t>({q.box_width, q.text_bottom, q.measured, q.y, q.row_pitch, q.centred}),
              std::vector<int32_t>({11, 66, 77, 99, 110, 121}));

    SelectpopWindow s;
    v = 1;
    // The same check with multiples of 3. The reserved fields are saved too, so reserved1 must
    // come back as 3.
    for (int32_t* f : {&s.reserved1, &s.reserved2, &s.list_left, &s.list_top, &s.list_right, &s.list_bottom,
                       &s.measured, &s.x, &s.y, &s.row_pitch, &s.count})
        *f = v++ * 3;
    SelectpopWindow t;
    RoundTrip(s, t, &SelectpopWindow::SaveBoxState, &SelectpopWindow::LoadBoxState);
    EXPECT_EQ(std::vector<int32_t>({t.reserved1, t.list_left, t.list_bottom, t.x, t.row_pitch, t.count}),
              std::vector<int32_t>({3, 9, 18, 24, 30, 33}));
}

TEST(ChoiceBoxes, CopiesTakeTheirListedFieldsOnly) {
    PopupWindow live;
    live.texts = {"a" + kEnd};
    live.values = {4};
    live.cancel_value = 2, live.kind = 1, live.continued = 1, live.row_pitch = 40;
    live.tile_side = 16, live.tiles_built = 1, live.measured = 1, live.x = 30, live.y = 40, live.centred = 1;
    live.frame_picture_number = 6;
    live.tiles = {NewPicture()};
    live.box_picture = NewPicture();
    PopupWindow kept;
    // `kept` is newly built, so whatever Assign passes over shows its initial value: continued
    // stays 0 and the tiles and box picture stay empty.
    kept.Assign(live);
    EXPECT_EQ(kept.texts, live.texts);
    EXPECT_EQ(kept.values, live.values);
    EXPECT_EQ(std::vector<int32_t>({kept.cancel_value, kept.kind, kept.tile_side, kept.tiles_built, kept.measured,
                                    kept.x, kept.y, kept.centred, kept.frame_picture_number}),
              std::vector<int32_t>({2, 1, 16, 1, 1, 30, 40, 1, 6}));
    EXPECT_EQ(kept.row_pitch, 40);  // the box keeps its spacing
    EXPECT_EQ(kept.continued, 0);
    EXPECT_TRUE(kept.tiles.empty());
    EXPECT_FALSE(kept.box_picture);

    SelectpopWindow rows;
    rows.texts = {"b" + kEnd};
    rows.row_picture_number = 3, rows.highlighted_picture_number = 4, rows.count = 1, rows.x = 5;
    rows.list_left = 6, rows.measured = 1, rows.row_pitch = 50, rows.continued = 1;
    rows.row_picture = NewPicture();
    rows.highlighted_picture = NewPicture();
    rows.list_picture = NewPicture();
    SelectpopWindow rows_kept;
    rows_kept.Assign(rows);
    EXPECT_EQ(std::vector<int32_t>({rows_kept.row_picture_number, rows_kept.highlighted_picture_number,
                                    rows_kept.count, rows_kept.x, rows_kept.list_left}),
              std::vector<int32_t>({3, 4, 1, 5, 6}));
    // The copy holds the very same picture object, not a duplicate of its pixels.
    EXPECT_EQ(rows_kept.row_picture, rows.row_picture);
    EXPECT_FALSE(rows_kept.highlighted_picture);
    EXPECT_FALSE(rows_kept.list_picture);
    // Unlike PopupWindow's copy, this one leaves out measured and row_pitch, which stay 0 although
    // the source has 1 and 50.
    EXPECT_EQ(std::vector<int32_t>({rows_kept.measured, rows_kept.row_pitch, rows_kept.continued}),
              std::vector<int32_t>({0, 0, 0}));
}

TEST(ChoiceBoxes, MeasuringTheBoxCountsTheFirstLineOfEachChoice) {
    PopupWindow p;
    p.tile_side = 16;
    p.x = 100, p.y = 200;
    // Three characters, and one character followed by a second line.
    p.texts = {Sjis("あいう") + kEnd, Sjis("え") + kEnd + Sjis("おかきく") + kEnd};
    p.continued = 1;
    EXPECT_EQ(p.MeasureChoices(23, 24), 2);
    // The widest first line has three characters, 3 x 23 = 69. The four-character second line
    // would need 92 but does not count. One more character width and five tile sides bring the box
    // to 172.
    EXPECT_EQ(p.box_width, 23 + 69 + 5 * 16);
    EXPECT_EQ(p.box_height, 16 + 48 + 24);
    EXPECT_EQ(p.text_left, 116);
    EXPECT_EQ(p.text_top, 216);
    EXPECT_EQ(p.text_right, 116 + 69 + 23);
    // The text area covers three rows of 24, one more than there are choices. It ends at 288,
    // level with the bottom of the box, 200 + 88.
    EXPECT_EQ(p.text_bottom, 200 + 16 + 72);
    EXPECT_EQ(p.MeasureChoices(23, 24), -1);  // measured once until cleared
    PopupWindow empty;
    // No choices gives 0, which differs from the -1 of a box that is already measured.
    EXPECT_EQ(empty.MeasureChoices(23, 24), 0);
}

TEST(ChoiceBoxes, FrameTilesAreCutFromTheFramePicture) {
    PopupWindow p;
    p.frame_picture = NewPicture();
    p.frame_picture->Allocate(48, 48, 0);
    // Column j, row i of the frame: colour byte 10 * (3 * i + j).
    for (int32_t row = 0; row < 48; ++row)
        for (int32_t x = 0; x < 48; ++x)
            for (int c = 0; c < 3; ++c) p.frame_picture->ColorRow(row)[x * 3 + c] = uint8_t(10 * (3 * (row / 16) + x / 16));
    p.BuildFrameTiles();
    ASSERT_EQ(p.tiles.size(), 9u);
    EXPECT_EQ(p.tile_side, 16);
    for (size_t k = 0; k < 9; ++k) {
        ASSERT_EQ(p.tiles[k]->width, 16);
        // Tile k comes from column k % 3 and row k / 3, so tile 5 is the last of the middle row
        // and holds 50. Reading its far corner pixel catches a tile cut at a wrong offset.
        EXPECT_EQ(p.tiles[k]->ColorRow(15)[15 * 3], uint8_t(10 * k)) << k;
    }
    const PicturePtr first = p.tiles[0];
    p.BuildFrameTiles();  // once
    EXPECT_EQ(p.tiles[0], first);
    // A frame picture missing: no tiles and nothing divides by its size.
    PopupWindow none;
    none.BuildFrameTiles();
    EXPECT_TRUE(none.tiles.empty());
}

TEST(ChoiceBoxes, RowRectanglesStackDownFromTheListCorner) {
    // The rows are 40 high but 50 apart: two steps take the top from 205 to 305, which leaves a
    // gap of 10 under each row. The right edge is 540 + 200.
    const std::vector<Rect> rects = SelectpopWindow::RowRects(540, 205, 200, 40, 3);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], (Rect{540, 205, 740, 245}));
    EXPECT_EQ(rects[2], (Rect{540, 305, 740, 345}));
}
