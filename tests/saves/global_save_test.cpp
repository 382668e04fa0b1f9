// The global save file: written on close and read at the next start; damaged files stop
// start-up with a warning.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "gamedata/game_builder.h"
#include "gamedata/record_stream.h"
#include "gamedata/save_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "saves/global_save_format.h"
#include "shell/orvella_app.h"

namespace {

constexpr int32_t kVersion = 7;
constexpr int32_t kGlobals = 3;   // "GV:": keys 0..3 are stored
constexpr int32_t kFlags = 10;    // "BV:": two flag bytes

// The variable index of global variable k (they follow the game variables).
int32_t GlobalIndex(const MainExecutive& ex, int32_t k) { return ex.Variables().game_variable_count + k; }

void WriteGame(const std::string& folder, const char* script0 = "Let $g1 10") {
    GameBuilder b("セーブテスト", 320, 200);
    b.SetKey("VR", kVersion);
    b.SetKey("GV", kGlobals);
    b.SetKey("BV", kFlags);
    ScriptAssembler as;
    b.AddScript(0, as.Assemble(script0));
    b.AddScript(1, as.Assemble("Let $g1 11"));
    b.Write(folder);
}

struct GameRun : HeadlessPlatform {
    explicit GameRun(const std::string& folder) : app(platform, Options(folder)) {}
    static AppOptions Options(const std::string& folder) {
        AppOptions o;
        o.game_folder = folder;
        o.home = folder + "/home";
        return o;
    }
    bool PostedClose() {
        MessageRecord m;
        while (window.PeekMessage(m))
            if (m.code == Msg::Close) return true;
        return false;
    }
    COrvellaApp app;
};

GlobalSaveContents ValidContents() {
    GlobalSaveContents c;
    c.version = kVersion;
    c.start_counter = 4;
    c.read_flags = {{1, 0, 1}, {}};
    c.global_variables = {0, 5, 300, 255};
    c.flags = std::vector<bool>(kFlags, false);
    c.flags[9] = true;
    c.settings = DefaultGlobalSaveSettings();
    return c;
}

}  // namespace

TEST(GlobalSave, ClosingWritesTheFileAndTheNextStartReadsItBack) {
    TempDir dir;
    // The first run takes its options from a file of the builder and changes a global
    // variable by script; closing writes everything back.
    WriteGame(dir.Path(), "Let $G2 300");  // only the low byte persists
    GlobalSaveContents c = ValidContents();
    c.read_flags = {{0, 0, 1}, {}};  // line 2 stays unread (line 1 runs in the closing pass)
    c.global_variables = {0, 5, 9, 7};
    c.flags[0] = true;
    c.text_speed = 0x8009;
    c.settings[15] = 77;                       // window transparency
    c.settings[18 + 2 * 15 + 1] = 0x00ABCDEF;  // custom colour [1][15]
    c.settings[51] = 1;                        // transitions off
    c.settings[52] = 0;                        // closing asks nothing
    dir.Write("gsave00.dat", BuildGlobalSave(c));
    {
        GameRun r(dir.Path());
        ASSERT_TRUE(r.app.StartUp());
        r.app.Modes().full_screen = 0;
        r.window.Inject(MessageRecord{Msg::Close, 0, 0});
        r.app.RunPass();
        EXPECT_TRUE(r.window.IsDestroyed());
        EXPECT_TRUE(r.window.MessageBoxes().empty());
    }
    const std::string file = ReadWholeFile(dir.File("gsave00.dat"));
    // 64 header bytes, tables (4 + 3, 4), 4 x (G + 1), ceil(F / 8), check word, settings.
    EXPECT_EQ(file.size(), size_t(64 + 7 + 4 + 4 * (kGlobals + 1) + 2 + 4 + 209));

    GameRun r(dir.Path());
    ASSERT_TRUE(r.app.StartUp());
    EXPECT_TRUE(r.window.MessageBoxes().empty());
    MainExecutive& ex = r.app.Executive();
    EXPECT_EQ(ex.SavedOptions().start_counter, c.start_counter + 2);  // one more per start that read the file
    EXPECT_EQ(ex.read_flags.Get(0, 3), 1);
    EXPECT_EQ(ex.read_flags.Find(0)->count(2), 1u);
    EXPECT_EQ(ex.read_flags.Get(0, 2), 0);
    EXPECT_EQ(ex.Variables().global_variables.at(2), 44);
    EXPECT_EQ(ex.Variables().global_variables.at(3), 7);
    EXPECT_EQ(ex.GlobalFlags()[0], 1);
    EXPECT_EQ(ex.GlobalFlags()[9], 1);
    EXPECT_EQ(ex.GlobalFlags()[15], 0);  // all bits of the last byte are applied
    EXPECT_EQ(ex.text_win.window_alpha, 77);
    EXPECT_EQ(ex.text_win.custom_colours[1][15], 0x00ABCDEFu);
    EXPECT_EQ(ex.SavedOptions().transitions_off, 1);
    EXPECT_EQ(ex.SavedOptions().quit_confirmation, 0);
    EXPECT_EQ(ex.SavedOptions().text_speed_choice, 0x8009);

    // The counter as stored went into the check word; the next write stores counter + 1
    // and still passes the check.
    ex.WriteGlobalSave();
    GameRun again(dir.Path());
    ASSERT_TRUE(again.app.StartUp());
    EXPECT_TRUE(again.window.MessageBoxes().empty());
    EXPECT_EQ(again.app.Executive().SavedOptions().start_counter, c.start_counter + 3);
}

TEST(GlobalSave, AFileFromTheBuilderIsApplied) {
    TempDir dir;
    WriteGame(dir.Path());
    GlobalSaveContents c = ValidContents();
    c.text_speed = 0x800B;
    c.full_screen = 1;
    c.scaling = 1;
    c.settings.resize(7);  // the block ends after the sound settings: the rest keeps its values
    c.se_on = 0;
    c.bgm_on = 0;
    dir.Write("gsave00.dat", BuildGlobalSave(c));
    GameRun r(dir.Path());
    ASSERT_TRUE(r.app.StartUp());
    MainExecutive& ex = r.app.Executive();
    EXPECT_TRUE(r.window.MessageBoxes().empty());
    EXPECT_EQ(ex.SavedOptions().start_counter, 5);
    EXPECT_EQ(ex.read_flags.Get(0, 1), 1);
    EXPECT_EQ(ex.read_flags.Get(0, 3), 1);
    EXPECT_EQ(ex.Variables().global_variables.at(2), 44);
    EXPECT_EQ(ex.GlobalFlags()[9], 1);
    EXPECT_EQ(ex.GlobalFlags()[8], 0);
    // The sound settings and switches reach the sound manager, the ducked volume with them.
    EXPECT_EQ(ex.sound.bgm_volume, -1200);
    EXPECT_EQ(ex.sound.ducked_volume, -2080);
    EXPECT_EQ(ex.sound.bg_voice_on, 0);
    EXPECT_EQ(ex.sound.voice_on, 1);
    EXPECT_EQ(ex.sound.se_on, 0);
    EXPECT_EQ(ex.sound.bgm_on, 0);
    // Instant text from the text-speed choice; the delays of the block were not there.
    EXPECT_EQ(ex.text_win.instant, 1);
    EXPECT_EQ(ex.text_win.current_ms_per_char, 0);
    EXPECT_EQ(ex.text_win.window_alpha, 0);
    EXPECT_EQ(r.app.Modes().stretch, 1);

    // With the whole block, the window-button sets take the window transparency.
    ex.window_button_sets[1] = std::make_unique<GGClickableMap>();
    GlobalSaveContents whole = ValidContents();
    whole.start_counter = ex.SavedOptions().start_counter - 1;
    const std::string bytes = BuildGlobalSave(whole);
    ASSERT_EQ(ex.ReadGlobalSaveBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 1);
    EXPECT_EQ(ex.text_win.window_alpha, 200);
    EXPECT_EQ(ex.window_button_sets[1]->window_alpha, 200);
    EXPECT_EQ(ex.text_win.current_ms_per_char, 30);
}

TEST(GlobalSave, DamagedFilesWarnCloseTheWindowAndStopStartUp) {
    static const std::string kLong =
        Sjis("グローバルセーブデータを正しく認識できませんでした。\n\"gsave00.dat\"を削除後、再び起動してください");
    static const std::string kShort = Sjis("グローバルセーブデータを正しく認識できませんでした。");
    const std::string valid = BuildGlobalSave(ValidContents());
    GlobalSaveContents other = ValidContents();
    other.version = kVersion + 1;
    GlobalSaveContents wrong_check = ValidContents();
    wrong_check.check_adjust = 1;
    std::string flipped = valid;
    flipped[64 + 4 + 3 + 4 + 16] ^= 0x01;  // flag 0 set without the check word changed
    std::string huge_table = valid;
    huge_table[64 + 3] = 0x7F;  // the first table claims 2^31 - 1 lines
    struct Case {
        const char* name;
        std::string bytes;
        const std::string* text;
    } cases[] = {
        {"two bytes", valid.substr(0, 2), &kLong},
        {"other version", BuildGlobalSave(other), &kLong},
        {"header cut", valid.substr(0, 63), &kShort},
        {"cut before the check word", valid.substr(0, valid.size() - 209 - 2), &kShort},
        {"wrong check word", BuildGlobalSave(wrong_check), &kShort},
        {"flag bit changed", flipped, &kShort},
        {"table larger than the file", huge_table, &kShort},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteGame(dir.Path());
        dir.Write("gsave00.dat", c.bytes);
        GameRun r(dir.Path());
        EXPECT_FALSE(r.app.StartUp()) << c.name;
        ASSERT_EQ(r.window.MessageBoxes().size(), 1u) << c.name;
        EXPECT_EQ(r.window.MessageBoxes()[0].text, *c.text) << c.name;
        EXPECT_EQ(r.window.MessageBoxes()[0].caption, Sjis("セーブテスト")) << c.name;
        EXPECT_EQ(r.window.MessageBoxes()[0].flags & MessageBoxFlags::IconMask, uint32_t(MessageBoxFlags::IconWarning));
        EXPECT_TRUE(r.PostedClose()) << c.name;
    }
}

TEST(GlobalSave, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    WriteGame(dir.Path());
    GameRun r(dir.Path());
    ASSERT_TRUE(r.app.StartUp());
    MainExecutive& ex = r.app.Executive();
    ex.WriteGlobalSave();
    const std::string before = ReadWholeFile(dir.File("gsave00.dat"));
    ASSERT_FALSE(before.empty());
    // Writes past 100 bytes fail (file-size limit, which holds for every user).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ex.SetVariable(GlobalIndex(ex, 1), 99);
    ex.WriteGlobalSave();
    ex.WriteGlobalSave();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(ReadWholeFile(dir.File("gsave00.dat")), before);
    // The player is told once, whatever fails after.
    ASSERT_EQ(r.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(r.window.MessageBoxes()[0].text.find(Sjis("セーブデータを書き込めませんでした。")), 0u);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        if (e.path().filename().string().find(".tmp") != std::string::npos) names.push_back(e.path().filename());
    EXPECT_TRUE(names.empty()) << names.front();
}

TEST(GlobalSave, TemporaryFilesOfAKilledWriteAreRemovedAtStartUp) {
    TempDir dir;
    WriteGame(dir.Path());
    for (const char* name : {"gsave00.dat.tmp-a1B2c3", "save07.dat.tmp-zzzzzz", "Qsave49.dat.tmp-000000"})
        dir.Write(name, "half");
    // Names the program never writes stay.
    for (const char* name : {"notes.dat.tmp-a1B2c3", "save07.dat.tmp-short", "save7.dat.tmp-a1B2c3"})
        dir.Write(name, "other");
    GameRun r(dir.Path());
    ASSERT_TRUE(r.app.StartUp());
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        if (e.path().filename().string().find(".tmp-") != std::string::npos) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"notes.dat.tmp-a1B2c3", "save07.dat.tmp-short", "save7.dat.tmp-a1B2c3"}));
}

TEST(GlobalSave, APresentFileThatCannotBeReadIsNeverReplacedByTheDefaults) {
    TempDir dir;
    WriteGame(dir.Path(), "WriteGlobalSave\nLet $g1 1\nstay:\nGotoLine @stay");
    // Something that exists under the name but cannot be read as a file.
    std::filesystem::create_directory(dir.File("gsave00.dat"));
    GameRun r(dir.Path());
    ASSERT_TRUE(r.app.StartUp()) << "the run goes on with the defaults";
    ASSERT_EQ(r.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(r.window.MessageBoxes()[0].text,
              Sjis("グローバルセーブデータを読み込めませんでした。\n\"gsave00.dat\"は上書きされません"));
    EXPECT_EQ(r.window.MessageBoxes()[0].caption, Sjis("セーブテスト"));
    for (int i = 0; i < 5; ++i) r.app.RunPass();
    ASSERT_EQ(r.app.Executive().GetVariable(1), 1);
    r.window.QueueAnswer(MessageBoxAnswer::Yes);
    r.window.Inject(MessageRecord{Msg::Close, 0, 0});
    r.app.RunPass();
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("gsave00.dat")));
    EXPECT_EQ(r.window.MessageBoxes().size(), 2u) << "said once, then the quit question";
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(GlobalSave, TheInstructionWritesTheFileAtOnce) {
    TempDir dir;
    WriteGame(dir.Path(), "Let $F3 1\nWriteGlobalSave\nLet $F4 1");
    GameRun r(dir.Path());
    ASSERT_TRUE(r.app.StartUp());
    for (int i = 0; i < 3; ++i) r.app.RunPass();
    ASSERT_EQ(r.app.Executive().GetVariable(-4), 1);
    GameRun next(dir.Path());
    ASSERT_TRUE(next.app.StartUp());
    EXPECT_EQ(next.app.Executive().GlobalFlags()[3], 1);
    EXPECT_EQ(next.app.Executive().GlobalFlags()[4], 0);  // set after the write
}

TEST(GlobalSave, ReadFlagsAreKeptForLinesOneToMAndTheFirstLineIsReadAfterARestart) {
    // Four lines, the last a long wait: while it waits every line has run, so the table of
    // script 0 holds lines 1..4 (the line index while a line runs is one past its own).
    TempDir dir;
    WriteGame(dir.Path(), "Let $g1 1\nLet $g1 2\nLet $g1 3\nWait 1000000");
    {
        GameRun r(dir.Path());
        ASSERT_TRUE(r.app.StartUp());
        for (int i = 0; i < 8; ++i) r.app.RunPass();
        ASSERT_EQ(r.app.Executive().GetVariable(1), 3);
        r.window.QueueAnswer(MessageBoxAnswer::Yes);  // the quit question
        r.window.Inject(MessageRecord{Msg::Close, 0, 0});
        r.app.RunPass();
        ASSERT_TRUE(r.window.IsDestroyed());
    }
    const std::string file = ReadWholeFile(dir.File("gsave00.dat"));
    ASSERT_GE(file.size(), 64u + 4 + 4 + 4);
    EXPECT_EQ(file.substr(60, 4), Int32Bytes(2));  // one table per script
    EXPECT_EQ(file.substr(64, 4), Int32Bytes(4));
    EXPECT_EQ(file.substr(68, 4), std::string(4, '\x01'));
    EXPECT_EQ(file.substr(72, 4), Int32Bytes(0));  // script 1 never ran

    // The next start finds the first line read as it runs again.
    GameRun r(dir.Path());
    ASSERT_TRUE(r.app.StartUp());
    r.app.RunPass();
    ASSERT_EQ(r.app.Executive().GetVariable(1), 1);
    EXPECT_EQ(r.app.Executive().current_line_read, 1);
}

TEST(GlobalSave, TheInstructionWritesTheFullScreenStateOfTheMomentNotTheStartOne) {
    TempDir dir;
    WriteGame(dir.Path(), "Let $g1 1\nWait 200\nWriteGlobalSave\nLet $g1 2\nstay:\nGotoLine @stay");
    GameRun r(dir.Path());
    r.display.modes = {{320, 200, 32, 60}, {1920, 1080, 32, 60}};
    r.display.desktop = r.display.current = {1920, 1080, 32, 60};
    ASSERT_TRUE(r.app.StartUp());
    ASSERT_EQ(r.app.Modes().full_screen, 0);
    // The player switches to full screen (Alt+Enter) while the script waits.
    r.window.Inject(MessageRecord{Msg::SysKeyUp, VKey::Return, 0});
    r.app.RunPass();
    ASSERT_EQ(r.app.Modes().full_screen, 1);
    for (int i = 0; i < 100 && r.app.Executive().GetVariable(1) != 2; ++i) {
        r.clock.Advance(16);
        r.app.RunPass();
    }
    ASSERT_EQ(r.app.Executive().GetVariable(1), 2);
    const std::string file = ReadWholeFile(dir.File("gsave00.dat"));
    ASSERT_GE(file.size(), 16u);
    EXPECT_EQ(file.substr(8, 4), Int32Bytes(1));
    EXPECT_EQ(file.substr(12, 4), Int32Bytes(r.app.Modes().stretch));
}
