// The mixer: sums of playing buffers, the volume gain, clipping, mono, looping and the
// end of a buffer played once.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/headless/headless_audio.h"

namespace {

// A buffer filled with one constant sample on every channel.
std::unique_ptr<AudioBuffer> ConstantBuffer(AudioDevice& dev, int16_t value, uint32_t frames, int32_t channels = 2,
                                            int32_t rate = 44100) {
    AudioFormat f;
    f.channels = channels;
    f.sample_rate = rate;
    std::vector<int16_t> s(size_t(frames) * channels, value);
    auto b = dev.CreateBuffer(f, uint32_t(s.size() * 2));
    EXPECT_TRUE(b);
    EXPECT_TRUE(b->Write(0, s.data(), uint32_t(s.size() * 2)));
    return b;
}

TEST(Mixer, SumsVolumesAndClipsPlayingBuffers) {
    struct Case {
        int16_t a;
        int32_t va;
        int16_t b;
        int32_t vb;
        int16_t expected;
    };
    const Case cases[] = {
        {1000, 0, 2000, 0, 3000},          // plain sum
        {10000, -600, 0, 0, 5011},         // -6 dB: gain 10^(-600/2000) = 0.50119
        {10000, -2000, 0, 0, 1000},        // -20 dB: a tenth
        {10000, -10000, 0, 0, 0},          // silent
        {30000, 0, 30000, 0, 32767},       // clipped high
        {-30000, 0, -30000, 0, -32768},    // clipped low
        {-20000, 0, 5000, -600, -17495},   // mixed signs with one lowered
    };
    for (const Case& c : cases) {
        HeadlessAudio mixer;
        auto a = ConstantBuffer(mixer, c.a, 100);
        auto b = ConstantBuffer(mixer, c.b, 100);
        a->SetVolume(c.va);
        b->SetVolume(c.vb);
        a->Play(false);
        b->Play(false);
        const std::vector<int16_t> out = mixer.Pull(10);
        for (int16_t s : out) ASSERT_NEAR(s, c.expected, 1) << c.a << " " << c.va << " " << c.b << " " << c.vb;
    }
}

TEST(Mixer, StoppedBuffersAreSilentAndMonoFeedsBothSides) {
    HeadlessAudio mixer;
    auto stopped = ConstantBuffer(mixer, 7000, 100);
    auto mono = ConstantBuffer(mixer, 1234, 100, 1);
    mono->Play(false);
    for (int16_t s : mixer.Pull(20)) ASSERT_EQ(s, 1234);
    EXPECT_EQ(stopped->Status(), 0u);
}

TEST(Mixer, OnceEndsAtTheBufferEndAndLoopingWraps) {
    HeadlessAudio mixer;
    auto once = ConstantBuffer(mixer, 100, 300);
    auto loop = ConstantBuffer(mixer, 10, 300);
    once->Play(false);
    loop->Play(true);
    EXPECT_EQ(loop->Status(), AudioStatus::kPlaying | AudioStatus::kLooping);
    std::vector<int16_t> out = mixer.Pull(500);
    EXPECT_EQ(out[299 * 2], 110);
    EXPECT_EQ(out[300 * 2], 10);  // the once buffer has ended, the loop goes on
    EXPECT_EQ(out[499 * 2 + 1], 10);
    EXPECT_EQ(once->Status(), 0u);
    uint32_t play = 0, write = 0;
    once->GetCursors(&play, &write);
    EXPECT_EQ(play, once->Size());
    loop->GetCursors(&play, &write);
    EXPECT_EQ(play, 200u * 4);
    loop->SetPosition(0);
    loop->GetCursors(&play, &write);
    EXPECT_EQ(play, 0u);
}

TEST(Mixer, HalfRateBufferIsSteppedAtItsOwnRate) {
    HeadlessAudio mixer;
    AudioFormat f;
    f.channels = 1;
    f.sample_rate = 22050;
    const int16_t s[4] = {100, 200, 300, 400};
    auto b = mixer.CreateBuffer(f, sizeof s);
    ASSERT_TRUE(b->Write(0, s, sizeof s));
    b->Play(false);
    const std::vector<int16_t> out = mixer.Pull(10);
    const int16_t expected_left[10] = {100, 100, 200, 200, 300, 300, 400, 400, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[size_t(i) * 2], expected_left[i]) << i;
}

TEST(Mixer, RejectsUnsupportedFormatsAndBadWrites) {
    HeadlessAudio mixer;
    AudioFormat f;
    EXPECT_FALSE(mixer.CreateBuffer(f, 0));
    f.channels = 3;
    EXPECT_FALSE(mixer.CreateBuffer(f, 16));
    f.channels = 2;
    f.bits = 24;
    EXPECT_FALSE(mixer.CreateBuffer(f, 16));
    f.bits = 16;
    auto b = mixer.CreateBuffer(f, 16);
    const uint8_t bytes[20] = {};
    EXPECT_FALSE(b->Write(16, bytes, 1));
    EXPECT_FALSE(b->Write(0, bytes, 20));
    EXPECT_TRUE(b->Write(12, bytes, 8));  // wraps to the start
}

}  // namespace

TEST(Mixer, ABufferThatOutlivesItsMixerStaysUsable) {
    auto mixer = std::make_unique<HeadlessAudio>();
    auto kept = ConstantBuffer(*mixer, 500, 100);
    auto other = ConstantBuffer(*mixer, 600, 100);
    kept->Play(true);
    EXPECT_EQ(mixer->Pull(1)[0], 500);
    mixer.reset();
    // Every call locks the shared lock the mixer left behind.
    kept->SetVolume(-600);
    EXPECT_EQ(kept->Volume(), -600);
    kept->Stop();
    EXPECT_EQ(kept->Status(), 0u);
    other.reset();
    kept.reset();
}
