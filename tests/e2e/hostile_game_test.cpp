// Hostile game folders played through the whole program with the headless platform:
// each attack ends in a clear message and a normal close, within a few hundred MiB of
// resident memory.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <string>

#include "gamedata/animation_builder.h"
#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/resident_memory.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"

namespace {

constexpr long kMemoryBoundMiB = 400;

class HostileGameTest : public ::testing::Test {
protected:
    // Starts the game written into the temporary folder and runs up to `passes` passes,
    // 16 ms each, while the loop goes on.
    void Play(int passes) {
        ResetPeakResident();
        app = MakeGameApp(h.platform, dir.Path());
        if (app->StartUp()) {
            for (int i = 0; i < passes && app->RunPass(); ++i) h.clock.Advance(16);
        }
        peak_mib = PeakResidentMiB();
        RecordProperty("peak_resident_mib", std::to_string(peak_mib));
    }
    // The texts of the message boxes shown so far, one a line.
    std::string Boxes() const {
        std::string out;
        for (const MessageBoxRecord& b : h.window.MessageBoxes()) out += b.caption + ": " + b.text + "\n";
        return out;
    }
    // Closes the window as the close box does (the quit question, if any, answered Yes)
    // and runs the loop to its end.
    void CloseNormally() {
        h.window.QueueAnswer(MessageBoxAnswer::Yes);
        h.window.Inject({Msg::Close, 0, 0});
        for (int i = 0; i < 10 && app->RunPass(); ++i) {
        }
        EXPECT_TRUE(h.window.IsDestroyed());
        app->ShutDown();
    }

    TempDir dir;
    HeadlessPlatform h;
    std::unique_ptr<COrvellaApp> app;
    long peak_mib = -1;
};

}  // namespace

TEST_F(HostileGameTest, AnExceptionFromOutsideTheScriptErrorsStopsTheScriptLikeOne) {
    GameBuilder game("例外", 320, 240);
    ScriptAssembler as;
    game.AddScript(0, as.Assemble("Let $g1 1\nJump 5\nLet $g1 2\n"));
    game.AddScript(5, as.Assemble("Let $g1 3\n"));
    game.Write(dir.Path());
    app = MakeGameApp(h.platform, dir.Path());
    ASSERT_TRUE(app->StartUp());
    // The memory for script 5 cannot be had.
    app->Executive().SetScriptLoader([](int32_t, ScriptText&) -> bool { throw std::bad_alloc(); });
    for (int i = 0; i < 10 && app->RunPass(); ++i) h.clock.Advance(16);
    ASSERT_EQ(h.window.MessageBoxes().size(), 1u) << Boxes();
    EXPECT_EQ(h.window.MessageBoxes()[0].caption, Sjis("エラー"));
    EXPECT_EQ(h.window.MessageBoxes()[0].text, Sjis("メモリが足りません"));
    EXPECT_FALSE(app->Executive().Running());
    EXPECT_EQ(app->Executive().GetVariable(1), 1);
    EXPECT_FALSE(h.window.IsDestroyed());
    CloseNormally();
}

TEST_F(HostileGameTest, AScriptThatCallsItselfStopsAtTheCallDepthCap) {
    GameBuilder game("再帰", 320, 240);
    ScriptAssembler as;
    game.AddScript(0, as.Assemble("Add $g1 $g1 1\nCallScript 0\n"));
    game.Write(dir.Path());
    Play(5000);
    ASSERT_EQ(h.window.MessageBoxes().size(), 1u) << Boxes();
    EXPECT_EQ(h.window.MessageBoxes()[0].caption, Sjis("エラー"));
    EXPECT_NE(h.window.MessageBoxes()[0].text.find(Sjis("スクリプトの呼び出しが深すぎます")), std::string::npos);
    EXPECT_FALSE(app->Executive().Running());
    EXPECT_EQ(app->Executive().Variables().call_stack.size(), MainExecutive::kMaxCallDepth);
    EXPECT_EQ(app->Executive().GetVariable(1), int32_t(MainExecutive::kMaxCallDepth) + 1);
    CloseNormally();
}

TEST_F(HostileGameTest, AScreenSizeBeyondTheLimitIsAStartUpErrorAndTheGlobalSaveIsNotJudged) {
    struct Case {
        int32_t w, h;
    } cases[] = {{30000, 30000}, {8193, 720}, {1280, 8193}, {0, 720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        TempDir game_dir;
        GameBuilder game("大きすぎる画面", c.w, c.h);
        game.AddScript(0, ScriptAssembler().Assemble("Wait 100\n"));
        game.Write(game_dir.Path());
        // A global save file of another version: it would be refused after a start-up,
        // but a failed start-up must not blame it.
        game_dir.Write("gsave00.dat", std::string("\x7F\x7F\x7F\x7F", 4));
        HeadlessPlatform p;
        ResetPeakResident();
        auto program = MakeGameApp(p.platform, game_dir.Path());
        ASSERT_TRUE(program->StartUp());
        ASSERT_EQ(p.window.MessageBoxes().size(), 1u);
        EXPECT_EQ(p.window.MessageBoxes()[0].caption, Sjis("初期起動エラー 1"));
        EXPECT_EQ(p.window.MessageBoxes()[0].text,
                  Sjis("画面の大きさが正しくありません (W:" + std::to_string(c.w) + " H:" + std::to_string(c.h) + ")"));
        EXPECT_LE(p.window.ClientRect().Width(), MainExecutive::kMaxScreenSide);
        // The posted close ends the loop without a question; the file is left alone.
        EXPECT_FALSE(program->RunPass());
        EXPECT_TRUE(p.window.IsDestroyed());
        EXPECT_EQ(p.window.MessageBoxes().size(), 1u);
        EXPECT_EQ(ReadWholeFile(game_dir.File("gsave00.dat")), std::string("\x7F\x7F\x7F\x7F", 4));
        EXPECT_LT(PeakResidentMiB(), kMemoryBoundMiB);
        program->ShutDown();
    }
}

TEST_F(HostileGameTest, AFrameProgramOfThousandsOfHugeRepeatsPlaysWithinBoundedMemory) {
    // 4,000 rows of "show, repeat the show a million times": a 224 KB entry.
    GameBuilder game("繰り返し", 320, 240);
    OwnPicture square(4, 4, 0);
    for (uint8_t& b : square.bgr) b = 0x80;
    game.AddEntry('b', BuildOwnPictureEntry(square));
    game.AddEntry('f', BuildSlotDefinition({{0}, {0}, {{8, 8, 1, 0}}}));
    FrameProgramSpec program;
    program.rest_picture = 0;
    for (int row = 0; row < 4000; ++row) program.rows.push_back({ShowRecord(0, 16), RepeatRecord(-2, 1000000)});
    const std::string entry = BuildFrameProgram(program);
    ASSERT_GT(entry.size(), 200000u);
    game.AddEntry('p', entry);
    game.AddScript(0, ScriptAssembler().Assemble("slot 0 1 2 0 13 1\nLet $g1 1\nWait 100000\n"));
    game.Write(dir.Path());
    Play(300);
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(app->Executive().GetVariable(1), 1);
    // The slot plays every row, each unrolled as far as the program's share allows.
    const AnimationSlot& slot = *app->Executive().Draw().Slot(0);
    EXPECT_EQ(slot.playing, 1);
    ASSERT_EQ(slot.play.rows.size(), 4000u);
    EXPECT_GT(slot.play.rows[0].size(), 100u);
    EXPECT_GT(slot.play.rows[3999].size(), 100u);
    EXPECT_GT(slot.play.row_index[0], 0);
    EXPECT_LT(peak_mib, kMemoryBoundMiB);
    CloseNormally();
}

TEST_F(HostileGameTest, PicturesBeyondTheSizeLimitAreRefusedBeforeTheirPlanesAreMade) {
    struct Case {
        const char* name;
        std::string entry;
        std::string size;
    };
    // 16384 x 32767 one-bit grey with a transparent grey, interlaced: a few kilobytes of
    // deflated zeros that would make 8 bytes a pixel and the interlace image on top.
    const Case cases[] = {
        {"interlaced PNG", BuildPngPictureEntry(EncodeBlankPng(16384, 32767, 1, 0, true, true)), "16384 x 32767"},
        // One column more than the pixel limit allows.
        {"PNG past the limit", BuildPngPictureEntry(EncodeBlankPng(4097, 4096, 8, 2, false, false)), "4097 x 4096"},
        // Sizes near 2^31 whose products overflow 32 and 64 bits.
        {"own format near 2^31", BuildOwnPictureHeaderEntry(0x7FFFFFFF, 0x7FFFFFFF, 0, 64, std::string(64, '\x11')),
         "2147483647 x 2147483647"},
        {"own format 2^31 x 3", BuildOwnPictureHeaderEntry(0x80000000u, 3, 7, 64, std::string(64, '\x11')),
         "2147483648 x 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir game_dir;
        GameBuilder game("大きな画像", 320, 240);
        game.AddEntry('b', c.entry);
        game.AddEntry('f', BuildSlotDefinition({{0}, {}, {{0, 0, 1, 0}}}));
        game.AddScript(0, ScriptAssembler().Assemble("slot 0 1 1 0 13 1\nLet $g1 1\nWait 100000\n"));
        game.Write(game_dir.Path());
        HeadlessPlatform p;
        ResetPeakResident();
        auto program = MakeGameApp(p.platform, game_dir.Path());
        ASSERT_TRUE(program->StartUp());
        for (int i = 0; i < 300 && program->RunPass(); ++i) p.clock.Advance(16);
        ASSERT_EQ(p.window.MessageBoxes().size(), 1u);
        EXPECT_EQ(p.window.MessageBoxes()[0].caption, Sjis("エラー"));
        EXPECT_EQ(p.window.MessageBoxes()[0].text, Sjis("画像が大きすぎます (") + c.size + ")");
        EXPECT_FALSE(program->Executive().Running());
        EXPECT_LT(PeakResidentMiB(), kMemoryBoundMiB);
        program->ShutDown();
    }
}

TEST_F(HostileGameTest, AScriptOfMillionsOfShortRecordsLoadsWithinBoundedMemory) {
    // Two real lines, then 8 million one-byte records: 40 MB that once made a
    // fixed-size line record each.
    {
        std::string stream = ScriptAssembler().AssembleStream("Let $g1 1\nWait 100000\n");
        const std::string record("\x01\0\0\0X", 5);
        stream.reserve(stream.size() + record.size() * 8000000);
        for (int i = 0; i < 8000000; ++i) stream += record;
        GameBuilder game("長いスクリプト", 320, 240);
        game.AddEntryPacked('a', stream, false);
        game.Write(dir.Path());
    }
    Play(10);
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(app->Executive().GetVariable(1), 1);
    EXPECT_EQ(app->Executive().CurrentScript().LineCount(), 8000002);
    EXPECT_LT(peak_mib, kMemoryBoundMiB);
    CloseNormally();
}

TEST_F(HostileGameTest, SpecialFilesInPlaceOfGameAndSaveFilesAreRefusedWithoutBlocking) {
    // A FIFO would block the open forever and a link to /dev/zero would read without
    // end: the alarm fails the test instead of hanging it.
    alarm(60);
    struct Case {
        const char* name;
        const char* file;
        bool fifo;             // a FIFO, else a link to /dev/zero
        bool starts;           // the game starts (a save file), else a start-up error
    } cases[] = {
        {"global save linked to /dev/zero", "gsave00.dat", false, true},
        {"global save as a FIFO", "gsave00.dat", true, true},
        {"script data as a FIFO", "dSc.dat", true, false},
        {"system file linked to /dev/zero", "dSy.dat", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir game_dir;
        GameBuilder game("特殊ファイル", 320, 240);
        game.AddScript(0, ScriptAssembler().Assemble("Let $g1 1\nWait 100000\n"));
        game.Write(game_dir.Path());
        const std::string path = game_dir.File(c.file);
        std::remove(path.c_str());
        ASSERT_EQ(c.fifo ? mkfifo(path.c_str(), 0600) : symlink("/dev/zero", path.c_str()), 0);
        HeadlessPlatform p;
        ResetPeakResident();
        auto program = MakeGameApp(p.platform, game_dir.Path());
        const bool started = program->StartUp();
        for (int i = 0; i < 5 && started && program->RunPass(); ++i) p.clock.Advance(16);
        EXPECT_LT(PeakResidentMiB(), kMemoryBoundMiB);
        if (c.starts) {
            // The global save cannot be read: the player is told, the game plays with the
            // defaults, and the file is not replaced at close.
            ASSERT_EQ(p.window.MessageBoxes().size(), 1u);
            EXPECT_NE(p.window.MessageBoxes()[0].text.find(Sjis("グローバルセーブデータを読み込めませんでした")),
                      std::string::npos);
            EXPECT_EQ(program->Executive().GetVariable(1), 1);
            p.window.QueueAnswer(MessageBoxAnswer::Yes);
            p.window.Inject({Msg::Close, 0, 0});
            for (int i = 0; i < 10 && program->RunPass(); ++i) {
            }
            EXPECT_TRUE(p.window.IsDestroyed());
            struct stat st;
            ASSERT_EQ(lstat(path.c_str(), &st), 0);
            EXPECT_EQ(c.fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode), true);
        } else {
            ASSERT_EQ(p.window.MessageBoxes().size(), 1u);
            EXPECT_EQ(p.window.MessageBoxes()[0].caption, Sjis("初期起動エラー 1"));
            EXPECT_NE(p.window.MessageBoxes()[0].text.find(Sjis("開けません")), std::string::npos);
        }
        program->ShutDown();
    }
    alarm(0);
}

TEST_F(HostileGameTest, SavesThatCannotBeWrittenAreToldOnceWithTheFolderAndTheOldFilesStay) {
    GameBuilder game("書けない", 320, 240);
    game.AddScript(0, ScriptAssembler().Assemble("WriteGlobalSave\nCallScript 1\nLet $g1 1\nWait 100000\n"));
    game.AddScript(1, ScriptAssembler().Assemble("Let $g2 2\n"));
    game.Write(dir.Path());
    // A first run leaves a global save file.
    {
        HeadlessPlatform first;
        auto program = MakeGameApp(first.platform, dir.Path());
        ASSERT_TRUE(program->StartUp());
        for (int i = 0; i < 10 && program->RunPass(); ++i) first.clock.Advance(16);
        first.window.QueueAnswer(MessageBoxAnswer::Yes);
        first.window.Inject({Msg::Close, 0, 0});
        for (int i = 0; i < 10 && program->RunPass(); ++i) {
        }
        program->ShutDown();
    }
    const std::string before = ReadWholeFile(dir.File("gsave00.dat"));
    ASSERT_FALSE(before.empty());

    // Then the disk is full: no file may grow past 0 bytes.
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit full = old_limit;
    full.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    Play(20);
    // The global save, the save before the call and the one at close all fail; one box
    // says so and where.
    EXPECT_EQ(app->Executive().GetVariable(1), 1);
    h.window.QueueAnswer(MessageBoxAnswer::Yes);
    h.window.Inject({Msg::Close, 0, 0});
    for (int i = 0; i < 10 && app->RunPass(); ++i) {
    }
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_TRUE(h.window.IsDestroyed());
    size_t told = 0;
    for (const MessageBoxRecord& b : h.window.MessageBoxes()) {
        if (b.text.find(Sjis("セーブデータを書き込めませんでした。")) == std::string::npos) continue;
        ++told;
        EXPECT_NE(b.text.find(dir.Path()), std::string::npos) << b.text;
        EXPECT_EQ(b.caption, Sjis("書けない"));
    }
    EXPECT_EQ(told, 1u) << Boxes();
    EXPECT_EQ(ReadWholeFile(dir.File("gsave00.dat")), before);
    app->ShutDown();
}
