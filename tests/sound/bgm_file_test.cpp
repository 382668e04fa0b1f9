// Music files through assembled scripts: the muted start and the unmute on the first poll
// past half a millisecond, the loop by rewinding, the same file asked for again, files
// that do not render, the media layer that cannot be made, the fade-out stepped by the
// tick, the music switch and the save block's music-file rows. The graphs decode on the
// test's thread and the test pulls the mixer by hand, so the clock moves exactly as far
// as the test says.
#include <gtest/gtest.h>

#include "executive/executive_fixture.h"
#include "gamedata/audio_builder.h"
#include "gamedata/game_builder.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_audio.h"
#include "platform/headless/headless_media.h"
#include "platform/media/ffmpeg_media_graph.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kFrames = 4410;  // each file is 0.1 s

class BgmFileTest : public ExecutiveTest {
protected:
    BgmFileTest()
        : tone(AudioBuilder::Sine(kFrames, 2, kRate, 441, 9000)), ffmpeg(&mixer, false), media(&ffmpeg) {
        GameBuilder game;
        game.AddEntry('h', "MUSIC\\Tone.WAV");  // 0: found case-insensitively
        game.AddEntry('h', "other.ogg");        // 1
        game.AddEntry('h', "missing.wav");      // 2
        game.AddEntry('h', "../outside.wav");   // 3: leaves the folder
        game.Write(dir.Path() + "/game");
        dir.Write("game/music/tone.wav", AudioBuilder::WaveFile(tone, 2, kRate));
        dir.Write("game/other.ogg", AudioBuilder::OggVorbisFile(AudioBuilder::Sine(kFrames, 2, kRate, 300, 9000), 2, kRate));
        dir.Write("outside.wav", AudioBuilder::WaveFile(tone, 2, kRate));
        ex.Archive().OpenArchives(dir.Path() + "/game");
        ex.sound.InitDirectSound(&mixer);
        ex.InitMusicFiles();
        ex.sound.SetMediaSystem(&media, [this] { ++reports; });
    }
    ~BgmFileTest() override { ex.sound.StopAll(); }

    void RunTo(int32_t mark) { ASSERT_TRUE(RunUntilVariable(as.Game(1), mark, 50)); }
    const MediaGraph* Graph() { return ex.sound.BgmFile().graph.get(); }
    int32_t Volume() { return Graph() ? Graph()->Volume() : 1; }
    bool Running() { return ex.sound.BgmGraphRunning(); }
    // `frames` of output heard, then one pass of the loop.
    std::vector<int16_t> Hear(size_t frames) {
        auto out = mixer.Pull(frames);
        Pass();
        return out;
    }

    TempDir dir;
    HeadlessAudio mixer;
    std::vector<int16_t> tone;
    FfmpegMediaSystem ffmpeg;
    HeadlessMediaSystem media;
    int reports = 0;
};

TEST_F(BgmFileTest, StartsMutedUnmutesPastHalfAMillisecondAndLoopsByRewinding) {
    Start("op:44 0\nLet $g1 1\n");
    RunTo(1);
    ASSERT_TRUE(Running());
    EXPECT_EQ(ex.sound.bgm_file_running, 1);
    EXPECT_EQ(ex.sound.bgm_file_index, 0);
    EXPECT_EQ(Volume(), -10000);
    Hear(22);  // 22 frames: 4988 x 100 ns, not yet past 5000
    EXPECT_EQ(Volume(), -10000);
    Hear(1);
    EXPECT_EQ(Volume(), -2000);  // the music volume
    // To the end: the next poll rewinds, mutes and runs it again from its start.
    Hear(kFrames - 23);
    EXPECT_EQ(Volume(), -10000);
    EXPECT_TRUE(Running());
    ex.sound.SetBgmVolume(0);
    const auto again = Hear(23);
    EXPECT_EQ(Volume(), 0);
    const auto heard = Hear(1000);
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), tone.begin() + 46));
    EXPECT_EQ(reports, 0);
}

TEST_F(BgmFileTest, SameFileAgainDoesNothingAndFilesThatDoNotRenderPlayNothing) {
    Start("op:44 0\nLet $g1 1\nop:44 0\nLet $g1 2\nop:44 1\nLet $g1 3\nop:44 2\nLet $g1 4\nop:44 3\nLet $g1 5\n");
    RunTo(1);
    EXPECT_EQ(media.CreateCalls(), 1);
    Hear(100);
    int64_t current = 0, stop = 0;
    ex.sound.GetBgmPositions(current, stop);
    RunTo(2);
    EXPECT_EQ(media.CreateCalls(), 1);  // not replaced, not restarted
    int64_t later = 0;
    ex.sound.GetBgmPositions(later, stop);
    EXPECT_EQ(later, current);
    RunTo(3);
    EXPECT_EQ(media.CreateCalls(), 2);  // a new graph for the new file
    EXPECT_TRUE(Running());
    EXPECT_EQ(ex.sound.bgm_file_index, 1);
    for (int32_t mark : {4, 5}) {
        RunTo(mark);
        EXPECT_FALSE(Running()) << mark;
        EXPECT_EQ(ex.sound.bgm_file_index, mark - 2);
    }
    EXPECT_EQ(reports, 0);  // a file that does not render reports nothing
    EXPECT_EQ(media.CreateCalls(), 4);
}

TEST_F(BgmFileTest, MediaLayerFailureIsShownOnceAndTurnsThePlayerOff) {
    media.SetFailCreation(true);
    Start("op:44 0\nLet $g1 1\nop:44 1\nLet $g1 2\n");
    RunTo(2);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(media.CreateCalls(), 1);  // never tried again
    EXPECT_FALSE(Running());
}

TEST_F(BgmFileTest, FailureMessageReachesTheWindow) {
    ex.InitMusicFiles();  // the platform's media layer (none here) and the executive's report
    Start("op:44 0\nLet $g1 1\nop:44 1\nLet $g1 2\n");
    RunTo(2);
    ASSERT_EQ(window.MessageBoxes().size(), 1u);
    EXPECT_EQ(window.MessageBoxes()[0].text, Sjis("DirectShowの初期化に失敗しました"));
}

TEST_F(BgmFileTest, FadeOutStepsEvery25MsAndStopsTheFile) {
    struct Case {
        int32_t volume;
        int steps;
        int32_t last;
    };
    for (const Case c : {Case{0, 50, -4900}, Case{-9950, 2, -10000}}) {
        SCOPED_TRACE(c.volume);
        ex.sound.SetBgmVolume(c.volume);
        Start("op:44 0\nLet $g1 1\nop:73\nLet $g1 2\nop:45\n");
        RunTo(1);
        Hear(100);
        ASSERT_EQ(Volume(), c.volume);
        Pass(16);
        EXPECT_EQ(G(1), 1);  // the script waits for the fade
        EXPECT_EQ(ex.sound.bgm_file_index, -1);
        EXPECT_TRUE(ex.sound.BgmFile().fading);
        for (int k = 1; k < c.steps; ++k) {
            Pass(25);
            EXPECT_EQ(Volume(), std::max(c.volume - 100 * k, -10000)) << k;
        }
        EXPECT_EQ(G(1), 1);
        Pass(25);
        EXPECT_FALSE(Running());
        EXPECT_EQ(Volume(), c.last);
        EXPECT_FALSE(ex.sound.BgmFile().fading);
        RunTo(2);
        Pass();
    }
}

TEST_F(BgmFileTest, VoiceLowersTheMusicFileAndItComesBackAtOnce) {
    Start("op:44 0\nLet $g1 1\n");
    RunTo(1);
    Hear(100);
    ASSERT_EQ(Volume(), -2000);
    // A voice entry of 0.05 s played through the sound manager, as instruction 43 does.
    const std::string voice = AudioBuilder::WaveFile(std::vector<int16_t>(2205, 50), 1, kRate);
    ex.sound.SoundData().AssignBytes(voice.data(), int32_t(voice.size()));
    ASSERT_TRUE(ex.sound.LoadBuffer(SoundSlot::kVoice));
    ex.sound.PlayVoice();
    EXPECT_EQ(Volume(), ex.sound.ducked_volume);
    Hear(2300);  // the voice ends
    EXPECT_EQ(Volume(), -2000);
    ex.sound.SetBgmVolume(-500);  // the music volume reaches the playing file
    EXPECT_EQ(Volume(), -500);
}

TEST_F(BgmFileTest, MusicSwitchStopsAndReplaysTheFile) {
    Start("op:44 1\nLet $g1 1\n");
    RunTo(1);
    ex.SetBgmEnabled(0);
    EXPECT_FALSE(Running());
    EXPECT_EQ(ex.sound.bgm_file_index, 1);
    ex.SetBgmEnabled(1);
    EXPECT_TRUE(Running());
    EXPECT_EQ(Volume(), -10000);  // a new start, muted
}

TEST_F(BgmFileTest, SaveBlockRestoresTheMusicFile) {
    Start("op:44 1\nLet $g1 1\nop:44 0\nLet $g1 2\nop:44 1\nLet $g1 3\n");
    RunTo(1);
    ex.ComposeSaveImage();
    RunTo(2);
    EXPECT_EQ(ex.sound.bgm_file_index, 0);
    ex.RestoreFromSaveImage();
    EXPECT_EQ(ex.sound.bgm_file_index, 1);
    EXPECT_TRUE(Running());
    int64_t current = -1, stop = 0;
    ex.sound.GetBgmPositions(current, stop);
    EXPECT_EQ(current, 0);  // from its start
    // Saved with music off: the index comes back and plays when music is turned on.
    ex.SetBgmEnabled(0);
    ex.ComposeSaveImage();
    ex.sound.StopAndReleaseBgmFile();
    ex.RestoreFromSaveImage();
    EXPECT_FALSE(Running());
    EXPECT_EQ(ex.sound.bgm_file_index, 1);
    ex.SetBgmEnabled(1);
    EXPECT_TRUE(Running());
}

}  // namespace
