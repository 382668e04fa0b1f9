// The music-stream instructions through assembled scripts: cross-fades and fade-outs
// stepped against timer ticks, a stream turned back while it fades out, play once and the
// hand-over to the queued stream, the music switch, music ducked under a voice and ramped
// back, and the sound block of a save with the streams restarted from it.
#include <gtest/gtest.h>

#include "executive/executive_fixture.h"
#include "gamedata/audio_builder.h"
#include "gamedata/game_builder.h"
#include "gamedata/temp_dir.h"
#include "platform/headless/headless_audio.h"

namespace {

constexpr int32_t kRate = 22050;

std::string Tone(double seconds, double hz) {
    return AudioBuilder::OggVorbisFile(AudioBuilder::Sine(int32_t(seconds * kRate), 2, kRate, hz, 8000), 2, kRate);
}

class StreamInstructionTest : public ExecutiveTest {
protected:
    StreamInstructionTest() {
        GameBuilder game;
        game.AddEntry('u', AudioBuilder::MusicEntry(Tone(2.0, 300)));                       // 0: loops whole
        game.AddEntry('u', AudioBuilder::MusicEntry(Tone(2.0, 450), 11025, 33075, 0));       // 1: loop points
        game.AddEntry('u', AudioBuilder::MusicEntry(Tone(0.6, 600), 0, 0, 0, false));        // 2: a jingle
        game.AddEntry('j', AudioBuilder::WaveFile(std::vector<int16_t>(2205, 100), 1, kRate));  // voice 0: 0.1 s
        game.Write(dir.Path());
        ex.Archive().OpenArchives(dir.Path());
        ex.sound.SetStreamWorkersThreaded(false);
        ex.sound.InitDirectSound(&mixer);
        ex.sound.CreateStreams(ex.Archive().EntryCount('u'));
        ex.text_win.current_ms_per_char = 30;
    }
    ~StreamInstructionTest() override { ex.sound.StopAll(); }

    void RunTo(int32_t mark) { ASSERT_TRUE(RunUntilVariable(as.Game(1), mark, 50)); }
    // One timer tick as the window delivers it, then the workers' refills.
    void TimerTick() {
        ex.StreamFadeTick();
        ex.sound.ServeStreamWorkers();
    }
    // The volume the stream's buffer plays at; 1 when it has no buffer (closed).
    int32_t Volume(int32_t n) {
        const SoundStream* s = ex.sound.Stream(n);
        return s->buffer ? s->buffer->Volume() : 1;
    }
    int32_t Flags(int32_t n) {
        int32_t p = 0, a = 0;
        ex.sound.StreamFlags(n, p, a);
        return p * 10 + a;
    }
    bool Playing(int32_t n) {
        const SoundStream* s = ex.sound.Stream(n);
        return s->buffer && (s->buffer->Status() & AudioStatus::kPlaying);
    }

    TempDir dir;
    HeadlessAudio mixer;
};

TEST_F(StreamInstructionTest, CrossFadeStepsBothStreamsOnEveryTick) {
    // Music volume -2000 (the default): A' + 10000 = 8000, so T = 2500 steps by 320 per tick.
    Start("op:131 0 -1\nLet $g1 1\nop:131 1 2500\nLet $g1 2\n");
    RunTo(1);
    EXPECT_EQ(ex.sound.current_stream, 0);
    EXPECT_EQ(Volume(0), -2000);  // T = -1: at the music volume at once
    EXPECT_TRUE(Playing(0));
    RunTo(2);
    EXPECT_EQ(ex.sound.current_stream, 1);
    EXPECT_EQ(Flags(0), 10);  // fading out
    EXPECT_EQ(Flags(1), 11);
    for (int k = 1; k <= 25; ++k) {
        TimerTick();
        EXPECT_EQ(Volume(1), -10000 + 320 * k) << k;
        if (k < 25) {
            EXPECT_EQ(Volume(0), -2000 - 320 * k) << k;
        }
    }
    // On the 25th tick the old stream reached -10000: its worker closed it.
    EXPECT_EQ(Volume(0), 1);
    EXPECT_EQ(Flags(0), 0);
    EXPECT_FALSE(ex.sound.Stream(0)->HasWorker());
    TimerTick();
    EXPECT_EQ(Volume(1), -2000);  // the fade-in ended at the music volume
    EXPECT_EQ(ex.sound.Stream(1)->fade_step, 0.0);
}

TEST_F(StreamInstructionTest, CrossFadeOfZeroMsHappensOnTheFirstTick) {
    Start("op:131 0 -1\nop:131 1 0\nLet $g1 1\n");
    RunTo(1);
    EXPECT_EQ(Volume(1), -10000);
    TimerTick();
    EXPECT_EQ(Volume(1), -2000);
    EXPECT_EQ(Volume(0), 1);
}

TEST_F(StreamInstructionTest, FadeOutCountsWholeSeconds) {
    struct Case {
        int32_t t;
        int last_tick;  // the tick on which the stream stops (0: at once)
    };
    // 2500 ms: 20 steps of 400, one every 125 ms, so the 25th tick reaches -10000;
    // below a second the stream ends on the next tick; 0 stops it at once.
    const Case cases[] = {{2500, 25}, {3000, 30}, {500, 1}, {0, 0}};
    for (const Case& c : cases) {
        ex.SetVariable(as.Game(1), 0);
        Start("op:131 0 -1\nop:132 " + std::to_string(c.t) + "\nLet $g1 1\n");
        RunTo(1);
        EXPECT_EQ(ex.sound.current_stream, -1);
        ex.sound.ServeStreamWorkers();
        int stopped_at = Volume(0) == 1 ? 0 : -1;
        for (int k = 1; k <= 40 && stopped_at < 0; ++k) {
            TimerTick();
            if (Volume(0) == 1) {
                stopped_at = k;
            } else if (c.t == 2500) {
                EXPECT_EQ(Volume(0), -2000 - 400 * (100 * k / 125)) << k;
            }
        }
        EXPECT_EQ(stopped_at, c.last_tick) << c.t;
    }
}

TEST_F(StreamInstructionTest, AStreamStillFadingOutComesBackWithoutReopening) {
    Start("op:131 0 -1\nop:131 1 2000\nLet $g1 1\nop:131 0 1000\nLet $g1 2\n");
    RunTo(1);
    for (int k = 0; k < 3; ++k) TimerTick();
    const AudioBuffer* before = ex.sound.Stream(0)->buffer.get();
    RunTo(2);
    EXPECT_EQ(ex.sound.current_stream, 0);
    EXPECT_EQ(ex.sound.Stream(0)->buffer.get(), before);
    EXPECT_EQ(Flags(0), 11);
    EXPECT_EQ(Volume(0), -2000);
    EXPECT_EQ(Flags(1), 10);  // now stream 1 fades out
}

TEST_F(StreamInstructionTest, PlayOnceHandsOverToTheQueuedStreamAfterItsTail) {
    Start("op:131 0 -1\nop:138 2\nLet $g1 1\nop:131 1 1000\nLet $g1 2\n");
    RunTo(1);
    EXPECT_EQ(ex.sound.current_stream, 2);
    EXPECT_EQ(ex.sound.play_once_pending, 1);
    EXPECT_EQ(Flags(0), 0);  // stopped at once by the play-once instruction
    ex.sound.ServeStreamWorkers();
    EXPECT_EQ(Volume(0), 1);
    RunTo(2);
    EXPECT_EQ(ex.sound.queued_stream, 1);  // prepared, not played
    EXPECT_FALSE(Playing(1));
    // The jingle (0.6 s) plays out; 100 ms of output per tick, the executive polls.
    int handed_over = -1;
    for (int k = 0; k < 30 && handed_over < 0; ++k) {
        mixer.Pull(4410);
        TimerTick();
        Pass();
        if (ex.sound.current_stream == 1) handed_over = k;
    }
    ASSERT_GE(handed_over, 5);
    EXPECT_LE(handed_over, 8);
    EXPECT_EQ(ex.sound.play_once_pending, 0);
    EXPECT_EQ(ex.sound.queued_stream, -1);
    EXPECT_TRUE(Playing(1));
    EXPECT_EQ(Volume(1), -2000);
    ex.sound.ServeStreamWorkers();
    EXPECT_EQ(Volume(2), 1);  // the finished jingle is closed
    // The queued stream starts from its beginning: its first tenth of a second is loud.
    std::vector<int16_t> out = mixer.Pull(2205);
    int peak = 0;
    for (int16_t v : out) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 500);
}

TEST_F(StreamInstructionTest, MusicSwitchStopsAndRestartsTheCurrentStream) {
    Start("op:131 1 -1\nLet $g1 1\nop:131 2 500\nop:138 0\nLet $g1 2\n");
    RunTo(1);
    ex.SetBgmEnabled(0);
    ex.sound.ServeStreamWorkers();
    EXPECT_EQ(Volume(1), 1);
    EXPECT_EQ(ex.sound.current_stream, 1);  // kept for when music comes back
    RunTo(2);  // with music off the cross-fade only remembers, the play-once does nothing
    EXPECT_EQ(ex.sound.current_stream, 2);
    EXPECT_EQ(ex.sound.play_once_pending, 0);
    EXPECT_EQ(Volume(2), 1);
    ex.SetBgmEnabled(7);  // neither on nor off
    EXPECT_EQ(ex.sound.bgm_on, 0);
    ex.SetBgmEnabled(1);
    EXPECT_TRUE(Playing(2));
    EXPECT_EQ(Volume(2), -2000);
}

TEST_F(StreamInstructionTest, MusicOffDuringAHandOverDoesNotStartTheQueuedStream) {
    Start("op:138 2\nop:131 1 1000\nLet $g1 1\n");
    RunTo(1);
    ex.SetBgmEnabled(0);
    for (int k = 0; k < 12; ++k) {
        mixer.Pull(4410);
        TimerTick();
        Pass();
    }
    EXPECT_FALSE(Playing(1));
    EXPECT_FALSE(Playing(2));
    // The music that was to follow plays when music comes back.
    EXPECT_EQ(ex.sound.current_stream, 1);
    ex.SetBgmEnabled(1);
    EXPECT_TRUE(Playing(1));
}

TEST_F(StreamInstructionTest, VoiceWaitHoldsTheScriptUntilTheVoiceEndsWithoutLoweringTheMusic) {
    Start("op:131 0 -1\nLet $g1 1\nop:109 0\nLet $g1 2\nop:43 0 0\nLet $g1 3\n");
    RunTo(1);
    Passes(5);
    EXPECT_EQ(G(1), 1);  // held by the voice
    EXPECT_TRUE(ex.VoicePlaying());
    EXPECT_EQ(Volume(0), -2000);  // the music stays where it was
    mixer.Pull(4500);             // the voice ends
    RunTo(2);
    EXPECT_FALSE(ex.VoicePlaying());
    // The next plain voice lowers the music again.
    RunTo(3);
    EXPECT_EQ(Volume(0), -2800);
}

TEST_F(StreamInstructionTest, RightClickEndsTheWaitedVoice) {
    Start("op:109 0\nLet $g1 1\n");
    Passes(5);
    EXPECT_EQ(G(1), 0);
    ex.OnRightClick();
    EXPECT_FALSE(ex.VoicePlaying());
    RunTo(1);
    // Voice off: nothing plays and nothing holds the script.
    ex.SetVoiceEnabled(0);
    Start("op:109 0\nLet $g1 2\n");
    RunTo(2);
    EXPECT_EQ(ex.sound.voice_skipped, 1);
}

TEST_F(StreamInstructionTest, MusicIsDuckedUnderAVoiceAndRampsBackOverASecond) {
    Start("op:131 0 -1\nLet $g1 1\nop:43 0 0\nLet $g1 2\n");
    RunTo(2);
    EXPECT_EQ(Volume(0), -2800);  // the ducked volume of -2000
    mixer.Pull(4500);             // the voice ends (0.1 s at 22050 Hz)
    Pass();
    EXPECT_FALSE(ex.VoicePlaying());
    for (int k = 1; k <= 10; ++k) {
        TimerTick();
        EXPECT_EQ(Volume(0), -2800 + 80 * k) << k;
    }
    // A ramp to the volume it already has changes nothing.
    ex.sound.RampStreamVolume(-2000);
    EXPECT_EQ(ex.sound.Stream(0)->fade_step, 0.0);
    TimerTick();
    EXPECT_EQ(Volume(0), -2000);
}

TEST_F(StreamInstructionTest, WaitPumpingFadesReturnsAndTheScriptGoesOn) {
    Start("op:131 0 -1\nop:148\nLet $g1 1\n");
    RunTo(1);
    EXPECT_TRUE(Playing(0));
}

TEST_F(StreamInstructionTest, SaveDuringAPlayOnceTrackRestoresTheMusicToFollow) {
    Start("op:131 0 -1\nop:138 2\nop:131 1 1000\nLet $g1 1\nLet $g1 2\n");
    RunTo(1);
    ex.sound.SaveState();
    // Rows 1-4, then (playing, active) per stream: 0 stopped, 1 queued, 2 the jingle.
    const auto* w = reinterpret_cast<const int32_t*>(ex.sound.StateData());
    ASSERT_EQ(ex.sound.StateSize(), (4 + 2 * 3 + 1) * 4);
    EXPECT_EQ(w[4], 0);
    EXPECT_EQ(w[5], 0);
    EXPECT_EQ(w[6], 1);
    EXPECT_EQ(w[7], 1);
    EXPECT_EQ(w[8], 0);
    EXPECT_EQ(w[9], 0);
    EXPECT_EQ(w[10], 1);  // the current stream is the queued one

    ex.ComposeSaveImage();
    RunTo(2);
    ex.RestoreFromSaveImage();
    ex.sound.ServeStreamWorkers();
    EXPECT_EQ(ex.sound.current_stream, 1);
    EXPECT_EQ(ex.sound.play_once_pending, 0);
    EXPECT_TRUE(Playing(1));
    EXPECT_FALSE(Playing(2));
    EXPECT_EQ(Volume(1), -2000);
    EXPECT_EQ(Flags(0), 0);
    EXPECT_EQ(Flags(2), 0);
    // A short block keeps what it lacks.
    Sound fresh;
    fresh.CreateStreams(3);
    fresh.SetStateBlock(ex.sound.StateData(), 6 * 4);
    fresh.LoadState();
    EXPECT_EQ(fresh.current_stream, -1);
    int32_t p = 0, a = 0;
    fresh.StreamFlags(1, p, a);
    EXPECT_EQ(p, 0);
}

}  // namespace
