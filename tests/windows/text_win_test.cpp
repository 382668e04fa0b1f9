/*
 * Drives CTextWin through set-up, area switches, font changes, saving and loading, showing and
 * hiding, and skipping. A test changes the settings of TestTextWin first and then calls Start,
 * because Initialize reads them just once; Step then types records into the frame. Where the
 * window needs the executive, a RecordingHost stands in and its lists show what was asked. Several
 * tests go on from the state their earlier steps left, so the order of the steps inside a test
 * matters.
 */
#include <gtest/gtest.h>

#include "windows/text_win_test.h"

namespace {

// Derived values: text size 24 gives an advance of 23, and the line limits are one below the
// settings (M 3 gives 2, NM 5 gives 4), since line_count is 0 on the first line.
TEST(TextWin, InitializeTakesTheSystemDataOnce) {
    TestTextWin t;
    t.settings.GM = 1;
    t.settings.FR = 0;
    t.Start(0);
    CTextWin& w = t.win;
    EXPECT_EQ(w.setup_done, 1);
    EXPECT_EQ(w.pitch, 2);
    EXPECT_EQ(w.char_advance, 23);
    EXPECT_EQ(w.line_height, 24);
    EXPECT_EQ(w.max_lines_area1, 2);
    EXPECT_EQ(w.max_lines_area2, 4);
    // "GM:" 1 starts in area 2 with its lines and buttons.
    EXPECT_EQ(w.page.area_index, 1);
    EXPECT_EQ(w.max_lines, 4);
    EXPECT_EQ(w.current_buttons, 1);
    EXPECT_EQ(Point({w.page.pen_x, w.page.pen_y}), Point({300, 100}));
    EXPECT_EQ(w.highlight_colour, 0x6A79FBu);
    EXPECT_EQ(w.dim_colour, 0xAAAAAAu);  // white / 1.5
    EXPECT_EQ(w.font_choice[0], 0);      // "ＭＳ ゴシック" is entry 0
    EXPECT_EQ(w.font_choice[2], 0);
    EXPECT_EQ(w.ah_list, Sjis("、"));
    EXPECT_EQ(w.wc_list, Sjis("。"));
    EXPECT_TRUE(w.fonts.plain[0] && w.fonts.large[2] && w.fonts.ruby);

    // A second set-up changes nothing.
    t.settings.F = 40;
    // Start runs Initialize again with F at 40, but setup_done is already 1, so the size stays 24
    // and the lists are not filled twice.
    t.Start(0);
    EXPECT_EQ(w.text_size, 24);
    EXPECT_EQ(w.ah_list, Sjis("、"));
}

TEST(TextWin, FrameKindFollowsTheFrameNumber) {
    struct Case {
        int32_t t;
        int32_t kind;
    };
    // Frame numbers run through the pictures first and then the slot definitions. With 10 pictures
    // and 5 slots, 3 is a picture, 12 is slot 12 - 10 = 2, and 15 lies past both; 9999 stands
    // apart and means window buttons.
    const Case cases[] = {{9999, CTextWin::kFrameButtons}, {3, CTextWin::kFramePicture},
                          {12, CTextWin::kFrameSlot}, {15, CTextWin::kFrameNone}};
    for (const Case& c : cases) {
        TestTextWin t;
        t.settings.T = c.t;
        TextWinSetup setup;
        setup.settings = &t.settings;
        setup.picture_count = 10;
        setup.slot_definition_count = 5;
        setup.fonts = &t.fonts;
        // The picture's height places the frame at the bottom of the 720-line surface: 720 - 200
        // gives the top edge 520.
        setup.frame_picture_size = [](int32_t, int32_t& w, int32_t& h) {
            w = 1280, h = 200;
            return true;
        };
        t.win.Initialize(t.frame, setup);
        EXPECT_EQ(t.win.frame_kind, c.kind) << c.t;
        if (c.kind == CTextWin::kFramePicture) {
            EXPECT_EQ(t.win.frame_rect, (Rect{0, 520, 1280, 720}));
        }
        if (c.kind == CTextWin::kFrameSlot) {
            EXPECT_EQ(t.win.frame_slot, 2);
        }
    }
    // A picture frame that cannot be read leaves the window without a frame.
    TestTextWin t;
    t.settings.T = 3;
    TextWinSetup setup;
    setup.settings = &t.settings;
    setup.picture_count = 10;
    setup.frame_picture_size = [](int32_t, int32_t&, int32_t&) { return false; };
    t.win.Initialize(t.frame, setup);
    EXPECT_EQ(t.win.frame_kind, CTextWin::kFrameNone);
}

// The typed line would leave the pen at y 130 in area 2. Switching to area 1 finishes that page
// into the backlog and resets the pen with area 2's corner, so it reads (300, 100) until ResetPage
// applies area 1. Switching to area 2 moves the pen at once.
TEST(TextWin, SwitchingToArea1KeepsThePenUntilTheNextReset) {
    TestTextWin t;
    t.settings.GM = 1;
    t.Start(0);
    t.Step(TextRecordLine(Sjis("あ")), 0);
    t.win.SwitchToArea1();
    EXPECT_EQ(t.win.page.area_index, 0);
    EXPECT_EQ(Point({t.win.page.pen_x, t.win.page.pen_y}), Point({300, 100}));
    EXPECT_EQ(t.win.page.finish_on_click, 0);
    EXPECT_EQ(t.win.backlog.Count(), 1u);
    t.win.ResetPage();
    EXPECT_EQ(Point({t.win.page.pen_x, t.win.page.pen_y}), Point({100, 500}));

    t.win.SwitchToArea2();
    EXPECT_EQ(Point({t.win.page.pen_x, t.win.page.pen_y}), Point({300, 100}));
    EXPECT_EQ(t.win.max_lines, 4);
}

TEST(TextWin, WithoutFontsTheFontMessageComesOnceAndNothingIsDrawn) {
    TestTextWin t;
    // An empty face list stands for a machine on which no font can be found.
    HeadlessFonts none{std::vector<std::string>{}};
    t.Start(0, &none);
    ASSERT_EQ(t.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(t.window.MessageBoxes()[0].text, Sjis("フォントが見つかりませんでした。"));
    EXPECT_EQ(t.window.MessageBoxes()[0].caption, "");
    EXPECT_EQ(t.win.CreateFonts(24), 0);
    EXPECT_EQ(t.window.MessageBoxes().size(), 1u);
    // Smoothing is turned on so that the full redraw also takes the smoothed path without a font;
    // the typing and the redraw must both leave the frame black.
    t.win.smooth = 1;
    t.Step(TextRecordLine(Sjis("あいう")), 0);
    t.win.DrawWholeMessage(t.frame);
    for (size_t i = 0; i < t.frame.ByteSize(); ++i) ASSERT_EQ(t.frame.Data()[i], 0) << i;
}

// Cached glyphs belong to the font that drew them. Were they kept after CreateFonts, characters
// already seen would still appear at the old size.
TEST(TextWin, NewFontsEmptyTheGlyphCaches) {
    TestTextWin t;
    t.Start(0);
    t.Step(TextRecordLine(Sjis("あい")), 0);
    EXPECT_EQ(t.win.Renderer().Cache(GlyphCacheKind::PlainMain).Size(), 2u);
    ASSERT_EQ(t.win.CreateFonts(30), 1);
    EXPECT_EQ(t.win.Renderer().Cache(GlyphCacheKind::PlainMain).Size(), 0u);
    EXPECT_EQ(t.win.char_advance, 29);
}

TEST(TextWin, SaveBlockRoundTrip) {
    TestTextWin t;
    t.Start(0);
    CTextWin& w = t.win;
    w.page.message = Sjis("いま") + LineBreakPair();
    w.page.previous_message = Sjis("まえ");
    // This flag picks the text that SaveState writes: 1 saves the current message, 0 the previous
    // one, as the second half of the test shows.
    w.page.message_started = 1;
    w.page.finish_on_click = 1;
    w.page.record_position = 6;
    w.page.choice_display_mode = 3;
    w.page.area_index = 1;
    w.page.icon_enabled = 0;
    w.page.voice_id = 42;
    w.choice_colour_mode = 2;
    w.pending_text_size = 30;
    w.backlog.Append(Sjis("一"), 60), w.backlog.AppendVoice(7);
    w.backlog.ClearAppendFlags();
    w.backlog.Append(Sjis("二"), 30), w.backlog.AppendVoice(-1);
    w.SaveState();

    CTextWin back;
    // Old contents, to show that loading replaces the message and empties the line being built
    // instead of adding to them.
    back.page.message = "old";
    back.current_page_line = "old";
    back.SetStateBlock(w.StateData(), w.StateSize());
    back.LoadState();
    EXPECT_EQ(back.shown, 1);
    EXPECT_EQ(back.page.message, w.page.message);
    EXPECT_EQ(back.page.record_position, 6);
    EXPECT_EQ(back.page.choice_display_mode, 3);
    EXPECT_EQ(back.page.area_index, 1);
    EXPECT_EQ(back.page.icon_enabled, 0);
    EXPECT_EQ(back.page.voice_id, 42);
    EXPECT_EQ(back.choice_colour_mode, 2);
    EXPECT_EQ(back.pending_text_size, 30);
    // The test never sets this on the saved window: a loaded message comes back waiting for a
    // click.
    EXPECT_EQ(back.page.wait_for_click, 1);
    EXPECT_TRUE(back.current_page_line.empty());
    EXPECT_EQ(back.backlog.messages, w.backlog.messages);
    EXPECT_EQ(back.backlog.voice_ids, w.backlog.voice_ids);
    EXPECT_EQ(back.backlog.values, w.backlog.values);

    // With the message not started the previous message is saved and comes back current.
    w.page.message_started = 0;
    w.backlog.Clear();
    w.SaveState();
    CTextWin prev;
    prev.SetStateBlock(w.StateData(), w.StateSize());
    prev.LoadState();
    EXPECT_EQ(prev.page.message, Sjis("まえ"));
    EXPECT_TRUE(prev.backlog.messages.empty());
    // An empty backlog ends the block with its zero count.
    EXPECT_EQ(w.StateSize(), 4 + 4 + 4 + 10 * 4 + 4);

    // A cut block keeps the fields it does not reach; a count past the block reads nothing.
    CTextWin cut;
    // A value the block does not hold, so a read past the cut would show. The first 20 bytes reach
    // the message but not voice_id.
    cut.page.voice_id = -5;
    cut.SetStateBlock(w.StateData(), 20);
    cut.LoadState();
    EXPECT_EQ(cut.page.message, Sjis("まえ"));
    EXPECT_EQ(cut.page.voice_id, -5);
    std::string forged(reinterpret_cast<const char*>(w.StateData()), size_t(w.StateSize()));
    // The count is the block's last four bytes, low byte first, so this sets its top byte:
    // 0x7F000000 entries in a block of 56 bytes. The load must check the count against the block
    // before it reads or reserves anything.
    forged[forged.size() - 1] = 0x7F;  // a huge backlog count
    CTextWin big;
    big.SetStateBlock(forged.data(), int32_t(forged.size()));
    big.LoadState();
    EXPECT_TRUE(big.backlog.messages.empty());
}

}  // namespace

namespace {

TEST(TextWin, ShowHideAndRedrawOfAWindowButtonFrame) {
    TestTextWin t;
    t.settings.T = 9999;
    t.Start(0);
    ASSERT_EQ(t.win.frame_kind, CTextWin::kFrameButtons);
    t.win.shown = 0;
    RecordingHost host;
    host.transition = 12;
    // With true the buttons of set 0 are queued with the transition read from the host, here 12;
    // with false they are drawn at once and nothing joins the queue.
    t.win.ShowMessageWindow(host, true);
    EXPECT_EQ(t.win.shown, 1);
    ASSERT_EQ(host.queued.size(), 1u);
    EXPECT_EQ(host.queued[0], std::make_pair(0, 12));
    t.win.ShowMessageWindow(host, false);
    EXPECT_EQ(host.drawn_now, std::vector<int32_t>{0});

    // New font choices from the settings are taken and the fonts made again.
    const size_t made = t.fonts.CreatedFaces().size();
    // Choice 1 is the second of the two faces in the fixture. The count of created faces shows
    // that the fonts were really made again, not just the numbers stored.
    host.copies[0] = 1, host.copies[1] = 1, host.copies[2] = 0;
    t.win.ShowMessageWindow(host, false);
    EXPECT_EQ(t.win.font_choice[1], 1);
    EXPECT_GT(t.fonts.CreatedFaces().size(), made);

    // The redraw: fonts of a pending size first, the frame again under smoothed text, the
    // text, and its dirty rectangle queued; nothing for an empty message.
    t.win.smooth = 1;
    t.win.font_change_pending = 1;
    t.win.pending_text_size = 30;
    // The message is still empty, so the pending size takes effect (30 gives an advance of 29) but
    // no rectangle is queued.
    t.win.RedrawMessageWindow(t.frame, host);
    EXPECT_EQ(t.win.char_advance, 29);
    EXPECT_TRUE(host.dirty.empty());
    t.Step(TextRecordLine(Sjis("あ")), 0);
    t.win.RedrawMessageWindow(t.frame, host);
    EXPECT_EQ(host.dirty.size(), 1u);
    // In backlog mode the redraw leaves the live message alone, so the count stays at 1.
    t.win.backlog_mode = 1;
    t.win.RedrawMessageWindow(t.frame, host);
    EXPECT_EQ(host.dirty.size(), 1u);

    // Hiding finishes the pending message and queues the buttons' removal, except while a
    // skip mode runs.
    host.skipping = true;
    t.win.HideMessageWindow(host);
    EXPECT_EQ(t.win.shown, 0);
    EXPECT_TRUE(host.removed.empty());
    host.skipping = false;
    host.transition = 9999;
    // The window is already hidden here, yet the removal is still queued: it depends on the skip
    // mode and not on shown.
    t.win.HideMessageWindow(host);
    EXPECT_EQ(host.finished_pending, 1);
    ASSERT_EQ(host.removed.size(), 1u);
    EXPECT_EQ(host.removed[0], std::make_pair(0, 9999));
}

}  // namespace

namespace {

TEST(TextWin, LineBreakListsTakeThePairsAfterTheirKey) {
    struct Case {
        std::string record;
        std::string list;
    };
    const std::string a = Sjis("、"), b = Sjis("。");
    // The key is searched for anywhere in the record, and the list after it is read two bytes at a
    // time. In the zero byte case only x is kept of its pair, so the list becomes five bytes long.
    const Case cases[] = {
        {"xxAH:" + a + b, a + b},
        {"AH:" + a + "\x81\xFE" + b, a + b},               // a pair ending in FE is skipped
        {"AH:" + a + std::string("x\0", 2) + b, a + "x" + b},  // a zero byte ends its pair
        {"zzzz" + a, "zz" + a},                            // no key: from byte 2
        {"AH:", ""},
    };
    for (const Case& c : cases) {
        CTextWin w;
        w.ParseLineBreakSets(c.record, "", "");
        EXPECT_EQ(w.ah_list, c.list) << c.record;
        EXPECT_EQ(w.LineBreakClass(0x81, 0x41), c.list.find(a) != std::string::npos ? 1 : 0);
    }
}

}  // namespace

namespace {

TEST(TextWin, TheDefaultFaceIsChosenWhenTheMachineHasIt) {
    const std::string gothic = Sjis("ＭＳ ゴシック");
    struct Case {
        std::vector<std::string> faces;
        int32_t expected[3];
    };
    // The choices are indexes into face_names, which keeps the machine's order. Without the
    // default face, class 0 stores 0 while classes 1 and 2 keep -1, and fonts must still exist for
    // them.
    const Case cases[] = {
        {{"A", gothic, "B"}, {1, 1, 1}},
        {{"A", "B"}, {0, -1, -1}},  // classes 1 and 2 then take the first entry
    };
    for (const Case& c : cases) {
        TestTextWin t;
        HeadlessFonts fonts{c.faces};
        t.Start(0, &fonts);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(t.win.font_choice[k], c.expected[k]) << k;
        EXPECT_TRUE(t.win.fonts.plain[1] && t.win.fonts.plain[2]);
        EXPECT_EQ(t.win.face_names, c.faces);
    }
}

// With no time elapsed, one step has to pass the click wait, the 1000 ms per character, the wrap
// after four characters and the hold after 。. The last character, か, is third on the second line,
// at (150, 530).
TEST(TextWin, SkippingTypesThroughWaitsInOnePass) {
    TestTextWin t;
    t.Start(1000);
    t.win.skip = 1;
    t.win.page.wait_for_click = 1;
    const ScriptRecordBuffer line = TextRecordLine(Sjis("あいうえお。か"));
    EXPECT_EQ(t.Step(line, 0), 0);
    EXPECT_EQ(t.win.page.message, Sjis("あいうえお。か") + LineBreakPair());
    EXPECT_TRUE(t.InkedAt(150, 530));
}

}  // namespace

namespace {

// Assignment copies the page state except used_page_height, so restoring an older page does not
// lower the height from 90 to 30.
TEST(TextWin, PageStateCopiesKeepTheUsedPageHeight) {
    MessagePageState live;
    live.used_page_height = 90;
    MessagePageState kept;
    kept.message = "abc";
    kept.pen_y = 530;
    kept.used_page_height = 30;
    live = kept;  // the restore of a kept page state
    EXPECT_EQ(live.message, "abc");
    EXPECT_EQ(live.pen_y, 530);
    EXPECT_EQ(live.used_page_height, 90);

    live.area_left = 100, live.area_bottom = 600, live.voice_id = 4, live.remembered_area = 1;
    // Reset clears the page but keeps the area's edges and the used height. Voice and remembered
    // area go back to -1, not 0, and the icon is enabled again.
    live.Reset();
    EXPECT_TRUE(live.message.empty());
    EXPECT_EQ(live.pen_y, 0);
    EXPECT_EQ(live.voice_id, -1);
    EXPECT_EQ(live.remembered_area, -1);
    EXPECT_EQ(live.icon_enabled, 1);
    EXPECT_EQ(live.area_left, 100);
    EXPECT_EQ(live.area_bottom, 600);
    EXPECT_EQ(live.used_page_height, 90);
}

}  // namespace
