// The sound manager: the audio unmasking, Ogg and WAVE entries decoded into a slot and
// played through the headless mixer, damaged entries that load nothing, the voice's end,
// the ducked music volume, and the effect and voice instructions through the executive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "archive/format_constants.h"
#include "executive/executive_fixture.h"
#include "gamedata/audio_builder.h"
#include "gamedata/game_builder.h"
#include "gamedata/temp_dir.h"
#include "platform/headless/headless_audio.h"
#include "sound/sound.h"

namespace {

// Passes the size explicitly, so zero bytes inside an entry survive. LoadBuffer frees the entry
// after loading it, so a test calls this again before its next load.
void SetData(Sound& s, const std::string& bytes) {
    s.SoundData().AssignBytes(bytes.data(), int32_t(bytes.size()));
}

// Root mean square over the half-open range [from, to). The bounds index interleaved samples, not
// frames, so frame f of a stereo pull starts at 2 * f. The range must not be empty, as the sum is
// divided by its length.
double Rms(const std::vector<int16_t>& v, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(v[i]) * v[i];
    return std::sqrt(sum / double(to - from));
}

// The input is all zeros, so each byte afterwards shows the mask that was applied there. The first
// run takes key positions 0 to 97 and then the zero at 98; later runs go from 1 to 98, never back
// to 0, so they repeat every 98 bytes.
TEST(SoundMask, KeyIndexRunsThroughTheTerminatingZeroAndStopsAfterByte3614) {
    std::vector<uint8_t> bytes(4000, 0);
    Sound::UnmaskAudio(bytes.data(), bytes.size());
    const size_t L = kAudioMaskKeyLength;
    EXPECT_EQ(L, 98u);
    // The first four bytes are left alone; the mask starts at offset 4.
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[4], uint8_t(kAudioMaskKey[0]));
    EXPECT_EQ(bytes[4 + L - 1], uint8_t(kAudioMaskKey[L - 1]));
    EXPECT_EQ(bytes[4 + L], 0);  // the terminating zero
    EXPECT_EQ(bytes[5 + L], uint8_t(kAudioMaskKey[1]));
    // Offset 200 is step 196, and (196 - 1) % 98 + 1 = 98, the terminating zero again. The next
    // byte takes position 1, which shows that position 0 is used only once.
    EXPECT_EQ(bytes[4 + 2 * L], 0);
    EXPECT_EQ(bytes[5 + 2 * L], uint8_t(kAudioMaskKey[1]));
    // 3614 - 4 = 3610 steps: position (3610 - 1) mod L + 1 after the first run.
    EXPECT_EQ(bytes[3614], uint8_t(kAudioMaskKey[(3610 - 1) % L + 1]));
    // The first offset past the masked range. Everything from here on stays as it was stored.
    EXPECT_EQ(bytes[3615], 0);
    // A short entry is unmasked as far as it reaches.
    std::vector<uint8_t> short_entry(10, 0);
    Sound::UnmaskAudio(short_entry.data(), short_entry.size());
    // Offsets 4 to 9 take key positions 0 to 5, so the last of the ten bytes gets position 5 and
    // nothing past the end is needed.
    EXPECT_EQ(short_entry[9], uint8_t(kAudioMaskKey[5]));
}

// Drives the manager directly, without scripts. Volume 0 is unity gain, so samples pulled from the
// mixer can be compared with the source values. The mixer is declared before the manager and so
// outlives it, and with it the slots' buffers.
class SoundTest : public ::testing::Test {
protected:
    SoundTest() {
        sound.InitDirectSound(&mixer);
        sound.se_volume = 0;
        sound.voice_volume = 0;
    }
    HeadlessAudio mixer;
    Sound sound;
};

TEST_F(SoundTest, MaskedOggEntryDecodesAndPlays) {
    // One second of mono at 22050 Hz. Played at 44100 Hz it fills 44100 output frames, which is
    // 88200 interleaved samples.
    const auto sine = AudioBuilder::Sine(22050, 1, 22050, 440.0, 12000);
    const std::string entry = AudioBuilder::MaskOgg(AudioBuilder::OggVorbisFile(sine, 1, 22050));
    ASSERT_GT(entry.size(), 3615u);  // the mask covers header bytes of the Ogg file
    SetData(sound, entry);
    ASSERT_EQ(sound.LoadBuffer(SoundSlot::kSe), 1);
    const AudioBuffer* b = sound.SlotBuffer(SoundSlot::kSe);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Format().channels, 1);
    EXPECT_EQ(b->Format().sample_rate, 22050);
    // The size is in bytes: 22050 mono frames of 16 bits make 44100, with one frame of tolerance.
    EXPECT_NEAR(double(b->Size()), 22050.0 * 2, 2.0);
    EXPECT_EQ(sound.SoundData().Data(), nullptr);  // the entry is freed once loaded
    sound.PlaySe();
    // The extra 100 frames reach past the end of the effect, so samples 88200 to 88399 have to be
    // exactly zero.
    const std::vector<int16_t> out = mixer.Pull(44100 + 100);
    // A 12000-amplitude sine has an RMS of about 8485; the lossy codec keeps it close.
    EXPECT_NEAR(Rms(out, 2000, 80000), 12000 / std::sqrt(2.0), 600);
    EXPECT_EQ(Rms(out, 88200, out.size()), 0.0);
    // The unmasked file itself is not taken.
    SetData(sound, AudioBuilder::OggVorbisFile(sine, 1, 22050));
    EXPECT_EQ(sound.LoadBuffer(SoundSlot::kSe), 0);
}

// The tag of the data chunk normally sits at offset 36. A LIST chunk with 4 bytes of content takes
// 12 bytes and moves it to 48, still on a four-byte step. With 6 bytes of content it takes 14 and
// moves the tag to 50, which the search steps over, so nothing loads.
TEST_F(SoundTest, WaveEntriesFindTheDataChunkOnFourByteSteps) {
    const std::vector<int16_t> pcm = {100, -100, 2000, -2000, 300, -300};
    struct Case {
        std::string between;
        int loaded;
    };
    std::string list4 = "LIST";
    // The length is given because the chunk size holds zero bytes, at which a plain literal would
    // end.
    list4 += std::string("\x04\0\0\0abcd", 8);
    std::string list6 = "LIST";
    list6 += std::string("\x06\0\0\0abcdef", 10);
    const Case cases[] = {{"", 1}, {list4, 1}, {list6, 0}};
    for (const Case& c : cases) {
        SetData(sound, AudioBuilder::WaveFile(pcm, 2, 44100, c.between));
        ASSERT_EQ(sound.LoadBuffer(SoundSlot::kSe), c.loaded) << c.between.size();
        if (!c.loaded) continue;
        sound.PlaySe();
        // Four frames are eight samples: the six of the entry, then one silent frame that shows
        // the buffer ended on time.
        const std::vector<int16_t> out = mixer.Pull(4);
        for (size_t i = 0; i < pcm.size(); ++i) EXPECT_EQ(out[i], pcm[i]);
        EXPECT_EQ(out[6], 0);
    }
}

// Runs the entries twice. The first pass only requires that each one can be loaded, played and
// mixed; the second requires that the hopeless ones leave the slot empty and the output silent.
TEST_F(SoundTest, DamagedEntriesLoadNothingAndPlaySilence) {
    const std::string wave = AudioBuilder::WaveFile(AudioBuilder::Sine(100, 1, 8000, 300, 9000), 1, 8000);
    const std::string ogg = AudioBuilder::MaskOgg(AudioBuilder::OggVorbisFile(AudioBuilder::Sine(8000, 2, 8000, 300, 9000), 2, 8000));
    std::string no_data = wave;
    // Offset 36 holds the data chunk's tag in a file without extra chunks. Renaming it leaves a
    // valid format but no samples to find.
    no_data.replace(36, 4, "junk");
    std::string huge_fmt = wave;
    // Bytes 16 to 19 are the little-endian size of the format chunk. 16 becomes 0x7F0000F0, still
    // positive as a signed 32-bit number but far beyond the end of the entry.
    huge_fmt[16] = char(0xF0), huge_fmt[19] = char(0x7F);
    std::string adpcm = wave;
    // Offset 20 is the format tag: 1 is PCM, 2 is ADPCM.
    adpcm[20] = 2;
    std::string garbled_ogg = ogg;
    // Starts beyond the masked range, so unmasking still gives the right bytes there and the
    // damage is met by the decoder.
    for (size_t i = 3700; i < garbled_ogg.size(); i += 7) garbled_ogg[i] = char(garbled_ogg[i] ^ 0x5A);
    // The second loop picks entries by index, so a new one belongs at the end, or the indices
    // below must move with it.
    const std::string cases[] = {"",
                                 "Quvo",
                                 std::string("Quvo") + std::string(5000, 'x'),
                                 ogg.substr(0, 3000),
                                 ogg.substr(0, ogg.size() / 2),
                                 garbled_ogg,
                                 wave.substr(0, 30),
                                 no_data,
                                 huge_fmt,
                                 adpcm,
                                 std::string(64, '\0')};
    for (const std::string& c : cases) {
        SetData(sound, c);
        sound.LoadBuffer(SoundSlot::kSe);  // may decode what survives, never crashes
        sound.PlaySe();
        mixer.Pull(1000);
    }
    // Leaves out 4 and 5, the Ogg file cut in half and the garbled one: part of those may decode,
    // so neither result can be demanded.
    for (const std::string* c : {&cases[0], &cases[1], &cases[2], &cases[3], &cases[6], &cases[7], &cases[8], &cases[9],
                                 &cases[10]}) {
        // Clears what the first pass or the previous entry left, so an empty slot and silence are
        // due to this entry alone.
        sound.StopSe();
        SetData(sound, *c);
        EXPECT_EQ(sound.LoadBuffer(SoundSlot::kSe), 0) << c->size();
        EXPECT_EQ(sound.SlotBuffer(SoundSlot::kSe), nullptr);
        sound.PlaySe();
        for (int16_t s : mixer.Pull(200)) ASSERT_EQ(s, 0);
    }
    // A data chunk announced past the end keeps the bytes that are there.
    std::string long_data = wave;
    // The chunk's size field at offset 40 changes from 200 to 0xFFFF, that is 65535, while only
    // 200 bytes follow the header.
    long_data[40] = char(0xFF), long_data[41] = char(0xFF);
    SetData(sound, long_data);
    ASSERT_EQ(sound.LoadBuffer(SoundSlot::kSe), 1);
    EXPECT_EQ(sound.SlotBuffer(SoundSlot::kSe)->Size(), 200u);
}

// 2000 stereo samples are 1000 frames. After 500 the voice still sounds and Poll changes nothing;
// after 1100 it has ended, and Poll clears both flags and the slot. Poll returns 1 only in the
// other case, a voice marked as playing with no buffer behind it.
TEST_F(SoundTest, VoiceEndIsNoticedByPollAndAMissingVoiceIsReported) {
    SetData(sound, AudioBuilder::WaveFile(std::vector<int16_t>(2000, 500), 2, 44100));
    ASSERT_EQ(sound.LoadBuffer(SoundSlot::kVoice), 1);
    sound.script_voice = 1;
    sound.PlayVoice();
    EXPECT_EQ(sound.voice_playing, 1);
    EXPECT_TRUE(sound.IsVoicePlaying());
    mixer.Pull(500);
    EXPECT_EQ(sound.Poll(), 0);
    EXPECT_EQ(sound.voice_playing, 1);
    mixer.Pull(600);
    EXPECT_EQ(sound.Poll(), 0);
    EXPECT_EQ(sound.voice_playing, 0);
    EXPECT_EQ(sound.script_voice, 0);
    EXPECT_EQ(sound.SlotBuffer(SoundSlot::kVoice), nullptr);
    sound.voice_playing = 1;  // a voice whose entry was not read
    EXPECT_EQ(sound.Poll(), 1);
}

// The foreground voice is pure silence, so the output shows the background voice alone, first
// lowered and then at its own level.
TEST_F(SoundTest, VoiceLowersTheBackgroundVoiceUntilItStops) {
    SetData(sound, AudioBuilder::WaveFile(std::vector<int16_t>(20000, 1000), 1, 44100));
    ASSERT_EQ(sound.LoadBuffer(SoundSlot::kBgVoice), 1);
    sound.bg_voice_set = 1;
    sound.bg_voice_volume = 0;
    sound.PlayBgVoice();
    SetData(sound, AudioBuilder::WaveFile(std::vector<int16_t>(20000, 0), 1, 44100));
    ASSERT_EQ(sound.LoadBuffer(SoundSlot::kVoice), 1);
    sound.PlayVoice();
    EXPECT_EQ(sound.SlotBuffer(SoundSlot::kBgVoice)->Volume(), -9000);
    // -9000 is a gain of 10^-4.5, so 1000 becomes about 0.03 and rounds to silence.
    EXPECT_NEAR(mixer.Pull(1)[0], 1000 * std::pow(10.0, -4.5), 1.0);
    sound.StopVoice();
    // The volume from before the voice is back, along with the cleared flag. If the lowered level
    // stayed here, the next voice would lower it further.
    EXPECT_EQ(sound.bg_voice_volume, 0);
    EXPECT_EQ(sound.bg_voice_ducked, 0);
    EXPECT_EQ(mixer.Pull(1)[0], 1000);
    // An ended background voice starts again.
    mixer.Pull(20000);
    // An ended background voice keeps its buffer in the slot, stopped, so the restart needs no new
    // load.
    EXPECT_EQ(sound.SlotBuffer(SoundSlot::kBgVoice)->Status(), 0u);
    sound.RestartBgVoiceIfEnded();
    EXPECT_EQ(mixer.Pull(1)[0], 1000);
}

TEST(SoundLevels, DuckedMusicVolume) {
    // The expected values lie a tenth of the way down to -10000, with the fraction dropped: -2000
    // has 8000 to go and loses 800, giving -2800; -2001 has 7999 to go and loses 799, giving -2800
    // as well. From -9999 the tenth is 0, so the volume stays and the floor is not passed.
    const int32_t cases[][2] = {{0, -1000}, {-2000, -2800}, {-10000, -10000}, {-2001, -2800}, {-9999, -9999}};
    for (const auto& c : cases) {
        Sound s;
        s.bgm_volume = c[0];
        s.UpdateDuckedVolume();
        EXPECT_EQ(s.ducked_volume, c[1]) << c[0];
    }
}

TEST(SoundLevels, WithoutADeviceNothingIsMadeAndNothingFails) {
    Sound s;
    s.InitDirectSound(nullptr);
    const std::string wave = AudioBuilder::WaveFile({1, 2, 3, 4}, 2, 44100);
    s.SoundData().AssignBytes(wave.data(), int32_t(wave.size()));
    // Reading the entry counts as success even though no buffer can be made from it. PlayVoice
    // then marks a voice without a buffer, which is what makes Poll return 1 below.
    EXPECT_EQ(s.LoadBuffer(SoundSlot::kVoice), 1);
    s.PlayVoice();
    EXPECT_EQ(s.SlotBuffer(SoundSlot::kVoice), nullptr);
    EXPECT_EQ(s.Poll(), 1);  // the message does not wait for a voice that cannot play
}

// Plays the same slots through script instructions and a game archive: entries of kind 'k' are the
// effects, 'j' the voices. The mixer advances only when a test pulls it, so passes of the
// executive never use up a sound.
class SoundInstructionTest : public ExecutiveTest {
protected:
    SoundInstructionTest() {
        GameBuilder game;
        game.AddEntry('k', AudioBuilder::WaveFile(std::vector<int16_t>(400, 3000), 2, 44100));  // effect 0: 200 frames
        game.AddEntry('k', AudioBuilder::MaskOgg(AudioBuilder::OggVorbisFile(
                               AudioBuilder::Sine(11025, 2, 44100, 220, 10000), 2, 44100)));  // effect 1
        game.AddEntry('j', AudioBuilder::WaveFile(std::vector<int16_t>(400, -700), 1, 44100));  // voice 0
        game.Write(dir.Path());
        ex.Archive().OpenArchives(dir.Path());
        ex.sound.InitDirectSound(&mixer);
        ex.sound.se_volume = 0;
        ex.sound.voice_volume = 0;
        // Must not be 0: at that text speed the voice instruction defers the voice rather than
        // playing it at once.
        ex.text_win.current_ms_per_char = 30;
    }
    // The device (declared after the executive) goes first and the sound slots' buffers
    // after it: the mixer's shared lock keeps that safe.
    void RunTo(int32_t mark) { ASSERT_TRUE(RunUntilVariable(as.Game(1), mark, 50)); }
    TempDir dir;
    HeadlessAudio mixer;
};

TEST_F(SoundInstructionTest, EffectReachesTheMixerAndStopsOnRequest) {
    Start("op:46 0\nLet $g1 1\nop:46 1\nLet $g1 2\nop:98\nLet $g1 3\nop:46 -1\nop:46 7\nLet $g1 4\n");
    RunTo(1);
    EXPECT_EQ(ex.sound.last_se_id, 0);
    // Covers the 200-frame effect and beyond. Index 399 is the right side of its last frame and
    // index 400 the first sample after it.
    std::vector<int16_t> out = mixer.Pull(401);
    EXPECT_EQ(out[0], 3000);
    EXPECT_EQ(out[199 * 2 + 1], 3000);
    EXPECT_EQ(out[200 * 2], 0);
    RunTo(2);
    // A sine of amplitude 10000 has an RMS of about 7071, so 3000 proves that the Ogg effect
    // sounds without depending on the codec's accuracy.
    EXPECT_GT(Rms(mixer.Pull(2000), 1000, 4000), 3000.0);
    RunTo(3);
    EXPECT_EQ(ex.sound.SlotBuffer(SoundSlot::kSe), nullptr);
    for (int16_t s : mixer.Pull(100)) ASSERT_EQ(s, 0);
    RunTo(4);  // no effect, and an effect that is not in the archive: silence
    // The id is recorded before it is known whether the entry exists, and likewise when effects
    // are switched off.
    EXPECT_EQ(ex.sound.last_se_id, 7);
    for (int16_t s : mixer.Pull(100)) ASSERT_EQ(s, 0);
}

TEST_F(SoundInstructionTest, EffectsOffOrSkipToModesPlayNothing) {
    ex.sound.se_on = 0;
    Start("op:46 0\nLet $g1 1\n");
    RunTo(1);
    EXPECT_EQ(ex.sound.last_se_id, 0);
    EXPECT_EQ(ex.sound.SlotBuffer(SoundSlot::kSe), nullptr);
    ex.sound.se_on = 1;
    ex.skip_to_unread = 1;
    // Empties the effect slot first, so a buffer found at the end could only come from the second
    // script.
    ex.OpStopSe();
    Script(1, "op:46 0\nLet $g1 2\n");
    ASSERT_EQ(ex.JumpToScript(1), 1);
    RunTo(2);
    EXPECT_EQ(ex.sound.SlotBuffer(SoundSlot::kSe), nullptr);
}

TEST_F(SoundInstructionTest, VoiceInstructionPlaysRecordsAndStops) {
    Start("op:43 0 3\nLet $g1 1\nop:97\nLet $g1 2\nop:43 5 0\nLet $g1 3\n");
    RunTo(1);
    EXPECT_EQ(ex.text_win.page.voice_id, 0);
    EXPECT_EQ(ex.sound.last_voice_id, 0);
    EXPECT_EQ(ex.sound.script_voice, 1);
    EXPECT_TRUE(ex.VoicePlaying());
    // Index 1 is the right side: the mono voice reaches both.
    EXPECT_EQ(mixer.Pull(1)[1], -700);
    RunTo(2);
    EXPECT_FALSE(ex.VoicePlaying());
    EXPECT_EQ(mixer.Pull(1)[0], 0);
    // Voice 5 is not in the archive: marked playing without a buffer, which the next
    // tick's poll ends.
    RunTo(3);
    EXPECT_EQ(ex.sound.last_voice_id, 5);
    EXPECT_EQ(ex.sound.voice_playing, 0);
    // The same with a message shown: it waits for a click and ends on it.
    ex.sound.voice_playing = 1;
    ex.sound.script_voice = 1;
    // The text on the page is what makes the poll prepare a click; the speed then goes from the
    // fixture's 30 to the configured 40.
    ex.text_win.page.message = "a";
    ex.text_win.configured_ms_per_char = 40;
    ex.PollSound();
    EXPECT_EQ(ex.sound.voice_playing, 0);
    EXPECT_EQ(ex.sound.script_voice, 0);
    EXPECT_EQ(ex.text_win.page.wait_for_click, 1);
    EXPECT_EQ(ex.text_win.page.finish_on_click, 1);
    EXPECT_EQ(ex.text_win.current_ms_per_char, 40);
}

TEST_F(SoundInstructionTest, VoiceOffSkippingOrInstantText) {
    struct Case {
        int32_t voice_on, skip, instant, skip_to_unread;
        int32_t skipped, deferred;
    };
    // In order: voices off and skipping both count as skipped; instant text defers the voice;
    // skipping to unread text sets neither flag. In all four the page still records the voice id
    // and no buffer is made.
    const Case cases[] = {{0, 0, 0, 0, 1, 0}, {1, 1, 0, 0, 1, 0}, {1, 0, 1, 0, 0, 1}, {1, 0, 0, 1, 0, 0}};
    for (const Case& c : cases) {
        ex.sound.voice_on = c.voice_on;
        ex.text_win.skip = c.skip;
        ex.text_win.instant = c.instant;
        ex.skip_to_unread = c.skip_to_unread;
        ex.sound.voice_skipped = 0;
        ex.sound.voice_deferred = 0;
        // The mark is left at 1 by the previous case, and RunTo(1) would then return before the
        // new script had run.
        ex.SetVariable(as.Game(1), 0);
        Start("op:43 0 0\nLet $g1 1\n");
        RunTo(1);
        EXPECT_EQ(ex.text_win.page.voice_id, 0);
        EXPECT_EQ(ex.sound.voice_skipped, c.skipped);
        EXPECT_EQ(ex.sound.voice_deferred, c.deferred);
        EXPECT_EQ(ex.sound.SlotBuffer(SoundSlot::kVoice), nullptr);
        // Makes the next case prove that the instruction itself writes voice 0 to the page.
        ex.text_win.page.voice_id = -1;
    }
}

}  // namespace

namespace {

TEST_F(SoundInstructionTest, ButtonSoundPlaysInItsOwnSlotBesideTheEffect) {
    Start("op:46 0\nLet $g1 1\n");
    RunTo(1);
    ex.PlayButtonSound(0);
    EXPECT_EQ(ex.last_button_sound, 0);
    ASSERT_NE(ex.sound.SlotBuffer(SoundSlot::kButtonSe), nullptr);
    // Both slots hold effect 0 at its first frame, since nothing has been pulled yet: 3000 + 3000.
    EXPECT_EQ(mixer.Pull(1)[0], 6000);  // the effect and the button sound together
    ex.sound.se_on = 0;
    ex.sound.StopButtonSe();
    ex.PlayButtonSound(0);
    EXPECT_EQ(ex.sound.SlotBuffer(SoundSlot::kButtonSe), nullptr);
}

}  // namespace

namespace {

TEST_F(SoundTest, ASecondVoiceReplacesTheFirst) {
    SetData(sound, AudioBuilder::WaveFile(std::vector<int16_t>(1000, 400), 1, 44100));
    ASSERT_EQ(sound.LoadBuffer(SoundSlot::kVoice), 1);
    sound.PlayVoice();
    mixer.Pull(10);
    SetData(sound, AudioBuilder::WaveFile(std::vector<int16_t>(1000, -50), 1, 44100));
    ASSERT_EQ(sound.LoadBuffer(SoundSlot::kVoice), 1);
    sound.PlayVoice();
    // The first voice had 990 frames left. If it were still mixed in, each sample would be 400 -
    // 50 = 350.
    for (int16_t s : mixer.Pull(100)) ASSERT_EQ(s, -50);  // only the new voice sounds
}

// The block is five 32-bit values. SaveState has to fill it before its data is taken, and
// SetStateBlock has to hand it over before LoadState reads it.
TEST(SoundSaveBlock, RoundTripsAndAShortBlockKeepsTheRest) {
    Sound a;
    a.bgm_file_running = 1;
    a.bgm_file_index = 4;
    a.bg_voice_id = 9;
    a.bg_voice_set = 1;
    a.current_stream = 2;
    a.SaveState();
    EXPECT_EQ(a.StateSize(), 5 * 4);
    Sound b;
    b.bgm_on = 0;  // with music off the saved file index is kept
    b.SetStateBlock(a.StateData(), a.StateSize());
    b.LoadState();
    EXPECT_EQ(b.bgm_file_running, 1);
    EXPECT_EQ(b.bgm_file_index, 4);
    EXPECT_EQ(b.bg_voice_id, 9);
    EXPECT_EQ(b.bg_voice_set, 1);
    EXPECT_EQ(b.current_stream, 2);
    Sound c;
    // Twelve bytes hold the first three values, which include the background voice's id. The two
    // beyond keep what a new manager starts with, 0 and -1.
    c.SetStateBlock(a.StateData(), 12);
    c.LoadState();
    EXPECT_EQ(c.bg_voice_id, 9);
    EXPECT_EQ(c.bg_voice_set, 0);
    EXPECT_EQ(c.current_stream, -1);
}

}  // namespace

namespace {

// Instruction 114 takes its sound from the effect entries, so 0 is the 200-frame effect with
// samples of 3000; -1 clears it.
TEST_F(SoundInstructionTest, BackgroundVoiceRepeatsUntilCleared) {
    ex.sound.bg_voice_volume = 0;
    Start("op:114 0\nLet $g1 1\nop:114 -1\nLet $g1 2\n");
    RunTo(1);
    EXPECT_EQ(ex.sound.bg_voice_id, 0);
    EXPECT_EQ(ex.sound.bg_voice_set, 1);
    mixer.Pull(200);  // the 200-frame effect ends
    ex.PollSound();   // and the tick starts it again
    EXPECT_EQ(mixer.Pull(1)[0], 3000);
    RunTo(2);
    EXPECT_EQ(ex.sound.bg_voice_set, 0);
    EXPECT_EQ(ex.sound.SlotBuffer(SoundSlot::kBgVoice), nullptr);
    for (int16_t s : mixer.Pull(50)) ASSERT_EQ(s, 0);
}

}  // namespace

#include "windows/message_instructions_fixture.h"

namespace {

// At the start-up text speed (0 ms per character) the voice instruction defers the voice;
// the script step plays it once the text is out, and the player hears it.
TEST(DeferredVoice, TheStartUpTextSpeedStillPlaysTheVoiceOnceTheTextIsOut) {
    // Declared before the game so that it outlives the executive that plays into it.
    HeadlessAudio audio;
    MessageGame g("ShowMessageWindow\nop:43 0 0\n> こんにちは\nPageBreak\nLet $g1 1\n", 0, {}, {}, [](GameBuilder& b) {
        b.AddEntry('j', AudioBuilder::WaveFile(std::vector<int16_t>(8000, 900), 1, 44100));
    });
    g.Ex().sound.InitDirectSound(&audio);
    EXPECT_EQ(g.Ex().text_win.current_ms_per_char, 0);
    ASSERT_TRUE(g.UntilWait());
    // Reaching the wait only means the text is out; the deferred voice is started by the step in
    // this further pass.
    g.Pass();
    EXPECT_EQ(g.Ex().sound.voice_deferred, 0);
    EXPECT_TRUE(g.Ex().VoicePlaying());
    EXPECT_EQ(g.Ex().sound.script_voice, 1);
    EXPECT_EQ(audio.Pull(1)[0], 90);  // 900 at the voice volume of -2000
    // A deferred voice whose entry is missing marks the voice as playing without a buffer,
    // which the next poll ends.
    MessageGame missing("ShowMessageWindow\nop:43 4 0\n> あ\nPageBreak\n", 0);
    ASSERT_TRUE(missing.UntilWait());
    // Two passes are needed: the first turns the deferral into a voice marked as playing, the
    // second polls and ends it.
    missing.Pass();
    EXPECT_EQ(missing.Ex().sound.voice_deferred, 0);
    missing.Pass();
    EXPECT_FALSE(missing.Ex().VoicePlaying());
}

}  // namespace

namespace {

TEST_F(SoundInstructionTest, EffectSwitchesStopAndRestartTheBackgroundVoice) {
    ex.sound.bg_voice_volume = 0;
    Start("op:114 0\nLet $g1 1\n");
    RunTo(1);
    ASSERT_NE(ex.sound.SlotBuffer(SoundSlot::kBgVoice), nullptr);
    struct Step {
        void (MainExecutive::*set)(int32_t);
        int32_t v;
        bool playing;
    };
    // The steps build on each other. Switching effects off also silences the background voice, and
    // switching them on brings it back. 3 is tried while the voice is off and does not start it; 1
    // does.
    const Step steps[] = {{&MainExecutive::SetSeEnabled, 0, false},      {&MainExecutive::SetSeEnabled, 1, true},
                          {&MainExecutive::SetBgVoiceEnabled, 0, false}, {&MainExecutive::SetBgVoiceEnabled, 3, false},
                          {&MainExecutive::SetBgVoiceEnabled, 1, true}};
    for (const Step& s : steps) {
        (ex.*s.set)(s.v);
        EXPECT_EQ(ex.sound.SlotBuffer(SoundSlot::kBgVoice) != nullptr, s.playing) << s.v;
        EXPECT_EQ(mixer.Pull(1)[0], s.playing ? 3000 : 0) << s.v;
    }
    EXPECT_EQ(ex.sound.bg_voice_on, 1);
    EXPECT_EQ(ex.sound.se_on, 1);
    ex.SetVoiceEnabled(0);
    EXPECT_EQ(ex.sound.voice_on, 0);
}

// Nothing is pulled before the reset, so neither sound can have run out by itself: empty slots
// afterwards are the work of the reset.
TEST_F(SoundInstructionTest, ReturningToTheTitleStopsTheVoiceAndTheEffect) {
    Start("op:46 0\nop:43 0 0\nLet $g1 1\nop:74\n");
    RunTo(1);
    ASSERT_TRUE(ex.VoicePlaying());
    ASSERT_NE(ex.sound.SlotBuffer(SoundSlot::kSe), nullptr);
    Pass();  // the title reset (the script then starts again from its top)
    EXPECT_FALSE(ex.VoicePlaying());
    EXPECT_EQ(ex.sound.SlotBuffer(SoundSlot::kSe), nullptr);
    EXPECT_EQ(ex.sound.SlotBuffer(SoundSlot::kVoice), nullptr);
    for (int16_t s : mixer.Pull(20)) ASSERT_EQ(s, 0);
}

// The window going away stops every sound and lets the device go.
TEST(SoundShutDown, DestroyingTheMainWindowStopsAllSound) {
    // Outlives the game, so it can still be pulled after the manager has let go of it, to show
    // that no buffer is left playing.
    HeadlessAudio audio;
    MessageGame g("op:46 0\nShowMessageWindow\n> あ\nPageBreak\n", 0, {}, {}, [](GameBuilder& b) {
        b.AddEntry('k', AudioBuilder::WaveFile(std::vector<int16_t>(40000, 700), 1, 44100));
    });
    g.Ex().sound.InitDirectSound(&audio);
    g.Passes(3);
    ASSERT_NE(g.Ex().sound.SlotBuffer(SoundSlot::kSe), nullptr);
    g.window.Destroy();
    // The checks follow one more pass of the application, run after the window is destroyed.
    g.app->RunPass();
    EXPECT_EQ(g.Ex().sound.SlotBuffer(SoundSlot::kSe), nullptr);
    EXPECT_EQ(g.Ex().sound.Device(), nullptr);
    for (int16_t s : audio.Pull(20)) ASSERT_EQ(s, 0);
}

}  // namespace
