// The mixer: sums of playing buffers, the volume gain, clipping, mono, looping and the
// end of a buffer played once, and other rates resampled band-limited.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <vector>

#include "gamedata/audio_builder.h"
#include "platform/headless/headless_audio.h"

namespace {

std::unique_ptr<AudioBuffer> MakeBuffer(AudioDevice& dev, const std::vector<int16_t>& s, int32_t channels,
                                        int32_t rate) {
    AudioFormat f;
    f.channels = channels;
    f.sample_rate = rate;
    auto b = dev.CreateBuffer(f, uint32_t(s.size() * 2));
    EXPECT_TRUE(b && b->Write(0, s.data(), uint32_t(s.size() * 2)));
    return b;
}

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

// The magnitude spectrum of `x` (a power-of-two length), through a Blackman-Harris
// window whose side lobes lie below -92 dB.
std::vector<double> Spectrum(std::vector<double> x) {
    const size_t n = x.size();
    for (size_t i = 0; i < n; ++i) {
        const double a = 2 * M_PI * double(i) / double(n - 1);
        x[i] *= 0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2 * a) - 0.01168 * std::cos(3 * a);
    }
    std::vector<std::complex<double>> c(x.begin(), x.end());
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(c[i], c[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> u(1);
            for (size_t k = 0; k < len / 2; ++k, u *= w) {
                const auto a = c[i + k], b = c[i + k + len / 2] * u;
                c[i + k] = a + b;
                c[i + k + len / 2] = a - b;
            }
        }
    }
    std::vector<double> mag(n / 2);
    for (size_t i = 0; i < n / 2; ++i) mag[i] = std::abs(c[i]);
    return mag;
}

// A 1 kHz sine at 22050 Hz played at 44100 Hz: nothing but the tone. Stepping by the
// nearest sample leaves its image at 21050 Hz only about 26 dB down.
TEST(Mixer, OtherRatesAreResampledWithEverythingElse60DbDown) {
    HeadlessAudio mixer;
    const int32_t rate = 22050;
    const std::vector<int16_t> sine = AudioBuilder::Sine(rate * 2, 1, rate, 1000.0, 16000);
    auto b = MakeBuffer(mixer, sine, 1, rate);
    b->Play(true);
    mixer.Pull(4410);  // past the start
    const std::vector<int16_t> out = mixer.Pull(32768);
    std::vector<double> left(32768);
    for (size_t i = 0; i < left.size(); ++i) left[i] = out[i * 2];
    EXPECT_EQ(out[100], out[101]);  // mono on both sides
    const std::vector<double> mag = Spectrum(left);
    const double bin_hz = 44100.0 / 32768.0;
    const size_t tone = size_t(std::lround(1000.0 / bin_hz));
    double peak = 0, rest = 0;
    for (size_t i = 0; i < mag.size(); ++i) {
        if (i + 6 >= tone && i <= tone + 6)
            peak = std::max(peak, mag[i]);
        else
            rest = std::max(rest, mag[i]);
    }
    EXPECT_GT(20 * std::log10(peak / rest), 60.0);
    // The play cursor moves at the buffer's own rate: half a frame per output frame.
    uint32_t play = 0;
    b->GetCursors(&play, nullptr);
    EXPECT_EQ(play / 2, uint32_t((4410 + 32768) / 2 % (rate * 2)));
}

// A once-only buffer at another rate ends after its own length in output frames.
TEST(Mixer, AResampledBufferEndsOnTime) {
    HeadlessAudio mixer;
    auto b = MakeBuffer(mixer, std::vector<int16_t>(1000, 5000), 1, 11025);
    b->Play(false);
    const std::vector<int16_t> out = mixer.Pull(4100);
    EXPECT_NEAR(out[2000 * 2], 5000, 2);  // the middle keeps the level (unity gain)
    EXPECT_EQ(b->Status(), 0u);
    EXPECT_EQ(out[4050 * 2], 0);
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
