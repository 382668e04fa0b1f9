// The save/load dialog through the headless dialog host: its pages and rows, saving and
// loading by a double click or Enter, the overwrite questions, rows of other versions and
// damaged files, the quick-save table, and the style string of the slot list.
#include <gtest/gtest.h>
#include <utime.h>

#include "../resources/dialog_templates.h"
#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/record_stream.h"
#include "gamedata/save_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/system_file_builder.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "saves/save_slot_list.h"
#include "shell/orvella_app.h"

namespace {

// Both the game's version key and the default of SaveFile, so a built file counts as this game's
// own unless a test passes another number; kVersion + 1 is the other version used below.
constexpr int32_t kVersion = 5;

// Puts element 0 in the top byte, so {1, 2, 3} gives 0x010203 and compares directly with
// MemoryPixel and PixelAt. The colours inside SaveSlotList are packed the other way round, with
// element 0 in the low byte.
uint32_t Bgr(const int32_t rgb[3]) { return uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]); }

// The pixel at memory row `row` (0 = bottom), column x, as 0xRRGGBB.
uint32_t MemoryPixel(const Surface& s, int32_t x, int32_t row) {
    // A pixel takes three bytes in memory with blue first, hence p[2] goes to the top of the
    // result.
    const uint8_t* p = s.MemoryRow(row) + size_t(x) * 3;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Runs a small game whose variable 1 marks how far its script has come. Tests either let the
// script reach its own SaveMenu and LoadMenu lines through RunTo, or call the dialog directly
// through Open; in both cases a queued dialog script plays the player.
class SaveLoadDialog : public ::testing::Test {
protected:
    SaveLoadDialog() {
        GameBuilder b("保存", 320, 200);
        b.SetKey("VR", kVersion);
        b.SetKey("GV", 4);
        // The name is what the date column of an empty slot shows. The style stays a member so
        // that tests can compare drawn pixels with the very colours the game was built with.
        style.name = Sjis("空き");
        b.SetSaveListStyle(style);
        // RunTo(10) leaves the script before SaveMenu, RunTo(11) carries it through that dialog
        // and RunTo(12) through LoadMenu. A test must therefore queue its dialog script before the
        // second or third step. The menus report into globals 2 and 3, which keeps them apart from
        // global 1 used by Open.
        b.AddScript(0, as.Assemble("Let $g1 10\nSaveMenu $G2\nLet $g1 11\nLoadMenu $G3\nLet $g1 12\nLet $g1 13"));
        b.Write(dir.Path());
        app = MakeGameApp(h.platform, dir.Path());
        EXPECT_TRUE(app->StartUp());
        ex = &app->Executive();
    }

    // Stops as soon as the variable holds v, so the values must be asked for in the order the
    // script sets them. The limit of 50 passes turns a script that never gets there into a failure
    // instead of a hang.
    void RunTo(int32_t v) {
        for (int i = 0; i < 50 && ex->GetVariable(1) != v; ++i) app->RunPass();
        ASSERT_EQ(ex->GetVariable(1), v);
    }

    // Opens the dialog in `mode` (0 save, 1 load) with `script` playing the player.
    void Open(int32_t mode, HeadlessDialogHost::Script script) {
        // The dialog runs to its end inside the call below, so the player's script has to be
        // queued first. When Open returns, the dialog has closed and its results can be checked.
        h.dialogs.QueueScript(std::move(script));
        ex->RunSaveLoadDialog(mode, as.Global(1));
    }

    // A save file of this version with a one-colour thumbnail and the date text `date`.
    std::string SaveFile(const std::string& date, uint8_t shade, int32_t version = kVersion) {
        SaveFileContents c;
        c.version = version;
        // 40 by 25 pixels of three bytes, 3000 in all. With the same byte everywhere, the expected
        // pixel depends on neither channel nor row order.
        c.thumbnail = std::string(40 * 25 * 3, char(shade));
        c.title = "T";
        c.description = "";
        // Block 0 starts with the date's byte count and then its bytes: "d7" gives the number 2
        // and two characters. The other blocks stay empty; the tests only list such files and
        // never restore a game from one.
        c.blocks[0] = Int32Bytes(int64_t(date.size())) + date;
        return BuildSaveFile(c);
    }

    // Sets access and modification time alike. Fixed times make the choice of the newest file
    // independent of how fast the test writes its files.
    void SetTime(const std::string& name, long t) {
        utimbuf u{t, t};
        ASSERT_EQ(utime(dir.File(name).c_str(), &u), 0);
    }

    // Counts over the whole test, not since the last call, so a question asked once in each of two
    // steps is expected as 1 and then 2.
    size_t Boxes(const std::string& utf8) {
        size_t n = 0;
        for (const auto& b : h.window.MessageBoxes()) n += b.text == Sjis(utf8.c_str());
        return n;
    }

    // Members are destroyed in reverse order: the app goes first, while the platform and the
    // folder it uses still exist. `ex` points into the app and is valid only as long as it.
    TempDir dir;
    HeadlessPlatform h;
    ScriptAssembler as;
    SaveListStyle style;
    std::unique_ptr<COrvellaApp> app;
    MainExecutive* ex = nullptr;
};

}  // namespace

TEST_F(SaveLoadDialog, SaveMenuOpensOnTheFirstPageAndADoubleClickSavesIntoThatRow) {
    RunTo(10);
    // SaveMenu is reached from the script itself here, so the image to be saved must be composed
    // beforehand; without one the save fails and no file is written.
    ex->ComposeSaveImage();
    // Shows that the dialog really opened; otherwise the expectations inside the lambda could be
    // skipped without a failure.
    bool checked = false;
    h.dialogs.QueueScript([&](HeadlessDialog& d) {
        checked = true;
        EXPECT_EQ(ex->run_mode, 2);
        EXPECT_EQ(d.Caption(), "Data Save");
        const DialogControlState* tab = d.Control(kSaveTabId);
        ASSERT_NE(tab, nullptr);
        ASSERT_EQ(tab->items.size(), 5u);
        EXPECT_EQ(tab->items[4], Sjis("No.80-99　"));
        EXPECT_EQ(tab->value, 0);
        EXPECT_EQ(d.Control(kSaveListId)->items.size(), 20u);
        EXPECT_EQ(ex->SaveFiles().save_slot_table.RowCount(), 100);
        EXPECT_EQ(ex->SaveFiles().quick_slot_table.RowCount(), 50);
        EXPECT_EQ(ex->SaveFiles().save_slot_table.date_texts[42], Sjis("空き"));
        // An empty slot: the empty-thumbnail block on the row colour.
        const Surface row = d.DrawRow(kSaveListId, 3);
        ASSERT_EQ(row.Height(), 140);
        EXPECT_EQ(row.Width() % 4, 0);
        // The thumbnail covers columns 8 to 47 and memory rows 10 to 34, counted from the bottom.
        // The first two checks take its opposite corners, the third the first column beyond it.
        EXPECT_EQ(MemoryPixel(row, 8, 10), Bgr(style.empty_thumbnail));
        EXPECT_EQ(MemoryPixel(row, 8 + 39, 10 + 24), Bgr(style.empty_thumbnail));
        EXPECT_EQ(MemoryPixel(row, 8 + 40, 10), Bgr(style.row));
        EXPECT_EQ(MemoryPixel(row, 4, 60), Bgr(style.row));
        // Page "No.40-59", row 5: slot 45.
        d.Notify(kSaveTabId, DialogNotification::TabChanged, 2);
        // The row number counts within the page, so the tab has to change first: 2 * 20 + 5 = 45.
        d.Notify(kSaveListId, DialogNotification::DoubleClick, 5);
        EXPECT_TRUE(d.Ended());
    });
    RunTo(11);
    EXPECT_TRUE(checked);
    EXPECT_NE(ReadWholeFile(dir.File("save45.dat")), "");
    EXPECT_EQ(ex->GetVariable(as.Global(2)), 1);
    EXPECT_EQ(Boxes("セーブしました"), 1u);
    EXPECT_EQ(ex->run_mode, 0);

    // Opening again: the page of the newest save, its row selected and marked; saving over
    // it asks first. Cancel after a double click keeps the dialog open, Cancel after Enter
    // closes it without saving.
    SetTime("save45.dat", 1700000000);
    Open(0, [&](HeadlessDialog& d) {
        // Slot 45 splits into page 45 / 20 = 2 and row 45 % 20 = 5.
        EXPECT_EQ(d.Control(kSaveTabId)->value, 2);
        EXPECT_EQ(d.Control(kSaveListId)->value, 5);
        EXPECT_EQ(ex->SaveFiles().save_slot_table.newest_index, 45);
        EXPECT_EQ(ex->SaveFiles().save_slot_table.statuses[45], SlotStatus::Valid);
        EXPECT_EQ(ex->SaveFiles().save_slot_table.valid_count, 1);
        // The question is asked while the double click is handled, so its answer must already be
        // waiting.
        h.window.QueueAnswer(MessageBoxAnswer::Cancel);
        d.Notify(kSaveListId, DialogNotification::DoubleClick, 5);
        EXPECT_EQ(Boxes("セーブデータが既に存在します\n上書きしますか？"), 1u);
        EXPECT_FALSE(d.Ended());
        h.window.QueueAnswer(MessageBoxAnswer::Cancel);
        d.PressEnter();
        EXPECT_TRUE(d.Ended());
    });
    EXPECT_EQ(Boxes("セーブデータが既に存在します\n上書きしますか？"), 2u);
    EXPECT_EQ(Boxes("セーブしました"), 1u);
    EXPECT_EQ(ex->run_mode, 0);

    // The load menu instruction: its caption; closed, nothing is read.
    h.dialogs.QueueScript([&](HeadlessDialog& d) {
        EXPECT_EQ(d.Caption(), "Data Load");
        EXPECT_EQ(ex->run_mode, 2);
        d.Press(DialogCommand::Cancel);
    });
    RunTo(12);
    EXPECT_EQ(ex->GetVariable(as.Global(3)), 0);
}

TEST_F(SaveLoadDialog, CloseLeavesTheResultAndRestoresTheRunMode) {
    RunTo(10);
    ex->ComposeSaveImage();
    // 7 is a value the dialog would not store itself, so finding it afterwards shows that closing
    // wrote nothing, not even a 0.
    ex->SetVariable(as.Global(2), 7);
    h.dialogs.QueueScript([&](HeadlessDialog& d) {
        EXPECT_EQ(ex->run_mode, 2);
        // While run_mode is 2 for the dialog, the mode to return to is held here.
        EXPECT_EQ(ex->Waits().kept_run_mode, 0);
        d.Press(DialogCommand::Cancel);
    });
    RunTo(11);
    EXPECT_EQ(ex->GetVariable(as.Global(2)), 7);
    EXPECT_EQ(ex->run_mode, 0);
    EXPECT_TRUE(h.window.MessageBoxes().empty());
    for (int32_t s = 0; s < 100; ++s) EXPECT_EQ(ReadWholeFile(ex->SaveSlotPath(s)), "") << s;
    EXPECT_EQ(h.dialogs.Runs().back().template_id, 154);
}

TEST_F(SaveLoadDialog, LoadMenuRestoresARowAndRefusesOtherVersions) {
    RunTo(10);
    ex->ComposeSaveImage();
    h.dialogs.QueueScript([](HeadlessDialog& d) { d.Notify(kSaveListId, DialogNotification::DoubleClick, 3); });
    // The save is made during the SaveMenu line, when variable 1 is still 10; that is the value
    // the later load has to bring back.
    RunTo(11);
    ASSERT_NE(ReadWholeFile(dir.File("save03.dat")), "");
    dir.Write("save07.dat", SaveFile("d7", 9, kVersion + 1));
    Open(1, [&](HeadlessDialog& d) {
        EXPECT_EQ(d.Caption(), "Data Load");
        const SaveSlotList& t = ex->SaveFiles().save_slot_table;
        EXPECT_EQ(t.statuses[7], SlotStatus::OtherVersion);
        EXPECT_EQ(t.date_texts[7], Sjis("バージョンの異なるセーブデータ"));
        // Slots 3 and 7 both have files, but only slot 3 has one of this version.
        EXPECT_EQ(t.found_count, 2);
        EXPECT_EQ(t.valid_count, 1);
        // Rows without a loadable save are refused silently; the dialog stays open.
        d.Notify(kSaveListId, DialogNotification::DoubleClick, 7);
        d.Notify(kSaveListId, DialogNotification::DoubleClick, 8);
        EXPECT_FALSE(d.Ended());
        EXPECT_EQ(h.window.MessageBoxes().size(), 1u);  // the first save's
        d.Notify(kSaveListId, DialogNotification::DoubleClick, 3);
        EXPECT_TRUE(d.Ended());
    });
    // The game is back at the state of the save, and the global result is 1.
    EXPECT_EQ(ex->GetVariable(1), 10);
    EXPECT_EQ(ex->GetVariable(as.Global(1)), 1);
    EXPECT_EQ(ex->run_mode, 0);

    // Saving over the other version's row asks with its own question.
    Open(0, [&](HeadlessDialog& d) {
        h.window.QueueAnswer(MessageBoxAnswer::Ok);
        d.Notify(kSaveListId, DialogNotification::DoubleClick, 7);
        EXPECT_TRUE(d.Ended());
    });
    EXPECT_EQ(Boxes("バージョンの異なるセーブデータが既に存在します\n上書きしますか？"), 1u);
    // The table still holds what was read when the dialog opened, before the save, so the files
    // are scanned again.
    ex->ScanSaveSlots();
    EXPECT_EQ(ex->SaveFiles().save_slot_table.statuses[7], SlotStatus::Valid);
}

TEST_F(SaveLoadDialog, ScanReadsRowsNewestSavesAndDamagedFiles) {
    dir.Write("save03.dat", SaveFile(Sjis("三日"), 0x40));
    dir.Write("save57.dat", SaveFile(Sjis("五七"), 0x80));
    dir.Write("save60.dat", SaveFile("x", 1).substr(0, 40 * 25 * 3 + 20));  // ends in the title
    // Bytes left over after the last block do not stop the file from being listed as valid.
    dir.Write("save61.dat", SaveFile("y", 1) + std::string(3, '\0'));
    // save60 gets no time and keeps that of its writing, later than the others. The newest index
    // is still 57, so the cut file does not compete for it.
    SetTime("save03.dat", 1600000000);
    SetTime("save57.dat", 1700000000);
    SetTime("save61.dat", 1500000000);
    ex->ScanSaveSlots();
    const SaveSlotList& t = ex->SaveFiles().save_slot_table;
    ASSERT_EQ(t.RowCount(), 100);
    EXPECT_EQ(t.date_texts[3], Sjis("三日"));
    EXPECT_EQ(t.titles[3], "T");
    EXPECT_EQ(t.descriptions[3], "T" + Sjis("　"));  // an empty description shows the title
    // A file that ends too early gets the same status as one of another version, and its title
    // stays empty.
    EXPECT_EQ(t.statuses[60], SlotStatus::OtherVersion);
    EXPECT_EQ(t.titles[60], "");
    EXPECT_EQ(t.statuses[61], SlotStatus::Valid);
    EXPECT_EQ(t.slot_numbers[99], 99);
    EXPECT_EQ(t.newest_index, 57);
    EXPECT_EQ(ex->SaveFiles().first_shown_slot, 57);
    // -1 stands for a table that does not hold the newest save.
    EXPECT_EQ(ex->SaveFiles().quick_slot_table.newest_index, -1);

    Open(1, [&](HeadlessDialog& d) {
        EXPECT_EQ(d.Control(kSaveTabId)->value, 2);
        EXPECT_EQ(d.Control(kSaveListId)->value, 17);
        const Surface row = d.DrawRow(kSaveListId, 17);
        // The thumbnail's pixels: 0x80 in every channel; the highlighted row colour beside.
        EXPECT_EQ(MemoryPixel(row, 8, 10), 0x808080u);
        EXPECT_EQ(MemoryPixel(row, 4, 60), Bgr(style.highlighted_row));
        EXPECT_EQ(MemoryPixel(row, 20, 0), Bgr(style.row));  // the bottom line
        // The texts: the slot number and date in the text colour, "New" only on the newest.
        auto count = [](const Surface& r, uint32_t colour) {
            // Looks only at the top 20 lines and right of column 170, past the thumbnail, and
            // counts exact matches of the colour.
            int n = 0;
            for (int32_t y = 0; y < 20; ++y)
                for (int32_t x = 170; x < r.Width(); ++x) n += r.PixelAt(x, y) == colour;
            return n;
        };
        // Row 0 of this page is slot 40, which is empty: it still draws text but must not carry
        // the label.
        const Surface other = d.DrawRow(kSaveListId, 0);
        EXPECT_GT(count(row, Bgr(style.text)), 0);
        EXPECT_GT(count(other, Bgr(style.text)), 0);
        EXPECT_GT(count(row, Bgr(style.new_label)), 0);
        EXPECT_EQ(count(other, Bgr(style.new_label)), 0);
        d.Press(DialogCommand::Cancel);
    });

    // A quick save newer than every save: the dialog opens on the 50 quick rows, where
    // saving is refused; any tab goes back to the save pages.
    dir.Write("Qsave04.dat", SaveFile("q", 2));
    SetTime("Qsave04.dat", 1800000000);
    Open(0, [&](HeadlessDialog& d) {
        // Quick slots are numbered after the 100 save slots, so quick file 4 is 100 + 4. Only one
        // of the two tables holds a newest index at a time.
        EXPECT_EQ(ex->SaveFiles().first_shown_slot, 104);
        EXPECT_EQ(d.Control(kSaveListId)->items.size(), 50u);
        EXPECT_EQ(d.Control(kSaveListId)->value, 4);
        EXPECT_EQ(d.Control(kSaveTabId)->value, 0);
        EXPECT_EQ(ex->SaveFiles().save_slot_table.newest_index, -1);
        EXPECT_EQ(ex->SaveFiles().quick_slot_table.newest_index, 4);
        d.Notify(kSaveListId, DialogNotification::DoubleClick, 10);
        EXPECT_EQ(Boxes("クイックセーブ枠に直接セーブできません。"), 1u);
        EXPECT_FALSE(d.Ended());
        // The tab value was 0 already, yet the notification alone swaps the 50 quick rows for the
        // 20 of the first page.
        d.Notify(kSaveTabId, DialogNotification::TabChanged, 0);
        EXPECT_EQ(d.Control(kSaveListId)->items.size(), 20u);
        d.Press(DialogCommand::Cancel);
    });
}

TEST_F(SaveLoadDialog, ADescriptionPairOfTwoHalfWidthBytesDrawsBothCharacters) {
    SaveFileContents c;
    c.version = kVersion;
    c.thumbnail = std::string(40 * 25 * 3, '\0');
    c.title = "T";
    c.description = "AB\xFE\xFE";
    c.blocks[0] = Int32Bytes(1) + "d";
    dir.Write("save00.dat", BuildSaveFile(c));
    Open(1, [&](HeadlessDialog& d) {
        const Surface row = d.DrawRow(kSaveListId, 0);
        // The description line, below the first text line (18-pixel cells of the 16-pixel face).
        int n = 0;
        for (int32_t y = 18 + 10; y < row.Height(); ++y)
            for (int32_t x = 170; x < row.Width(); ++x) n += row.PixelAt(x, y) == Bgr(style.text);
        const Rect a = HeadlessFonts::GlyphBox(0, 18, 'A'), b = HeadlessFonts::GlyphBox(0, 18, 'B');
        // The sum of both glyph areas must match exactly: a lost B would give too few pixels, and
        // anything drawn for the two FE bytes in the text colour too many.
        EXPECT_EQ(n, a.Width() * a.Height() + b.Width() * b.Height());
        d.Press(DialogCommand::Cancel);
    });
}

TEST(SaveListStyle, NameNumbersAndShortStrings) {
    struct Case {
        std::string style;
        std::string name;
        int32_t picture;
        int32_t empty;
        int32_t highlight;
    };
    // A number is two bytes, high then low, worth high * 254 + low: 01 02 gives 256 and 01 05
    // gives 259, of which a colour keeps the low 8 bits, 3. A byte FF counts as 0, so FF 07 is 7
    // and FF FF is 0. The string holds the picture, the empty-thumbnail colour, three all-zero
    // colours and the highlight.
    const std::string nums = std::string("\x01\x02", 2) + std::string("\x00\x10\x01\x05\xFF\xFF", 6) +
                             std::string(18, '\0') + std::string("\xFF\x07\x00\x08\x00\x09", 6);
    const Case cases[] = {
        {"ab\xC9" + nums, "ab", 256, 0x10 | (259 & 0xFF) << 8, 0x07 | 0x08 << 8 | 0x09 << 16},
        {nums, "", 256, 0x10 | (259 & 0xFF) << 8, 0x07 | 0x08 << 8 | 0x09 << 16},
        {std::string("n\xC9\xFE\x03", 4), "n", -2 * 254 + 3, 0, 0},  // signed high byte, short
        {"", "", 0, 0, 0},
    };
    // C9 ends the name; a string without it is read as numbers from the start. Numbers missing at
    // the end become 0, and the 100 thumbnails are set up even for an empty string.
    for (const Case& c : cases) {
        SaveSlotList list;
        LoadSaveListStyle(c.style, list);
        EXPECT_EQ(list.style_name, c.name);
        EXPECT_EQ(list.background_picture, c.picture);
        EXPECT_EQ(list.empty_thumbnail_colour, c.empty);
        EXPECT_EQ(list.highlight_colour, c.highlight);
        EXPECT_EQ(list.thumbnails.size(), 100u);
    }
    // What the fixture builder encodes comes back.
    SaveListStyle s;
    SaveSlotList list;
    LoadSaveListStyle(EncodeSaveListStyle(s), list);
    EXPECT_EQ(list.text_colour, s.text[0] | s.text[1] << 8 | s.text[2] << 16);
    EXPECT_EQ(list.row_colour, s.row[0] | s.row[1] << 8 | s.row[2] << 16);
    EXPECT_EQ(list.new_colour, s.new_label[0] | s.new_label[1] << 8 | s.new_label[2] << 16);
}

TEST(SaveLoadDialogBackground, RowsAreTiledWithTheBackgroundPictureAndTheHighlightBlended) {
    TempDir dir;
    HeadlessPlatform h;
    ScriptAssembler as;
    GameBuilder b("保存", 320, 200);
    b.SetKey("VR", kVersion);
    SaveListStyle style;
    style.background_picture = 1;
    b.SetSaveListStyle(style);
    RgbaImage picture(4, 2);
    // Red changes with x and green with y, so each of the eight pixels differs and a tile shifted
    // by one pixel would be noticed.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x) picture.Set(x, y, uint8_t(40 * x), uint8_t(100 + 50 * y), 200);
    b.AddEntry('b', BuildPngPictureEntry(EncodePng(picture)));
    b.AddEntry('b', BuildPngPictureEntry(EncodePng(picture)));
    b.AddScript(0, as.Assemble("Let $g1 10"));
    b.Write(dir.Path());
    AppOptions o;
    o.game_folder = dir.Path();
    // Keeps the app's home inside the temporary folder as well.
    o.home = dir.Path() + "/home";
    COrvellaApp app(h.platform, o);
    ASSERT_TRUE(app.StartUp());
    MainExecutive& ex = app.Executive();
    bool checked = false;
    h.dialogs.QueueScript([&](HeadlessDialog& d) {
        checked = true;
        const Surface plain = d.DrawRow(kSaveListId, 1);
        const Surface lit = d.DrawRow(kSaveListId, 0);  // the selected row
        for (int32_t y : {0, 1, 2, 3})
            for (int32_t x : {0, 3, 5, 150}) {
                const uint8_t* p = picture.At(x % 4, y % 2);
                const uint32_t tile = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                EXPECT_EQ(plain.PixelAt(x, y), tile) << x << "," << y;
                // The highlight is the mean of tile and colour in each channel, rounded down: a
                // tile value of 40 with a highlight of 101 would give 70.
                const uint32_t blended = uint32_t((p[0] + style.highlighted_row[0]) / 2) << 16 |
                                         uint32_t((p[1] + style.highlighted_row[1]) / 2) << 8 |
                                         uint32_t((p[2] + style.highlighted_row[2]) / 2);
                EXPECT_EQ(lit.PixelAt(x, y), blended) << x << "," << y;
            }
        d.Press(DialogCommand::Cancel);
    });
    // The dialog is cancelled and so stores no result, which is why no real variable is named.
    ex.RunSaveLoadDialog(1, -1);
    EXPECT_TRUE(checked);
}
