// The program itself, run as a separate process on Qt's offscreen platform with the dummy
// audio driver. Message boxes are answered through ORVELLA_TEST_ANSWERS, which makes the
// Qt window print each box to stderr instead of showing it. Built only with the Qt
// program (ORVELLA_PROGRAM names it); skipped otherwise.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/headless/headless_platform.h"
#include "sample_game.h"
#include "sample_music.h"
#include "saves/global_save_format.h"
#include "x_session.h"

extern char** environ;

namespace {

struct ProgramRun {
    int exit_code = -1;  // -1 when it did not exit by itself
    bool timed_out = false;
    std::string err;
    double seconds = 0;
};

#ifdef ORVELLA_PROGRAM
// Starts the program with `args` and the given answers, its data home in `home` and its
// standard error in `err_path`; the process id, or -1.
// With an `audio_file`, the sound goes to that file through SDL's disk driver (16-bit
// stereo at 44100 Hz, written at the pace of real time).
pid_t SpawnProgram(const std::vector<std::string>& args, const std::string& answers, const std::string& home,
                   const std::string& err_path, int close_after_ms = 0,
                   const std::string& audio_file = std::string()) {
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
        static const char* const kReplaced[] = {"QT_QPA_PLATFORM=", "SDL_AUDIODRIVER=",
                                                "ORVELLA_TEST_ANSWERS=", "ORVELLA_TEST_CLOSE_AFTER_MS=", "HOME=",
                                                "XDG_DATA_HOME=", "SDL_DISKAUDIOFILE="};
        bool replaced = false;
        for (const char* r : kReplaced) replaced |= std::strncmp(*e, r, std::strlen(r)) == 0;
        if (!replaced) env_strings.emplace_back(*e);
    }
    env_strings.push_back("QT_QPA_PLATFORM=offscreen");
    env_strings.push_back(audio_file.empty() ? "SDL_AUDIODRIVER=dummy" : "SDL_AUDIODRIVER=disk");
    if (!audio_file.empty()) env_strings.push_back("SDL_DISKAUDIOFILE=" + audio_file);
    env_strings.push_back("ORVELLA_TEST_ANSWERS=" + answers);
    if (close_after_ms > 0) env_strings.push_back("ORVELLA_TEST_CLOSE_AFTER_MS=" + std::to_string(close_after_ms));
    env_strings.push_back("HOME=" + home);
    env_strings.push_back("XDG_DATA_HOME=" + home + "/data");
    std::vector<char*> env;
    for (std::string& s : env_strings) env.push_back(s.data());
    env.push_back(nullptr);
    std::vector<std::string> argv_strings{ORVELLA_PROGRAM};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int out = open("/dev/null", O_WRONLY);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) dup2(out, 1);
        if (err >= 0) dup2(err, 2);
        execve(argv[0], argv.data(), env.data());
        _exit(127);
    }
    return pid;
}
#endif

// Runs the program with `args` and the given answers, its data home in `home`; killed after
// `timeout_s` seconds; its sound in `audio_file` when one is named. With
// `sigterm_after_ms`, SIGTERM is sent that long after the start.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& answers,
               const std::string& home, int timeout_s = 30, int close_after_ms = 0,
               const std::string& audio_file = std::string(), int sigterm_after_ms = 0) {
    ProgramRun run;
#ifdef ORVELLA_PROGRAM
    const std::string err_path = home + "/stderr.txt";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = SpawnProgram(args, answers, home, err_path, close_after_ms, audio_file);
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return run;
    }
    int status = 0;
    bool signalled = false;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (sigterm_after_ms > 0 && !signalled &&
            std::chrono::steady_clock::now() - start > std::chrono::milliseconds(sigterm_after_ms)) {
            kill(pid, SIGTERM);
            signalled = true;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(timeout_s)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!run.timed_out && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    run.err = ReadWholeFile(err_path);
#else
    (void)args, (void)answers, (void)home, (void)timeout_s, (void)close_after_ms, (void)audio_file,
        (void)sigterm_after_ms;
#endif
    return run;
}

// The sanitizer build runs the program several times slower: tests whose windows are
// measured in real milliseconds (a kill while saving, a fade heard in the output) are
// left to the normal build there.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVELLA_SLOW_SANITIZED_PROGRAM 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ORVELLA_SLOW_SANITIZED_PROGRAM 1
#endif
bool ProgramTimingIsUnreliable() {
#ifdef ORVELLA_SLOW_SANITIZED_PROGRAM
    return true;
#else
    return false;
#endif
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef ORVELLA_PROGRAM
        GTEST_SKIP() << "built without the Qt program";
#endif
    }
};

TEST_F(ProgramTest, MissingGameFolderShowsTheStartUpErrorAndExits) {
    TempDir dir;
    const ProgramRun run = RunProgram({"--game", dir.Path() + "/no-such-game"}, "ok", dir.Path());
    ASSERT_FALSE(run.timed_out) << run.err;
    EXPECT_EQ(run.exit_code, 1) << run.err;
    // The terminal hears of it too, in one line.
    EXPECT_NE(run.err.find("orvella: 初期起動エラー 1: "), std::string::npos) << run.err;
    // One box: the start-up error of phase 1, whose text names what could not be opened.
    EXPECT_EQ(Count(run.err, "[message box]"), 1u) << run.err;
    EXPECT_NE(run.err.find("[message box] 初期起動エラー 1\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("開けません"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("[answer] ok\n"), std::string::npos) << run.err;
}

TEST_F(ProgramTest, WithoutADisplayItSaysSoAndFails) {
#ifdef ORVELLA_PROGRAM
    TempDir dir;
    BuildSampleGame().Write(dir.Path() + "/game");
    ProgramProcess program(ORVELLA_PROGRAM, {"--game", dir.Path() + "/game"},
                           {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "HOME=" + dir.Path()},
                           dir.Path() + "/stderr.txt");
    ASSERT_TRUE(program.Wait(20000));
    const std::string err = ReadWholeFile(dir.Path() + "/stderr.txt");
    EXPECT_EQ(program.ExitCode(), 1) << "signal " << program.Signal() << "\n" << err;
    EXPECT_NE(err.find("orvella: no display was found"), std::string::npos) << err;
    EXPECT_NE(err.find("xvfb-run"), std::string::npos) << err;
    EXPECT_EQ(err.find("Reinstalling"), std::string::npos) << err;
#endif
}

TEST_F(ProgramTest, GameRunsUntilItsQuitInstructionAndThePlayerAgrees) {
    TempDir dir;
    const std::string game = dir.Path() + "/game";
    GameBuilder builder("終了テスト", 320, 240);
    // The first quit question is declined and the game goes on; the second is accepted.
    builder.AddScriptBytes(0, ScriptAssembler().AssembleStream("Wait 500\n"
                                                                "Quit\n"
                                                                "Wait 500\n"
                                                                "Quit\n"
                                                                "Wait 100000\n"));
    builder.Write(game);
    const ProgramRun run = RunProgram({"--game", game}, "no,yes", dir.Path());
    ASSERT_FALSE(run.timed_out) << run.err;
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(Count(run.err, "[message box] 終了テスト\n終了しますか？\n"), 2u) << run.err;
    EXPECT_EQ(Count(run.err, "[message box]"), 2u) << run.err;
    // The box's buttons speak Japanese, as its text does.
    EXPECT_EQ(Count(run.err, "終了しますか？\n[buttons] はい いいえ\n"), 2u) << run.err;
    const size_t no = run.err.find("[answer] no\n");
    const size_t yes = run.err.find("[answer] yes\n");
    EXPECT_NE(no, std::string::npos) << run.err;
    EXPECT_NE(yes, std::string::npos) << run.err;
    EXPECT_LT(no, yes) << run.err;
    // Both waits ran in real time.
    EXPECT_GE(run.seconds, 1.0);
}


TEST_F(ProgramTest, AKillDuringALoopOfSavesLeavesEveryFileWholeOldOrNew) {
    if (ProgramTimingIsUnreliable()) GTEST_SKIP() << "real-time windows under the sanitizer";
#ifdef ORVELLA_PROGRAM
    TempDir dir;
    const std::string game = dir.Path() + "/game";
    constexpr int32_t kVersion = 4, kGlobals = 3;
    GameBuilder builder("保存ループ", 320, 240);
    builder.SetKey("VR", kVersion);
    builder.SetKey("GV", kGlobals);
    // Every pass rewrites the global save file with a new value of global variable 1.
    ScriptAssembler as(100, kGlobals);
    builder.AddScriptBytes(0, as.AssembleStream("loop:\nAdd $G1 $G1 1\nWriteGlobalSave\nGotoLine @loop\n"));
    builder.Write(game);
    const std::string file = game + "/gsave00.dat";
    size_t whole = 0;  // the length of the first file seen; every later one is as long
    std::mt19937 random(12345);
    int written = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int run = 0; run < 16; ++run) {
        const pid_t pid = SpawnProgram({"--game", game}, "", dir.Path(), dir.Path() + "/stderr.txt");
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + random() % 350));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the program ended by itself: " << ReadWholeFile(dir.Path() + "/stderr.txt");
        const std::string bytes = ReadWholeFile(file);
        if (bytes.empty()) {
            EXPECT_EQ(written, 0) << "run " << run << ": a written file became empty";
            continue;
        }
        ++written;
        if (whole == 0) whole = bytes.size();
        // Whole: the fixed length, this version, and a check word that fits its counter.
        ASSERT_EQ(bytes.size(), whole) << "run " << run;
        auto word = [&](size_t at) {
            return int32_t(uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
                           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24);
        };
        EXPECT_EQ(word(0), kVersion) << "run " << run;
        EXPECT_EQ(word(bytes.size() - 209 - 4), GlobalSaveFormat::CheckWord(0, word(4))) << "run " << run;
    }
    EXPECT_GT(written, 0) << "no run got as far as writing";
    RecordProperty("runs_that_wrote", written);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // The next start reads the file without a warning and takes the temporary files away.
    HeadlessPlatform h;
    auto app = MakeGameApp(h.platform, game);
    ASSERT_TRUE(app->StartUp());
    EXPECT_TRUE(h.window.MessageBoxes().empty());
    for (const auto& e : std::filesystem::directory_iterator(game))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
#endif
}

}  // namespace

// The loudness of the disk driver's output between two times, in RMS of the samples;
// -1 when the file does not reach that far.
double Loudness(const std::string& raw, double from_s, double to_s) {
    const size_t from = size_t(from_s * 44100) * 4, to = size_t(to_s * 44100) * 4;
    if (to > raw.size() || from >= to) return -1;
    double sum = 0;
    for (size_t i = from; i + 1 < to; i += 2) {
        const auto v = int16_t(uint16_t(uint8_t(raw[i]) | uint8_t(raw[i + 1]) << 8));
        sum += double(v) * v;
    }
    return std::sqrt(sum / double((to - from) / 2));
}

// The loudest half second of the output from `from_s` on.
double LoudestHalfSecond(const std::string& raw, double from_s) {
    double best = -1;
    for (double t = from_s; Loudness(raw, t, t + 0.5) >= 0; t += 0.25) best = std::max(best, Loudness(raw, t, t + 0.5));
    return best;
}

TEST_F(ProgramTest, TheSampleGameRunsAndClosesOnACloseMessage) {
    TempDir dir;
    const std::string game = dir.Path() + "/sample";
    BuildSampleGame().Write(game);
    // Closed after 4 s as by the close box; the quit question is answered Yes. The sound
    // goes to a file: the title is silent, then the meadow theme plays.
    const std::string audio = dir.Path() + "/sound.raw";
    const ProgramRun run = RunProgram({"--game", game}, "yes", dir.Path(), 30, 4000, audio);
    ASSERT_FALSE(run.timed_out) << run.err;
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_GE(run.seconds, 3.5);
    EXPECT_EQ(Count(run.err, "[message box]"), 1u) << run.err;
    EXPECT_NE(run.err.find("終了しますか？"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("[answer] yes\n"), std::string::npos) << run.err;
    const std::string raw = ReadWholeFile(audio);
    EXPECT_EQ(Loudness(raw, 0.0, 0.5), 0.0);
    EXPECT_GT(LoudestHalfSecond(raw, 1.0), 50.0) << "no music in the program's sound output";
}

TEST_F(ProgramTest, MusicFadedOutIsSilentInTheProgramsSoundOutput) {
    if (ProgramTimingIsUnreliable()) GTEST_SKIP() << "real-time windows under the sanitizer";
    TempDir dir;
    const std::string game = dir.Path() + "/game";
    GameBuilder builder("音楽テスト", 320, 240);
    builder.AddEntry('u', MeadowThemeEntry());
    builder.AddScriptBytes(0, ScriptAssembler().AssembleStream("CrossFadeStream 0 -1\n"
                                                                "Wait 1500\n"
                                                                "FadeOutStream 1000\n"
                                                                "Wait 100000\n"));
    builder.Write(game);
    const std::string audio = dir.Path() + "/sound.raw";
    const ProgramRun run = RunProgram({"--game", game}, "yes", dir.Path(), 30, 6000, audio);
    ASSERT_FALSE(run.timed_out) << run.err;
    const std::string raw = ReadWholeFile(audio);
    EXPECT_GT(LoudestHalfSecond(raw, 0.0), 50.0) << "the music did not play";
    // The fade ends about 2.5 s after the script starts; the last second is silent.
    EXPECT_EQ(Loudness(raw, 4.6, 5.6), 0.0) << "the music did not fade out to silence";
}

TEST_F(ProgramTest, SigtermClosesTheWindowWithoutTheQuestionAndWritesTheGlobalSave) {
    TempDir dir;
    const std::string game = dir.Path() + "/game";
    GameBuilder builder("シグナル", 320, 240);
    builder.AddScriptBytes(0, ScriptAssembler().AssembleStream("Let $G1 7\nWait 100000\n"));
    builder.Write(game);
    // The answer would be given to a quit question; none may be asked.
    const ProgramRun run = RunProgram({"--game", game}, "no", dir.Path(), 20, 0, std::string(), 1500);
    ASSERT_FALSE(run.timed_out) << run.err;
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_LT(run.seconds, 10.0);
    EXPECT_EQ(Count(run.err, "[message box]"), 0u) << run.err;
    const std::string global_save = ReadWholeFile(game + "/gsave00.dat");
    EXPECT_FALSE(global_save.empty());
}
