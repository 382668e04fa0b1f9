// The music-file graph over libavformat/libavcodec: what renders and what does not, the
// clock that follows the frames the output has taken, the end, seeks and the volume.
// Graphs here decode on the test's thread when asked for their positions, and the test
// pulls the mixer by hand, so every position is exact; one test runs the decoding thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "gamedata/audio_builder.h"
#include "gamedata/temp_dir.h"
#include "platform/headless/headless_audio.h"
#include "platform/media/ffmpeg_media_graph.h"

namespace {

constexpr int32_t kRate = 44100;

class MediaGraphTest : public ::testing::Test {
protected:
    MediaGraphTest() : sine(AudioBuilder::Sine(kRate, 2, kRate, 440, 12000)) {
        dir.Write("tone.wav", AudioBuilder::WaveFile(sine, 2, kRate));
    }
    std::unique_ptr<MediaGraph> Rendered(const std::string& name, bool threaded = false) {
        auto g = MakeFfmpegMediaGraph(&mixer, threaded);
        if (!g->RenderFile(dir.File(name))) return nullptr;
        return g;
    }
    int64_t Current(MediaGraph& g) {
        int64_t current = -1, stop = -1;
        g.GetPositions(&current, &stop);
        return current;
    }
    // Pulls `frames` frames in 1000-frame steps, polling the graph between them as the
    // executive's tick does.
    std::vector<int16_t> Play(MediaGraph& g, size_t frames) {
        std::vector<int16_t> out;
        while (frames > 0) {
            const size_t n = std::min<size_t>(frames, 1000);
            Current(g);
            auto part = mixer.Pull(n);
            out.insert(out.end(), part.begin(), part.end());
            frames -= n;
        }
        return out;
    }
    TempDir dir;
    HeadlessAudio mixer;
    std::vector<int16_t> sine;
};

TEST_F(MediaGraphTest, OnlyFilesWhoseAudioDecodesRender) {
    const std::string wave = AudioBuilder::WaveFile(sine, 2, kRate);
    dir.Write("truncated.wav", wave.substr(0, 44));
    dir.Write("garbage.ogg", std::string(4096, '\x5a'));
    for (const char* name : {"missing.wav", "truncated.wav", "garbage.ogg"}) {
        SCOPED_TRACE(name);
        auto g = MakeFfmpegMediaGraph(&mixer, false);
        EXPECT_FALSE(g->RenderFile(dir.File(name)));
        g->Run();  // a graph that did not render plays nothing
        EXPECT_EQ(Current(*g), 0);
    }
    // Without a sound output there is nothing to play into.
    EXPECT_FALSE(MakeFfmpegMediaGraph(nullptr, false)->RenderFile(dir.File("tone.wav")));
}

TEST_F(MediaGraphTest, ClockFollowsTheOutputAndEndsExactlyAtTheStop) {
    auto g = Rendered("tone.wav");
    ASSERT_TRUE(g);
    int64_t earliest = -1, latest = -1, current = -1, stop = -1;
    g->GetAvailable(&earliest, &latest);
    EXPECT_EQ(earliest, 0);
    EXPECT_EQ(latest, 10000000);
    mixer.Pull(500);  // not running: the clock stands
    EXPECT_EQ(Current(*g), 0);
    g->Run();
    const std::vector<int16_t> first = Play(*g, 4410);
    g->GetPositions(&current, &stop);
    EXPECT_EQ(current, 1000000);  // 100 ms heard
    EXPECT_EQ(stop, 10000000);
    const std::vector<int16_t> rest = Play(*g, kRate - 4410 + 2000);
    g->GetPositions(&current, &stop);
    EXPECT_EQ(current, stop);
    // 16-bit stereo at the output rate passes through unchanged, then silence.
    std::vector<int16_t> all(first);
    all.insert(all.end(), rest.begin(), rest.end());
    ASSERT_EQ(all.size(), sine.size() + 4000);
    EXPECT_TRUE(std::equal(sine.begin(), sine.end(), all.begin()));
    EXPECT_TRUE(std::all_of(all.begin() + std::ptrdiff_t(sine.size()), all.end(), [](int16_t s) { return s == 0; }));
}

TEST_F(MediaGraphTest, SeekFlushesAndPlaysFromTheTarget) {
    auto g = Rendered("tone.wav");
    ASSERT_TRUE(g);
    g->Run();
    Play(*g, 3000);
    g->SetPositions(5000000, 10000000);  // half way
    EXPECT_EQ(Current(*g), 5000000);
    const std::vector<int16_t> half = Play(*g, 2000);
    EXPECT_TRUE(std::equal(half.begin(), half.end(), sine.begin() + kRate));  // frame 22050 on
    EXPECT_EQ(Current(*g), 5000000 + 2000 * 10000000LL / kRate);
    // Played to its end and rewound: the whole file again.
    Play(*g, kRate);
    EXPECT_EQ(Current(*g), 10000000);
    g->SetPositions(0, 10000000);
    g->Run();
    const std::vector<int16_t> again = Play(*g, 1000);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), sine.begin()));
    // A stop position before the end ends the file there.
    g->SetPositions(0, 2000000);
    Play(*g, 8820 + 500);
    int64_t current = 0, stop = 0;
    g->GetPositions(&current, &stop);
    EXPECT_EQ(stop, 2000000);
    EXPECT_EQ(current, stop);
}

TEST_F(MediaGraphTest, VolumeInHundredthsOfADecibel) {
    auto g = Rendered("tone.wav");
    ASSERT_TRUE(g);
    g->SetVolume(-10000);
    EXPECT_EQ(g->Volume(), -10000);
    g->Run();
    const auto silent = Play(*g, 1000);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](int16_t s) { return s == 0; }));
    EXPECT_EQ(Current(*g), 1000 * 10000000LL / kRate);  // muted, yet the clock runs
    g->SetVolume(-600);  // about half the amplitude
    const auto quiet = Play(*g, 1000);
    for (size_t i = 0; i < quiet.size(); i += 97) {
        const int16_t src = sine[2000 + i];
        EXPECT_NEAR(quiet[i], src * 0.50119, 2.0);
    }
}

TEST_F(MediaGraphTest, OggVorbisAtAnotherRatePlaysToItsEnd) {
    const auto mono = AudioBuilder::Sine(22050 / 2, 1, 22050, 300, 10000);
    dir.Write("half.ogg", AudioBuilder::OggVorbisFile(mono, 1, 22050));
    auto g = Rendered("half.ogg");
    ASSERT_TRUE(g);
    int64_t current = 0, stop = 0;
    g->GetPositions(&current, &stop);
    EXPECT_EQ(stop, 5000000);
    g->Run();
    const auto out = Play(*g, kRate / 2 - 1000);
    g->GetPositions(&current, &stop);
    EXPECT_LT(current, stop);
    // Resampled to the output rate and heard on both channels.
    int32_t peak = 0;
    for (size_t i = 2000; i < out.size(); i += 2) {
        EXPECT_EQ(out[i], out[i + 1]);
        peak = std::max<int32_t>(peak, std::abs(out[i]));
    }
    EXPECT_NEAR(peak, 10000, 800);
    Play(*g, 3000);
    EXPECT_EQ(Current(*g), stop);
}

TEST_F(MediaGraphTest, DecodingThreadKeepsTheOutputFed) {
    auto g = Rendered("tone.wav", true);
    ASSERT_TRUE(g);
    g->Run();
    std::vector<int16_t> out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int64_t current = 0, stop = 1;
    while (current != stop && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        auto part = mixer.Pull(441);
        out.insert(out.end(), part.begin(), part.end());
        g->GetPositions(&current, &stop);
    }
    ASSERT_EQ(current, stop);
    // Every frame arrived once and in order; where the output ran dry it was silent, so
    // the frames without sound are left out of both sides of the comparison.
    auto audible = [](const std::vector<int16_t>& v) {
        std::vector<int16_t> a;
        for (size_t i = 0; i + 1 < v.size(); i += 2)
            if (v[i] != 0 || v[i + 1] != 0) a.insert(a.end(), {v[i], v[i + 1]});
        return a;
    };
    EXPECT_EQ(audible(out), audible(sine));
    g->Stop();
    EXPECT_FALSE(g->IsRunning());
}

}  // namespace
