// Loading from a system menu opened through the message window's buttons: what the load
// leaves behind must not leak into the game played afterwards.
#include "saves/menu_game.h"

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
