// Music streams through the sound manager with the pulled mixer: plain and loop streams
// against a reference decode of the same track across many refills, the sizes that the
// loop header gives, a play-once track's whole tail and then silence, entries that do not
// open, and one run of the real worker threads under the real clock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "gamedata/audio_builder.h"
#include "platform/headless/headless_audio.h"
#include "sound/sound.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr size_t kTickFrames = kRate / 10;  // 100 ms of output

// A stereo track whose left and right differ, so that a frame out of step shows.
std::string Track(double seconds, double hz) {
    const int32_t frames = int32_t(seconds * kRate);
    std::vector<int16_t> s(size_t(frames) * 2);
    for (int32_t i = 0; i < frames; ++i) {
        s[size_t(i) * 2] = int16_t(9000 * std::sin(2 * M_PI * hz * i / kRate));
        s[size_t(i) * 2 + 1] = int16_t(6000 * std::sin(2 * M_PI * hz * 1.5 * i / kRate));
    }
    return AudioBuilder::OggVorbisFile(s, 2, kRate);
}

class StreamTest : public ::testing::Test {
protected:
    StreamTest() {
        sound.SetStreamWorkersThreaded(false);
        sound.InitDirectSound(&mixer);
        sound.CreateStreams(2);
        sound.bgm_volume = 0;
    }
    ~StreamTest() override { sound.StopAll(); }

    // Opens entry bytes in stream n and plays it at full volume.
    bool Play(int32_t n, const std::string& entry, int32_t play_once = PlayOnce::kNormal) {
        SoundStream* s = sound.Stream(n);
        sound.EndStreamWorker(n);
        s->Data().AssignBytes(entry.data(), int32_t(entry.size()));
        std::lock_guard<std::mutex> lock(s->Lock());
        s->volume = 0;
        s->playing = s->active = 1;
        s->play_once = play_once;
        if (!sound.OpenStream(*s)) return false;
        Sound::StartStreamPlaying(*s);
        // The manager stops a finished play-once track at its next poll.
        if (play_once) sound.play_once_pending = 1, sound.current_stream = n;
        return true;
    }
    // `ticks` timer ticks: 100 ms of output pulled, then the fade step and the workers.
    std::vector<int16_t> Run(int ticks) {
        std::vector<int16_t> out;
        for (int i = 0; i < ticks; ++i) {
            std::vector<int16_t> part = mixer.Pull(kTickFrames);
            out.insert(out.end(), part.begin(), part.end());
            sound.StepStreamFades();
            sound.ServeStreamWorkers();
            sound.Poll();
        }
        return out;
    }

    HeadlessAudio mixer;
    Sound sound;
};

// The first sample index where `out` and the expected sequence differ, or -1.
template <class Expected>
int64_t FirstMismatch(const std::vector<int16_t>& out, size_t from, size_t to, Expected expected) {
    for (size_t i = from; i < to; ++i)
        if (out[i] != expected(i)) return int64_t(i);
    return -1;
}

TEST_F(StreamTest, PlainStreamPlaysTheTrackAndLoopsItWithoutGapOrRepeat) {
    const std::string ogg = Track(4.3, 330);
    const std::vector<int16_t> ref = AudioBuilder::DecodeOgg(ogg);
    ASSERT_TRUE(Play(0, AudioBuilder::MusicEntry(ogg)));
    const SoundStream& s = *sound.Stream(0);
    EXPECT_EQ(s.loop_mode, 0);
    EXPECT_EQ(s.chunk, kRate * 4);         // one second
    EXPECT_EQ(s.BufferSize(), uint32_t(kRate * 4 * 3));
    EXPECT_EQ(s.ring.Size(), kRate * 4 * 3 + 4096);
    // Ten seconds: several refills and two passes through the end of the track.
    const std::vector<int16_t> out = Run(100);
    EXPECT_EQ(FirstMismatch(out, 0, out.size(), [&](size_t i) { return ref[i % ref.size()]; }), -1);
}

TEST_F(StreamTest, LoopStreamSplicesFromTheLoopEndToTheLoopStart) {
    const std::string ogg = Track(3.0, 440);
    const std::vector<int16_t> ref = AudioBuilder::DecodeOgg(ogg);
    const size_t start = 44100, end = 110250;  // frames 1.0 s and 2.5 s
    // A loop buffer length below the rate gives a buffer of one second; plain Ogg data.
    ASSERT_TRUE(Play(0, AudioBuilder::MusicEntry(ogg, int32_t(start), int32_t(end), 1000, false)));
    const SoundStream& s = *sound.Stream(0);
    EXPECT_EQ(s.loop_mode, 1);
    EXPECT_EQ(s.loop_buffer_length, kRate * 4);
    EXPECT_EQ(s.BufferSize(), uint32_t(kRate * 4));
    EXPECT_EQ(s.loop_start, int32_t(start * 4));
    EXPECT_EQ(s.loop_end, int32_t(end * 4));
    // Eight seconds with a half of 0.5 s: many splices at every phase of a half.
    const std::vector<int16_t> out = Run(80);
    const size_t a = start * 2, b = end * 2;
    EXPECT_EQ(FirstMismatch(out, 0, out.size(),
                            [&](size_t i) { return i < b ? ref[i] : ref[a + (i - b) % (b - a)]; }),
              -1);
}

TEST_F(StreamTest, LoopPointsOutsideTheTrackLoopTheWholeTrack) {
    const std::string ogg = Track(1.5, 500);
    const int32_t frames = int32_t(AudioBuilder::DecodeOgg(ogg).size() / 2);
    struct Case {
        int32_t start, end;
        int32_t want_start, want_end;
    };
    const Case cases[] = {
        {1000, 0, 0, frames},            // a loop end of 0
        {30000, 20000, 0, frames},       // an end before the start
        {20000, 999999, 20000, frames},  // an end past the track is clamped
        {-5, 30000, 0, 30000},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Play(1, AudioBuilder::MusicEntry(ogg, c.start, c.end, 0)));
        const SoundStream& s = *sound.Stream(1);
        EXPECT_EQ(s.loop_start, c.want_start * 4) << c.start << " " << c.end;
        // The announced length may exceed the decoded one by a frame; the loop stays
        // inside what was decoded.
        EXPECT_NEAR(s.loop_end, c.want_end * 4, 4) << c.start << " " << c.end;
    }
}

TEST_F(StreamTest, PlayOnceTrackPlaysItsWholeTailThenSilenceAndFinishes) {
    // 4.2 s: longer than the buffer, so the tail arrives by refills.
    const std::string ogg = Track(4.2, 260);
    const std::vector<int16_t> ref = AudioBuilder::DecodeOgg(ogg);
    ASSERT_TRUE(Play(0, AudioBuilder::MusicEntry(ogg), PlayOnce::kPlayOnce));
    const std::vector<int16_t> out = Run(75);
    ASSERT_GT(out.size(), ref.size());
    EXPECT_EQ(FirstMismatch(out, 0, ref.size(), [&](size_t i) { return ref[i]; }), -1);
    EXPECT_EQ(FirstMismatch(out, ref.size(), out.size(), [](size_t) { return int16_t(0); }), -1);
    std::lock_guard<std::mutex> lock(sound.Stream(0)->Lock());
    EXPECT_EQ(sound.Stream(0)->play_once, PlayOnce::kNormal);  // drained
}

TEST_F(StreamTest, ShortPlayOnceTrackDrainsFromTheFirstFill) {
    const std::string ogg = Track(0.8, 700);
    const std::vector<int16_t> ref = AudioBuilder::DecodeOgg(ogg);
    ASSERT_TRUE(Play(0, AudioBuilder::MusicEntry(ogg), PlayOnce::kPlayOnce));
    EXPECT_EQ(sound.Stream(0)->play_once, PlayOnce::kDraining);
    const std::vector<int16_t> out = Run(30);
    EXPECT_EQ(FirstMismatch(out, 0, ref.size(), [&](size_t i) { return ref[i]; }), -1);
    EXPECT_EQ(FirstMismatch(out, ref.size(), out.size(), [](size_t) { return int16_t(0); }), -1);
    EXPECT_EQ(sound.Stream(0)->play_once, PlayOnce::kNormal);
}

TEST_F(StreamTest, EntriesThatDoNotOpenLeaveTheStreamIdle) {
    const std::string ogg = Track(0.5, 300);
    std::string garbled = AudioBuilder::MusicEntry(ogg);
    for (size_t i = 12; i < garbled.size(); i += 3) garbled[i] = char(garbled[i] ^ 0x33);
    const std::string cases[] = {"", std::string(8, '\0'), std::string(12, '\0'), AudioBuilder::MusicEntry(ogg).substr(0, 200),
                                 garbled, std::string(12, '\0') + "Quvo" + std::string(4000, 'x')};
    for (const std::string& c : cases) {
        EXPECT_FALSE(Play(0, c)) << c.size();
        const SoundStream& s = *sound.Stream(0);
        EXPECT_EQ(s.playing, 0);
        EXPECT_FALSE(s.buffer);
        EXPECT_EQ(s.data.Data(), nullptr);  // the entry is not kept
        for (int16_t v : Run(2)) ASSERT_EQ(v, 0);
    }
}

TEST(StreamWithoutDevice, EveryOperationToleratesAStreamWithNoBuffer) {
    Sound sound;
    sound.SetStreamWorkersThreaded(false);
    sound.InitDirectSound(nullptr);
    sound.CreateStreams(1);
    SoundStream* s = sound.Stream(0);
    const std::string entry = AudioBuilder::MusicEntry(Track(0.5, 300));
    s->Data().AssignBytes(entry.data(), int32_t(entry.size()));
    {
        std::lock_guard<std::mutex> lock(s->Lock());
        s->playing = s->active = 1;
        ASSERT_EQ(sound.OpenStream(*s), 1);
        Sound::StartStreamPlaying(*s);
    }
    EXPECT_FALSE(s->buffer);
    sound.SetStreamVolume(-500);
    sound.RampStreamVolume(-3000);
    for (int i = 0; i < 12; ++i) {
        sound.StepStreamFades();
        sound.ServeStreamWorkers();
    }
    EXPECT_DOUBLE_EQ(s->volume, -2000);  // the ramp ended at the music volume
    sound.SaveState();
    sound.StopAll();
    EXPECT_EQ(s->playing, 0);
}

// The real workers under the real clock: refills happen on their own threads while the
// main thread pulls the mixer and steps the fades, as the program does; the sound equals
// the reference decode. Bounded to about two seconds.
TEST(StreamThreads, RealWorkersRefillInTimeAndEndOnStop) {
    HeadlessAudio mixer;
    Sound sound;
    sound.InitDirectSound(&mixer);
    sound.CreateStreams(2);
    sound.bgm_volume = 0;
    const std::string ogg = Track(1.3, 300);
    const std::vector<int16_t> ref = AudioBuilder::DecodeOgg(ogg);
    for (int32_t n = 0; n < 2; ++n) {
        SoundStream* s = sound.Stream(n);
        const std::string entry = AudioBuilder::MusicEntry(ogg);
        s->Data().AssignBytes(entry.data(), int32_t(entry.size()));
        std::lock_guard<std::mutex> lock(s->Lock());
        // Stream 1 fades out and its worker closes it while stream 0 plays on.
        s->volume = n == 0 ? 0 : -10000;
        s->playing = 1;
        s->active = n == 0 ? 1 : 0;
        s->fade_step = n == 0 ? 0 : 25;
        s->fade_interval = 100;
        ASSERT_EQ(sound.OpenStream(*s), 1);
        Sound::StartStreamPlaying(*s);
    }
    std::vector<int16_t> out;
    const auto begin = std::chrono::steady_clock::now();
    for (int tick = 0; tick < 20; ++tick) {
        std::vector<int16_t> part = mixer.Pull(kTickFrames);
        out.insert(out.end(), part.begin(), part.end());
        sound.SetStreamVolume(0);  // the main thread takes the locks meanwhile
        sound.StepStreamFades();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
    EXPECT_EQ(FirstMismatch(out, 0, out.size(), [&](size_t i) { return ref[i % ref.size()]; }), -1);
    int32_t playing = 1, active = 1;
    sound.StreamFlags(1, playing, active);
    EXPECT_EQ(playing, 0);  // faded out
    sound.StopAll();
    for (int32_t n = 0; n < 2; ++n) {
        EXPECT_FALSE(sound.Stream(n)->HasWorker());
        EXPECT_FALSE(sound.Stream(n)->buffer);  // closed by its worker before it ended
    }
}

}  // namespace
