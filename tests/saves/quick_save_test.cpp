// The quick save and the quick load as the system menu runs them: which file is written,
// which one is offered, and what the player is told when a file cannot be used.
#include <fcntl.h>
#include <sys/stat.h>

#include "saves/menu_game.h"

namespace {

// Pages あ, い and う. Each visit of the menu runs the instruction of its number in `visits`.
std::string Game() {
    return "ShowMessageWindow 9999\n"
           "> あ\nPageBreak\n"
           "> い\nPageBreak\n"
           "> う\nPageBreak\n"
           "stay:\nGotoLine @stay\n";
}

std::string Menu(const std::vector<std::string>& visits) {
    std::string s = "Add $G1 $G1 1\n";
    for (size_t i = 0; i < visits.size(); ++i)
        s += "if $G1 = " + std::to_string(i + 1) + "\n" + visits[i] + "\nend\n";
    return s + "RestoreAfterMenu\nReturn\n";
}

void OpenMenu(MenuGame& g) {
    const int32_t visit = g.Global(1);
    g.ClickAt(MenuGame::kSnapshotX, MenuGame::kSnapshotY);
    for (int i = 0; i < 30 && (g.Global(1) == visit || g.Ex().ScriptStatus().current_script != 0); ++i) g.Pass();
}

void SetTime(const std::string& path, time_t seconds, long nanoseconds) {
    const timespec t[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), t, 0), 0);
}

const std::string kCaption = Sjis("メニュー （クイックロード）");

}  // namespace

TEST(QuickSave, TheNewestOfTwoSavesWithinOneSecondIsLoaded) {
    MenuGame g(Game(), Menu({"QuickSave", "QuickSave", "QuickLoad"}));
    ASSERT_TRUE(g.WaitsOn("あ"));
    OpenMenu(g);  // Qsave00 on page あ
    g.Click();
    ASSERT_TRUE(g.WaitsOn("い"));
    OpenMenu(g);  // Qsave01 on page い
    SetTime(g.Ex().QuickSavePath(0), 1700000000, 100);
    SetTime(g.Ex().QuickSavePath(1), 1700000000, 900);
    g.Click();
    ASSERT_TRUE(g.WaitsOn("う"));
    g.window.QueueAnswer(MessageBoxAnswer::Yes);
    OpenMenu(g);
    ASSERT_EQ(g.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(g.window.MessageBoxes()[0].text, Sjis("ロードしますか？"));
    EXPECT_TRUE(g.WaitsOn("い")) << "the later save of the same second";
}

TEST(QuickSave, ATruncatedNewestQuickSaveGivesWayToAnOlderGoodOne) {
    MenuGame g(Game(), Menu({"QuickSave", "QuickSave", "QuickLoad", "QuickLoad"}));
    ASSERT_TRUE(g.WaitsOn("あ"));
    OpenMenu(g);  // Qsave00 on page あ
    g.Click();
    ASSERT_TRUE(g.WaitsOn("い"));
    OpenMenu(g);  // Qsave01 on page い
    const std::string good = ReadWholeFile(g.Ex().QuickSavePath(1));
    ASSERT_GT(good.size(), 100u);
    // Qsave01, the newest, ends inside its thumbnail.
    g.dir.Write("Qsave01.dat", good.substr(0, 40));
    SetTime(g.Ex().QuickSavePath(0), 1700000000, 0);
    SetTime(g.Ex().QuickSavePath(1), 1700000100, 0);
    g.Click();
    ASSERT_TRUE(g.WaitsOn("う"));
    g.window.QueueAnswer(MessageBoxAnswer::Yes);
    OpenMenu(g);
    ASSERT_EQ(g.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(g.window.MessageBoxes()[0].caption, kCaption);
    ASSERT_TRUE(g.WaitsOn("あ")) << "the older good save was loaded";

    // A newest file whose header is whole but whose blocks are cut is offered; after Yes
    // the player is told that it could not be read, and the game goes on.
    g.dir.Write("Qsave01.dat", good.substr(0, good.size() - 10));
    SetTime(g.Ex().QuickSavePath(1), 1700000200, 0);
    g.window.QueueAnswer(MessageBoxAnswer::Yes);
    OpenMenu(g);
    ASSERT_EQ(g.window.MessageBoxes().size(), 3u);
    EXPECT_EQ(g.window.MessageBoxes()[1].text, Sjis("ロードしますか？"));
    EXPECT_EQ(g.window.MessageBoxes()[2].text, Sjis("ロード失敗しました\nファイルを開けません"));
    EXPECT_EQ(g.window.MessageBoxes()[2].caption, kCaption);
    EXPECT_EQ(g.window.MessageBoxes()[2].flags & MessageBoxFlags::IconMask, uint32_t(MessageBoxFlags::IconError));
    EXPECT_TRUE(g.WaitsOn("あ"));
}

TEST(QuickSave, NothingIsWrittenWhenNoImageWasComposed) {
    // The quick save and the save menu run from the script itself, not from the system
    // menu: there is no image to write.
    MenuGame g("QuickSave\nSaveMenu $G2\nLet $g1 1\nstay:\nGotoLine @stay\n", "Return\n");
    g.QueueDialogPick(0);
    for (int i = 0; i < 20 && g.G(1) == 0; ++i) g.Pass();
    ASSERT_EQ(g.G(1), 1);
    struct stat st {};
    EXPECT_NE(stat(g.Ex().QuickSavePath(0).c_str(), &st), 0);
    EXPECT_NE(stat(g.Ex().SaveSlotPath(0).c_str(), &st), 0);
    ASSERT_EQ(g.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(g.window.MessageBoxes()[0].text, Sjis("セーブ失敗しました\nファイルに書き込めません"));
    EXPECT_EQ(g.Global(2), 0);
}
