// Save files: the composed image written to a slot and restored from it; damaged files
// refused before the running game changes; the description rules; the quick save and
// quick load over the quick-save files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <utime.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "../resources/dialog_templates.h"
#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/save_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "saves/save_image_layout.h"
#include "saves/save_load_dialog.h"
#include "shell/orvella_app.h"

namespace {

constexpr int32_t kVersion = 3;

class SaveFiles : public ::testing::Test {
protected:
    SaveFiles() {
        GameBuilder b("保存", 320, 200);
        b.SetKey("VR", kVersion);
        b.SetKey("GV", 4);
        b.AddScript(0, as.Assemble("Let $g1 10\nSetSaveTitle \"T1\"\nLet $g1 11\nLet $g1 12\nSetSaveTitle \"\"\n"
                                   "SetSaveTitle \"other\"\nLet $g1 13\nConfirmReturnToTitle\nLet $g1 20"));
        b.Write(dir.Path());
        app = MakeGameApp(h.platform, dir.Path());
        EXPECT_TRUE(app->StartUp());
        ex = &app->Executive();
    }

    // Passes until game variable 1 holds v.
    void RunTo(int32_t v) {
        for (int i = 0; i < 50 && ex->GetVariable(1) != v; ++i) app->RunPass();
        ASSERT_EQ(ex->GetVariable(1), v);
    }

    // The save/load dialog in `mode` (0 save, 1 load): the player double-clicks slot
    // `slot` (0..99) after `meanwhile` ran with the dialog open (the slots are scanned).
    void SaveOrLoad(int32_t mode, int32_t slot, const std::function<void()>& meanwhile = {}) {
        h.dialogs.QueueScript([slot, meanwhile](HeadlessDialog& d) {
            if (meanwhile) meanwhile();
            d.Notify(kSaveTabId, DialogNotification::TabChanged, slot / CSListCtrl::kPageRows);
            d.Notify(kSaveListId, DialogNotification::DoubleClick, slot % CSListCtrl::kPageRows);
        });
        ex->RunSaveLoadDialog(mode, as.Global(1));
    }

    const MessageBoxRecord& LastBox() { return h.window.MessageBoxes().back(); }

    TempDir dir;
    HeadlessPlatform h;
    ScriptAssembler as;
    std::unique_ptr<COrvellaApp> app;
    MainExecutive* ex = nullptr;
};

}  // namespace

TEST_F(SaveFiles, ASavedSlotRestoresTheGameAtTheSavedLine) {
    RunTo(11);
    ASSERT_EQ(ex->SaveTitle(), "T1");
    ex->ComposeSaveImage();
    SaveOrLoad(0, 3);
    EXPECT_EQ(LastBox().text, Sjis("セーブしました"));
    EXPECT_EQ(ex->GetVariable(as.Global(1)), 1);
    EXPECT_EQ(ex->run_mode, 0);

    const std::string file = ReadWholeFile(dir.File("save03.dat"));
    SaveImageLayout layout;
    ASSERT_TRUE(ParseSaveImageLayout(reinterpret_cast<const uint8_t*>(file.data()), file.size(), layout));
    EXPECT_EQ(layout.version, kVersion);
    EXPECT_EQ(layout.thumbnail.size, 40 * 25 * 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(layout.title.data), size_t(layout.title.size)), "T1");
    EXPECT_EQ(layout.description.size, 0);
    EXPECT_EQ(layout.blocks[1].size, 5 * 4);  // the sound block: no music entries, so no stream rows
    for (int b : {0, 1, 2, 3, 8}) EXPECT_GT(layout.blocks[size_t(b)].size, 0) << b;

    // Saving again from the same menu visit writes the same bytes.
    SaveOrLoad(0, 4);
    EXPECT_EQ(ReadWholeFile(dir.File("save04.dat")), file);

    RunTo(13);
    ASSERT_EQ(ex->SaveTitle(), "other");
    ex->SetVariable(as.Global(1), 0);
    SaveOrLoad(1, 3);
    EXPECT_EQ(ex->GetVariable(1), 11);
    EXPECT_EQ(ex->SaveTitle(), "T1");
    EXPECT_EQ(ex->GetVariable(as.Global(1)), 1);  // global: not replaced by the restore
    // The script goes on after the line that ran last before the save.
    RunTo(12);
}

TEST_F(SaveFiles, DamagedOrMissingFilesAreRefusedAndTheGameGoesOn) {
    RunTo(11);
    ex->ComposeSaveImage();
    SaveOrLoad(0, 0);
    const std::string good = ReadWholeFile(dir.File("save00.dat"));
    RunTo(12);
    // Slot 1 holds a valid file when the dialog lists it; it is damaged before it is read.
    const std::string cases[] = {good.substr(0, 3), good.substr(0, good.size() - 1), good.substr(0, 60), ""};
    for (const std::string& bytes : cases) {
        dir.Write("save01.dat", good);
        ex->SetVariable(as.Global(1), 0);
        SaveOrLoad(1, 1, [&] { dir.Write("save01.dat", bytes); });
        EXPECT_EQ(LastBox().text, Sjis("ロード失敗しました\nファイルを開けません")) << bytes.size();
        EXPECT_EQ(LastBox().flags & MessageBoxFlags::IconMask, uint32_t(MessageBoxFlags::IconError));
        EXPECT_EQ(ex->GetVariable(1), 12);
        EXPECT_EQ(ex->GetVariable(as.Global(1)), 0);
        EXPECT_EQ(ex->run_mode, 0);
    }
    // A slot without a file is not read; no message.
    const size_t boxes = h.window.MessageBoxes().size();
    SaveOrLoad(1, 9);
    EXPECT_EQ(h.window.MessageBoxes().size(), boxes);
    // A save that cannot be written (writes past 100 bytes fail: a file-size limit, which
    // holds for every user) keeps the result variable and reports it.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    SaveOrLoad(0, 2);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(LastBox().text, Sjis("セーブ失敗しました\nファイルに書き込めません"));
    EXPECT_EQ(ex->GetVariable(as.Global(1)), 0);
    EXPECT_EQ(ex->run_mode, 0);
}

TEST_F(SaveFiles, QuickSaveFillsTheFirstFreeFileThenTheOldest) {
    RunTo(11);
    ex->ComposeSaveImage();
    for (int n = 0; n < 5; ++n) dir.Write(ex->QuickSavePath(n).substr(dir.Path().size() + 1), "old");
    ex->OpQuickSave();
    EXPECT_NE(ReadWholeFile(ex->QuickSavePath(5)), "");
    EXPECT_EQ(ReadWholeFile(ex->QuickSavePath(0)), "old");

    // All 50 present: the one with the oldest time goes (file 17 here).
    for (int n = 0; n < 50; ++n) {
        const std::string path = ex->QuickSavePath(n);
        dir.Write(path.substr(dir.Path().size() + 1), "old");
        utimbuf t{1700000000 + n * 10, 1700000000 + n * 10};
        if (n == 17) t = {1600000000, 1600000000};
        ASSERT_EQ(utime(path.c_str(), &t), 0);
    }
    ex->OpQuickSave();
    EXPECT_NE(ReadWholeFile(ex->QuickSavePath(17)), "old");
    EXPECT_EQ(ReadWholeFile(ex->QuickSavePath(0)), "old");
    EXPECT_EQ(ReadWholeFile(ex->QuickSavePath(5)), "old");
    EXPECT_TRUE(h.window.MessageBoxes().empty());
}

TEST_F(SaveFiles, QuickLoadAsksAndLoadsTheNewestQuickSaveOfThisVersion) {
    static const std::string kCaption = Sjis("保存 （クイックロード）");
    static const std::string kNotFound = Sjis("クイックセーブデータが見つかりません");
    ex->OpQuickLoad();
    ASSERT_EQ(h.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(LastBox().text, kNotFound);
    EXPECT_EQ(LastBox().caption, kCaption);

    // Only a file of another version: not found either.
    SaveFileContents other;
    other.version = kVersion + 1;
    dir.Write("Qsave00.dat", BuildSaveFile(other));
    ex->OpQuickLoad();
    EXPECT_EQ(LastBox().text, kNotFound);

    RunTo(11);
    ex->ComposeSaveImage();
    ex->OpQuickSave();  // Qsave01
    RunTo(13);
    h.window.QueueAnswer(MessageBoxAnswer::No);
    ex->OpQuickLoad();
    EXPECT_EQ(LastBox().text, Sjis("ロードしますか？"));
    EXPECT_EQ(ex->GetVariable(1), 13);
    ex->OpQuickLoad();  // answered Yes
    EXPECT_EQ(LastBox().caption, kCaption);
    EXPECT_EQ(ex->GetVariable(1), 11);
}

TEST_F(SaveFiles, ReturnToTitleAsksFirst) {
    h.window.QueueAnswer(MessageBoxAnswer::No);
    RunTo(20);
    EXPECT_EQ(LastBox().text, Sjis("タイトルに戻りますか？"));
    // Yes: the title script starts again from its first line.
    for (int i = 0; i < 10 && ex->GetVariable(1) != 10; ++i) app->RunPass();
    EXPECT_EQ(ex->GetVariable(1), 10);
}

TEST(SaveDescription, MessageRubyChoicesAndTheLimit) {
    const std::string ruby = std::string("\x41\x42\xFF\xFF\x02\x01" "abcd" "\x43\x44", 12);
    EXPECT_EQ(BuildSaveDescription(ruby, nullptr), "ABCD");
    // A pair whose second byte is 0 gives its first; a pair starting with 0 nothing.
    EXPECT_EQ(BuildSaveDescription(std::string("A\0\0BCD", 6), nullptr), "ACD");
    // Choice texts of one full-width character each, ending in FE FE or FE; a half-width
    // byte before an FE is dropped with it.
    const std::vector<std::string> choices = {Sjis("Ｘ") + "\xFE\xFE", Sjis("Ｙ") + "\xFE", "z\xFE"};
    EXPECT_EQ(BuildSaveDescription("", &choices),
              Sjis("《選択肢》「Ｘ」「Ｙ」「」") + "\xFE\xFE");
    EXPECT_EQ(BuildSaveDescription("", nullptr), "");
    const std::string long_text(2000, 'a');
    EXPECT_EQ(BuildSaveDescription(long_text, nullptr), long_text.substr(0, 1024));
    // A negative ruby count or a cut escape ends the walk without reading past the text.
    EXPECT_EQ(BuildSaveDescription(std::string("AB\xFF\xFF\xFE", 5), nullptr), "AB");
    EXPECT_EQ(BuildSaveDescription(std::string("\xFF\xFF", 2), nullptr), "");
}
