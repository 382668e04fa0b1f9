// Faults a first player met in the real program, each played again on an Xvfb server of
// its own: bad script data, start-up errors, the sound device.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "gamedata/game_builder.h"
#include "gamedata/script_assembler.h"
#include "sample_game.h"
#include "x_session.h"
#include "x_test_support.h"

namespace {

// Deterministic noise bytes.
std::string Noise(size_t n, uint32_t seed) {
    std::string out(n, '\0');
    for (char& c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    return out;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The share of one core the program used over `ms` milliseconds.
double CpuShare(const ProgramProcess& p, int ms) {
    const double before = p.CpuMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return (p.CpuMs() - before) / ms;
}

}  // namespace

TEST_F(XGameTest, NoiseInPlaceOfTheScriptDataIsAStartUpErrorAndTheProgramEnds) {
    BuildSampleGame().Write(Game());
    // The index stays valid; the script data file holds noise of the same size.
    const std::string path = Game() + "/dSc.dat";
    const size_t size = ReadWholeFile(path).size();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << Noise(size, 7);
    ASSERT_TRUE(Start({"ORVELLA_TEST_ANSWERS=ok"}, 1280, 720, false));
    ASSERT_TRUE(program_->Wait(10000)) << "still running, " << CpuShare(*program_, 1000) * 100 << " % of a core\n"
                                       << Err();
    EXPECT_EQ(program_->ExitCode(), 1) << Err();
    EXPECT_EQ(Count(Err(), "[message box]"), 1u) << Err();
    EXPECT_NE(Err().find("orvella: 初期起動エラー 1: スクリプト 0 のデータが壊れていて読めません"), std::string::npos)
        << Err();
}

TEST_F(XGameTest, AnUnreadableScriptCalledLaterStopsTheExecutiveAndTheLoopRests) {
    GameBuilder game("壊れたスクリプト", 640, 480);
    game.AddScript(0, ScriptAssembler().Assemble("FillScreen 1\nWait 300\nCallScript 1\nWait 100000\n"));
    game.AddScriptBytes(1, Noise(3000, 11));
    game.Write(Game());
    ASSERT_TRUE(Start({"ORVELLA_TEST_ANSWERS=ok"}, 640, 480));
    // The script error's box, and the program goes on with the executive stopped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Err().find("[answer]") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(Err().find("[message box] エラー\nスクリプト 1 のデータが壊れていて読めません\n"), std::string::npos)
        << Err();
    EXPECT_FALSE(program_->Wait(500)) << Err();
    // The window still answers (it is shown and painted) and the loop does not spin.
    EXPECT_LT(CpuShare(*program_, 2000), 0.3);
    const Surface shot = win_->Shot("stopped-executive");
    ASSERT_EQ(shot.Width(), 640);
    EXPECT_NE(shot.PixelAt(320, 240), 0xFFFFFFu);
}

TEST_F(XGameTest, WithoutASoundDeviceTheGamePlaysAndSaysOnceThatSoundIsOff) {
    BuildSampleGame().Write(Game());
    // ALSA with a device that does not exist.
    ASSERT_TRUE(Start({"SDL_AUDIODRIVER=alsa", "AUDIODEV=orvella-no-such-device"}));
    ASSERT_TRUE(WaitForPage(8000)) << Err();
    EXPECT_EQ(Count(Err(), "orvella: sound is off: "), 1u) << Err();
    EXPECT_EQ(Err().find("ALSA lib"), std::string::npos) << Err();
}
