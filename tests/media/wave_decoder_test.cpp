// Compressed WAVE entries through the sound manager and the libavcodec WAVE decoder:
// ADPCM, mu-law and A-law entries made by libavcodec's encoders play close to their
// source; 8-bit PCM is widened to 16 bits; entries that do not decode stay silent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gamedata/audio_builder.h"
#include "platform/headless/headless_audio.h"
#include "platform/media/ffmpeg_wave_decoder.h"
#include "sound/sound.h"

namespace {

using AudioBuilder::WaveCodec;

class CompressedWave : public ::testing::Test {
protected:
    CompressedWave() {
        sound.InitDirectSound(&mixer);
        sound.SetWaveDecoder(&decoder);
        sound.se_volume = 0;
    }
    ~CompressedWave() override { sound.StopAll(); }
    int Load(const std::string& entry) {
        sound.SoundData().AssignBytes(entry.data(), int32_t(entry.size()));
        return sound.LoadBuffer(SoundSlot::kSe);
    }
    HeadlessAudio mixer;
    FfmpegWaveDecoder decoder;
    Sound sound;
};

TEST_F(CompressedWave, EncodedEntriesPlayCloseToTheirSource) {
    const int32_t rate = 44100;
    const std::vector<int16_t> sine = AudioBuilder::Sine(rate / 2, 2, rate, 500, 12000);
    struct Case {
        WaveCodec codec;
        double max_error;  // RMS of the difference, against the source's 8485
    };
    const Case cases[] = {{WaveCodec::kImaAdpcm, 150}, {WaveCodec::kMsAdpcm, 150}, {WaveCodec::kMuLaw, 200},
                          {WaveCodec::kALaw, 200}};
    for (const Case& c : cases) {
        const std::string entry = AudioBuilder::CompressedWaveFile(sine, 2, rate, c.codec);
        ASSERT_EQ(Load(entry), 1) << int(c.codec);
        const AudioBuffer* b = sound.SlotBuffer(SoundSlot::kSe);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->Format().bits, 16);
        EXPECT_EQ(b->Format().channels, 2);
        EXPECT_EQ(b->Format().sample_rate, rate);
        // Whole blocks: at least the source, at most one block of padding more.
        EXPECT_GE(b->Size(), sine.size() * 2);
        EXPECT_LE(b->Size(), sine.size() * 2 + 4096);
        sound.PlaySe();
        const std::vector<int16_t> out = mixer.Pull(sine.size() / 2);
        // ADPCM decoders may start a few samples late; compare at the best small offset.
        double best = 1e9;
        for (size_t shift = 0; shift <= 64; shift += 2) {
            double sum = 0;
            for (size_t i = 2000; i < sine.size() - 2000; ++i) {
                const double d = double(out[i]) - sine[i - shift];
                sum += d * d;
            }
            best = std::min(best, std::sqrt(sum / double(sine.size() - 4000)));
        }
        EXPECT_LT(best, c.max_error) << int(c.codec);
        sound.StopSe();
    }
}

TEST_F(CompressedWave, EightBitPcmIsWidenedTo16Bits) {
    // A mono 8-bit file: 0x80 is silence, 0xFF the top, 0x00 the bottom.
    std::string wave = AudioBuilder::WaveFile(std::vector<int16_t>(2, 0), 1, 44100);
    wave[32] = 1;  // block align
    wave[34] = 8;  // bits
    wave.replace(44, 4, std::string("\x80\xFF\x00\x90", 4));
    wave[40] = 4;
    ASSERT_EQ(Load(wave), 1);
    const AudioBuffer* b = sound.SlotBuffer(SoundSlot::kSe);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Format().bits, 16);
    EXPECT_EQ(b->Size(), 8u);
    sound.PlaySe();
    const std::vector<int16_t> out = mixer.Pull(4);
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 32512, 32512, -32768, -32768, 4096, 4096}));
}

TEST_F(CompressedWave, EntriesThatDoNotDecodeStaySilent) {
    const std::string good =
        AudioBuilder::CompressedWaveFile(AudioBuilder::Sine(4000, 1, 22050, 300, 9000), 1, 22050, WaveCodec::kImaAdpcm);
    std::string unknown = good;
    unknown[20] = char(0x34), unknown[21] = char(0x12);  // no codec has this tag
    std::string no_rate = good;
    std::memset(&no_rate[24], 0, 4);
    std::string empty_data = good.substr(0, 48);
    std::string garbled = good;
    for (size_t i = 48; i < garbled.size(); ++i) garbled[i] = char(i * 37);
    for (const std::string* c : {&unknown, &no_rate, &empty_data}) {
        EXPECT_EQ(Load(*c), 0);
        EXPECT_EQ(sound.SlotBuffer(SoundSlot::kSe), nullptr);
    }
    // Garbled ADPCM still decodes to noise of the right length, never more.
    if (Load(garbled) == 1) {
        EXPECT_LE(sound.SlotBuffer(SoundSlot::kSe)->Size(), 4000u * 2 + 4096);
    }
    // Without a platform decoder a compressed entry plays nothing.
    Sound plain;
    plain.InitDirectSound(&mixer);
    plain.SoundData().AssignBytes(good.data(), int32_t(good.size()));
    EXPECT_EQ(plain.LoadBuffer(SoundSlot::kSe), 0);
}

}  // namespace
