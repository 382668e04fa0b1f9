// Loading from a system menu opened through the message window's buttons: what the load
// leaves behind must not leak into the game played afterwards.
#include "gamedata/record_stream.h"
#include "saves/menu_game.h"
#include "saves/save_image_layout.h"

namespace {

// Pages あ, い and う, then variable 2 is set. The menu saves into slot 0 on its first
// visit and loads it on the second.
const char* const kThreePages =
    "ShowMessageWindow 9999\n"  // line index 1
    "> あ\n"               // 2
    "PageBreak\n"          // 3
    "> い\n"               // 4
    "PageBreak\n"          // 5
    "> う\n"               // 6
    "PageBreak\n"          // 7
    "Let $g2 1\n"          // 8
    "stay:\n"
    "GotoLine @stay\n";
const char* const kSaveThenLoadMenu =
    "Add $G1 $G1 1\n"
    "if $G1 = 1\n"
    "SaveMenu $G2\n"
    "end\n"
    "if $G1 = 2\n"
    "LockInput\n"
    "LoadMenu $G3\n"
    "end\n"
    "RestoreAfterMenu\n"
    "Return\n";

// Saves on page あ through the snapshot button, moves on to page い and loads that save
// again; true when the load was made and page あ waits again.
bool SaveOnFirstPageAndLoadOnTheSecond(MenuGame& g) {
    if (!g.WaitsOn("あ")) return false;
    g.QueueDialogPick(0);
    g.ClickAt(MenuGame::kSnapshotX, MenuGame::kSnapshotY);
    if (!g.WaitsOn("あ") || g.Global(2) != 1) return false;
    g.Click();
    if (!g.WaitsOn("い")) return false;
    g.QueueDialogPick(0);
    g.ClickAt(MenuGame::kSnapshotX, MenuGame::kSnapshotY);
    for (int i = 0; i < 20 && g.Global(3) == 0; ++i) g.Pass();
    return g.Global(3) == 1 && g.WaitsOn("あ");
}

// After a pick: the page of the choice is clicked away and page い waits.
bool PastTheChoice(MenuGame& g) {
    for (int i = 0; i < 50 && g.G(6) == 0; ++i) {
        if (g.Ex().run_mode == 0 && g.Win().page.wait_for_click)
            g.Click();
        else
            g.Pass();
    }
    return g.WaitsOn("い");
}

}  // namespace

TEST(RestoreAfterMenu, LinesPlayedAfterALoadFromASnapshotMenuAreRecordedAsRead) {
    MenuGame g(kThreePages, kSaveThenLoadMenu);
    ASSERT_TRUE(g.WaitsOn("あ"));
    g.QueueDialogPick(0);
    g.ClickAt(MenuGame::kSnapshotX, MenuGame::kSnapshotY);
    ASSERT_TRUE(g.WaitsOn("あ"));
    ASSERT_EQ(g.Global(2), 1) << "the menu saved";
    g.Click();
    ASSERT_TRUE(g.WaitsOn("い"));

    // The second visit loads the save made on page あ.
    g.QueueDialogPick(0);
    g.ClickAt(MenuGame::kSnapshotX, MenuGame::kSnapshotY);
    for (int i = 0; i < 20 && g.Global(3) == 0; ++i) g.Pass();
    ASSERT_EQ(g.Global(3), 1) << "the menu loaded";
    ASSERT_TRUE(g.WaitsOn("あ"));
    EXPECT_EQ(g.Ex().input_lock, 0);
    for (int i = 0; i < 400 && g.G(2) == 0; ++i) {
        if (g.Win().page.wait_for_click)
            g.Click();
        else
            g.Pass();
    }
    ASSERT_EQ(g.G(2), 1);
    // Every text line played since the load is read, the unread page う included.
    for (int32_t line : {2, 4, 6, 8}) EXPECT_EQ(g.Ex().read_flags.Get(0, line), 1) << line;
}

TEST(RestoreAfterMenu, TheSecondTextAreaOfTheStartSettingIsActiveAgainAfterALoad) {
    // "GM:" 1: the game writes into area 2 (the top of the screen) from the start.
    MenuGame g(kThreePages, kSaveThenLoadMenu, [](GameBuilder& b) {
        b.SetKey("GM", 1);
        b.SetKey("NL", 40), b.SetKey("NT", 20), b.SetKey("NR", 600), b.SetKey("NB", 160), b.SetKey("NM", 4);
    });
    ASSERT_TRUE(g.WaitsOn("あ"));
    ASSERT_EQ(g.Win().page.area_index, 1);
    ASSERT_TRUE(SaveOnFirstPageAndLoadOnTheSecond(g));
    EXPECT_EQ(g.Win().page.area_index, 1);
    g.Click();
    ASSERT_TRUE(g.WaitsOn("い"));
    EXPECT_LT(g.Win().page.pen_y, 160) << "the text goes on in area 2";
}

TEST(RestoreAfterMenu, AChoiceInsideTheMessageWindowWaitsAgainAfterALoad) {
    MenuGame g(
        "ShowMessageWindow 9999\n"
        "BeginVariableChoices\n"
        "ChoiceValue 10\n"
        "text \"はい\\n\"\n"
        "ChoiceValue 20\n"
        "text \"いいえ\\n\"\n"
        "ShowChoicesToVariable $g5 -1\n"
        "Let $g6 1\n"
        "> い\n"
        "PageBreak\n"
        "stay:\n"
        "GotoLine @stay\n",
        kSaveThenLoadMenu);
    auto choosing = [&] {
        for (int i = 0; i < 100 && g.Ex().run_mode != 1; ++i) g.Pass();
        return g.Ex().run_mode == 1 && g.Ex().choice_shown == 1;
    };
    ASSERT_TRUE(choosing());
    g.QueueDialogPick(0);
    g.ClickAt(MenuGame::kSnapshotX, MenuGame::kSnapshotY);
    for (int i = 0; i < 20 && g.Global(2) == 0; ++i) g.Pass();
    ASSERT_EQ(g.Global(2), 1) << "saved at the choice";
    ASSERT_TRUE(choosing());
    g.window.Inject({Msg::KeyDown, VKey::Digit0 + 1, 0});
    ASSERT_TRUE(PastTheChoice(g));
    ASSERT_EQ(g.G(5), 10);

    g.QueueDialogPick(0);
    g.ClickAt(MenuGame::kSnapshotX, MenuGame::kSnapshotY);
    for (int i = 0; i < 20 && g.Global(3) == 0; ++i) g.Pass();
    ASSERT_EQ(g.Global(3), 1) << "loaded";
    g.Passes(20);
    EXPECT_EQ(g.Ex().run_mode, 1);
    EXPECT_EQ(g.Ex().choice_shown, 1);
    EXPECT_EQ(g.G(6), 0) << "the script waits at the choice";
    EXPECT_EQ(g.Win().select_win.shown, 1);
    g.window.Inject({Msg::KeyDown, VKey::Digit0 + 2, 0});
    ASSERT_TRUE(PastTheChoice(g));
    EXPECT_EQ(g.G(5), 20);
    EXPECT_EQ(g.G(6), 1);
}

TEST(RestoreAfterMenu, SkipToUnreadStartsFromAMenuOpenedThroughTheSnapshotButton) {
    // Round one reads page あ and the two lines after it; round two adds the unread page
    // う. While page あ waits, the first line after the page break is current.
    MenuGame g(
        "ShowMessageWindow 9999\n"
        "loop:\n"
        "> あ\n"
        "PageBreak\n"
        "Let $g3 1\n"
        "Let $g3 2\n"
        "if $g1 = 1\n"
        "> う\n"
        "PageBreak\n"
        "Let $g2 1\n"
        "end\n"
        "Add $g1 $g1 1\n"
        "GotoLine @loop\n",
        "AskSkipToUnread\n"
        "RestoreAfterMenu\n"
        "Return\n");
    ASSERT_TRUE(g.WaitsOn("あ"));
    g.Click();
    ASSERT_TRUE(g.WaitsOn("あ"));
    ASSERT_EQ(g.G(1), 1);
    g.window.QueueAnswer(MessageBoxAnswer::Yes);
    g.ClickAt(MenuGame::kSnapshotX, MenuGame::kSnapshotY);
    bool started = false;
    for (int i = 0; i < 40 && !started; ++i) {
        started = g.Ex().skip_to_unread == 1;
        g.Pass();
    }
    ASSERT_EQ(g.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(g.window.MessageBoxes()[0].text, Sjis("次の未読ページ及び選択肢まで進みますか？"));
    EXPECT_TRUE(started) << "the page the menu was opened on had been read";
    // The read page goes by; the unread one waits.
    ASSERT_TRUE(g.WaitsOn("う"));
    EXPECT_EQ(g.G(2), 0);
    EXPECT_EQ(g.Ex().input_lock, 0);
}

TEST(RestoreAfterMenu, AnEnabledOnlyButtonSetWaitsAgainWithItsSavedButtonsClickable) {
    // Archive set 0: A (value 1), B (value 2) and C, which takes a snapshot and opens the
    // menu. The first show lets only A and C be clicked; the second shows every button.
    MenuGame g(
        "MarkButton 0 1\n"
        "MarkButton 0 3\n"
        "ShowClickableMapEnabledOnly 0 5 9999\n"
        "Let $g6 1\n"
        "MarkButton 0 2\n"
        "ShowClickableMap 0 $g5 9999\n"
        "Let $g6 2\n"
        "stay:\n"
        "GotoLine @stay\n",
        kSaveThenLoadMenu, [](GameBuilder& b) {
            ButtonSetSpec s;
            for (int32_t i = 0; i < 3; ++i) {
                b.AddEntry('f', BuildSlotDefinition({{1, 2}, {}, {{100 + 40 * i, 100, 1, 0}}}));
                ButtonSpec button;
                button.slot = 3 + i;
                button.left = 100 + 40 * i, button.top = 100, button.right = 104 + 40 * i, button.bottom = 104;
                button.normal = {{1, 0}};
                button.value = i < 2 ? i + 1 : -1;
                if (i == 2) button.script = 1, button.save_snapshot = 1;
                s.buttons.push_back(button);
            }
            b.AddEntry('e', BuildButtonSetDefinition(s));
        });
    auto waiting = [&] {
        for (int i = 0; i < 50 && !(g.Ex().run_mode == 1 && g.Ex().button_set_wait == 1); ++i) g.Pass();
        return g.Ex().run_mode == 1 && g.Ex().button_set_wait == 1;
    };
    auto click_button = [&](int32_t i) { g.ClickAt(102 + 40 * i, 102); };
    ASSERT_TRUE(waiting());
    // C ends the wait and opens the menu, which saves; the script goes on to the second
    // show, where B is enabled too.
    g.QueueDialogPick(0);
    click_button(2);
    for (int i = 0; i < 20 && g.Global(2) == 0; ++i) g.Pass();
    ASSERT_EQ(g.Global(2), 1) << "saved while the enabled-only set waits";
    ASSERT_TRUE(waiting());
    ASSERT_EQ(g.G(6), 1);

    g.QueueDialogPick(0);
    click_button(2);
    for (int i = 0; i < 20 && g.Global(3) == 0; ++i) g.Pass();
    ASSERT_EQ(g.Global(3), 1) << "loaded";
    ASSERT_TRUE(waiting());
    EXPECT_EQ(g.G(6), 0);
    click_button(1);
    g.Passes(3);
    EXPECT_EQ(g.G(5), 0) << "B was not enabled when the save was made";
    EXPECT_EQ(g.Ex().run_mode, 1);
    click_button(0);
    for (int i = 0; i < 20 && g.G(6) != 1; ++i) g.Pass();
    EXPECT_EQ(g.G(5), 1);
    EXPECT_EQ(g.G(6), 1);
}

TEST(RestoreAfterMenu, ASaveAtAPopupChoiceRecordsTheStagingEntryOfItsBox) {
    MenuGame g(
        "ShowMessageWindow 9999\n"
        "BeginPopupVariableChoices 9999 9999 9999\n"
        "PopupChoiceValue 10\n"
        "text \"はい\"\n"
        "PopupChoiceValue 20\n"
        "text \"いいえ\"\n"
        "ShowPopupChoicesToVariable $g5 -1\n"
        "stay:\n"
        "GotoLine @stay\n",
        kSaveThenLoadMenu, [](GameBuilder& b) {
            b.AddEntry('b', MenuGame::Square(48, 48, 0x50));  // picture 3: the box's tiles
            b.SetKey("P", 3);
        });
    for (int i = 0; i < 100 && g.Ex().run_mode != 1; ++i) g.Pass();
    ASSERT_EQ(g.Ex().run_mode, 1);
    const PicturePtr box = g.Win().popup_win.box_picture;
    ASSERT_TRUE(box);
    std::string expected = Int32Bytes(32);
    for (int32_t v : {-1, int32_t(box->number), box->x, box->y, 15, 1, -1, -1}) expected += Int32Bytes(v);
    g.QueueDialogPick(0);
    g.ClickAt(MenuGame::kSnapshotX, MenuGame::kSnapshotY);
    for (int i = 0; i < 20 && g.Global(2) == 0; ++i) g.Pass();
    ASSERT_EQ(g.Global(2), 1);

    // Field 22 of the executive block: the byte count and the entry's eight fields (slot,
    // picture, x, y, layer, visible, extra, state); fields 23 and 24 (44 bytes) end it.
    const std::string file = ReadWholeFile(g.dir.File("save00.dat"));
    SaveImageLayout layout;
    ASSERT_TRUE(ParseSaveImageLayout(reinterpret_cast<const uint8_t*>(file.data()), file.size(), layout));
    const auto& block = layout.blocks[SaveBlock::Executive];
    ASSERT_GE(block.size, 36 + 44);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data) + block.size - 44 - 36, 36), expected);
}

TEST(RestoreAfterMenu, TheClickWaitIconIsPlacedAgainAtTheEndOfTheRestoredMessage) {
    MenuGame g(
        "ShowMessageWindow 9999\n"
        "> あ\nPageBreak\n"
        "> いいいいいいいいいいいいいいいいいいいいいいいいいいいいいいいいいいいいいいい\nPageBreak\n"
        "stay:\nGotoLine @stay\n",
        kSaveThenLoadMenu);
    ASSERT_TRUE(g.WaitsOn("あ"));
    const Point first = g.Win().icon_position;
    g.QueueDialogPick(0);
    g.ClickAt(MenuGame::kSnapshotX, MenuGame::kSnapshotY);
    for (int i = 0; i < 20 && g.Global(2) == 0; ++i) g.Pass();
    ASSERT_EQ(g.Global(2), 1);
    ASSERT_TRUE(g.WaitsOn("あ"));
    g.Click();
    for (int i = 0; i < 50 && !(g.Win().page.wait_for_click && g.Win().page.message.size() > 40); ++i) g.Pass();
    ASSERT_TRUE(g.Win().page.wait_for_click);
    ASSERT_NE(g.Win().icon_position, first) << "the long page ends elsewhere";
    g.QueueDialogPick(0);
    g.ClickAt(MenuGame::kSnapshotX, MenuGame::kSnapshotY);
    for (int i = 0; i < 20 && g.Global(3) == 0; ++i) g.Pass();
    ASSERT_EQ(g.Global(3), 1);
    ASSERT_TRUE(g.WaitsOn("あ"));
    EXPECT_EQ(g.Win().icon_position, first);
}

TEST(RestoreAfterMenu, TheLoadMenuTakesTheFontChoicesOfTheSetUpWindow) {
    // The load menu before the window was ever shown: the window is set up first, so the
    // executive's copies are the faces it chose, not the "none yet" of a fresh window.
    MenuGame g("LoadMenu $G3\nLet $g1 1\nstay:\nGotoLine @stay\n", "Return\n");
    g.dialogs.QueueAnswer(DialogCommand::Cancel);
    for (int i = 0; i < 20 && g.G(1) == 0; ++i) g.Pass();
    ASSERT_EQ(g.G(1), 1);
    EXPECT_NE(g.Win().font_choice[0], -1);
    EXPECT_EQ(std::vector<int32_t>(g.Ex().font_choice_copies, g.Ex().font_choice_copies + 3),
              std::vector<int32_t>(g.Win().font_choice, g.Win().font_choice + 3));
}
