/*
 * Decodes one archive entry at a time into a one-shot slot, plays it and balances the music
 * against the voice. The caller fills sound_data_, LoadBuffer decodes it by way of pcm_ into a
 * device buffer, and the Play methods rewind and start that buffer. PlayVoice lowers the music and
 * the background voice; Poll later sees the voice end, calls StopVoice and raises the music again.
 * The slots share sound_data_ and pcm_, so one load must finish before the next entry is read.
 */
#include "sound/sound.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "archive/format_constants.h"
#include "sound/ogg_memory_file.h"

namespace {

// The longest decoded sound the manager makes a buffer for (about 12 minutes of 16-bit
// stereo at 44100 Hz); a damaged Ogg header can announce any length.
constexpr int64_t kMaxPcmBytes = int64_t(1) << 27;


}  // namespace

Sound::Sound() : mask_key_(kAudioMaskKey, kAudioMaskKeyLength) { UpdateDuckedVolume(); }

Sound::~Sound() {
    StopAll();
    sound_data_.Free();
    pcm_.Free();
}

// LoadState reads these values back in the same order. The number of streams is not written, so a
// block fits only a manager with as many streams as the one that saved it.
void Sound::SaveState() {
    ResetState();
    WriteInt(bgm_file_running);
    WriteInt(bgm_file_index);
    WriteInt(bg_voice_id);
    WriteInt(bg_voice_set);
    // While a play-once track plays, the save holds the music that is to follow it: the
    // play-once stream as stopped, the queued one as playing and current.
    for (int32_t i = 0; i < StreamCount(); ++i) {
        SoundStream& st = *streams_[size_t(i)];
        std::lock_guard<std::mutex> lock(st.Lock());
        int32_t playing = st.playing, active = st.active;
        // With stream 3 queued behind a play-once track, the track is written as 0, 0, stream 3 as
        // 1, 1, and the current stream as 3. The queued test comes second so that it wins for that
        // stream.
        if (play_once_pending) {
            if (st.play_once != PlayOnce::kNormal) playing = active = 0;
            if (i == queued_stream) playing = active = 1;
        }
        WriteInt(playing);
        WriteInt(active);
    }
    WriteInt(play_once_pending ? queued_stream : current_stream);
}

void Sound::LoadState() {
    ReadInt(bgm_file_running);
    int32_t saved_index = 0;
    ReadInt(saved_index);
    ReadInt(bg_voice_id);
    ReadInt(bg_voice_set);
    SetBgmVolume(bgm_volume);
    // With music off only the index is kept, for when music comes back. With music on the
    // index is taken from the block too, so that a later play instruction of another
    // file is never mistaken for the one already playing.
    bgm_file_index = saved_index;
    if (bgm_on) {
        StopBgmGraph();
        if (bgm_file_running == 1 && saved_index != -1) PlayBgmFile(saved_index);
    }
    // Only the flags are restored here; no stream is opened or started.
    for (auto& st : streams_) {
        std::lock_guard<std::mutex> lock(st->Lock());
        ReadInt(st->playing);
        ReadInt(st->active);
    }
    ReadInt(current_stream);
}

void Sound::InitDirectSound(AudioDevice* device) { device_ = device; }

// The streams stop before the device pointer is cleared. The device itself is not owned and is not
// deleted.
void Sound::StopAll() {
    StopAndReleaseBgmFile();
    StopAllStreams();
    ReleaseDirectSound();
}

void Sound::ReleaseDirectSound() {
    for (int s = 0; s < SoundSlot::kCount; ++s) ReleaseSlot(s);
    device_ = nullptr;
}

void Sound::ReleaseSlot(int slot) {
    if (slots_[size_t(slot)]) {
        slots_[size_t(slot)]->Stop();
        slots_[size_t(slot)].reset();
    }
}

const AudioBuffer* Sound::SlotBuffer(int slot) const {
    return slot >= 0 && slot < SoundSlot::kCount ? slots_[size_t(slot)].get() : nullptr;
}

void Sound::UnmaskAudio(uint8_t* data, size_t size) {
    const size_t end = std::min(size, kAudioMaskLast + 1);
    // k runs 0, 1, ..., L, 1, ..., L, ...: key[L] is the terminating zero.
    size_t k = 0;
    for (size_t i = kAudioMaskFirst; i < end; ++i) {
        data[i] ^= uint8_t(kAudioMaskKey[k]);
        k = k == kAudioMaskKeyLength ? 1 : k + 1;
    }
}

// The result tells whether the entry decoded, not whether the slot holds a buffer: without a
// device it is still 1. A failed decode leaves the slot's previous buffer in place, because the
// slot is released only after decoding succeeds.
int Sound::LoadBuffer(int slot) {
    if (slot < 0 || slot >= SoundSlot::kCount) return 0;
    AudioFormat format;
    bool decoded = false;
    uint8_t* d = sound_data_.Data();
    const int32_t size = sound_data_.Size();
    // The read position must return to the start, or the decoder would begin wherever the last
    // reader of this buffer stopped.
    sound_data_.SetAux(0);
    if (d && size >= 4 && std::memcmp(d, kAudioMaskMagic, 4) == 0) {
        UnmaskAudio(d, size_t(size));
        std::memcpy(d, "OggS", 4);
        decoded = DecodeOggToPcm(format);
    } else {
        decoded = DecodeWaveAcm(format);
    }
    if (!decoded) {
        sound_data_.Free();
        pcm_.Free();
        return 0;
    }
    ReleaseSlot(slot);
    CreateStaticBuffer(slot, format);
    return 1;
}

bool Sound::DecodeOggToPcm(AudioFormat& format) {
    OggVorbis_File vf;
    OggMemoryFile::Source source{&sound_data_, 0};
    if (ov_open_callbacks(&source, &vf, nullptr, 0, OggMemoryFile::Callbacks()) != 0) {
        // The decoder does not close a source it failed to open.
        return false;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    const double total = ov_time_total(&vf, -1);
    // The total is tested as !(total >= 0.0) so that NaN is refused along with the negative codes
    // the decoder returns on error.
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1000 || info->rate > 192000 ||
        !(total >= 0.0)) {
        ov_clear(&vf);
        return false;
    }
    // For 1.5 seconds of stereo at 44100 Hz this gives 264600 bytes. The limit is checked while
    // the value is still a double, before the conversion to an integer could overflow; the length
    // is then cut to whole frames.
    const double bytes = std::ceil(total * double(info->rate) * info->channels * 2.0);
    if (!(bytes <= double(kMaxPcmBytes))) {
        ov_clear(&vf);
        return false;
    }
    const int32_t block = info->channels * 2;
    const int32_t length = int32_t(int64_t(bytes) / block * block);
    uint8_t* out = pcm_.ResizeExact(length);
    int64_t pos = 0;
    for (;;) {
        const int64_t remaining = length - pos;
        if (remaining < 2) break;
        int bitstream = 0;
        const long r = ov_read(&vf, reinterpret_cast<char*>(out + pos), int(std::min<int64_t>(remaining, 4096)), 0, 2,
                               1, &bitstream);
        if (r == 0) break;
        // An error inside the data rejects the whole sound, unlike the streams, which count the
        // failure and read on.
        if (r < 0) {
            ov_clear(&vf);
            pcm_.Free();
            return false;
        }
        pos += r;
    }
    // The format is copied before ov_clear, since info points into the decoder's own data.
    // ov_clear also closes the source, which frees sound_data_.
    format.channels = info->channels;
    format.sample_rate = int32_t(info->rate);
    format.bits = 16;
    ov_clear(&vf);
    return length > 0;
}

// LoadBuffer has already emptied the slot, so a buffer that cannot be made or written leaves it
// silent. Both work buffers are freed either way.
void Sound::CreateStaticBuffer(int slot, const AudioFormat& format) {
    if (device_) {
        std::unique_ptr<AudioBuffer> b = device_->CreateBuffer(format, uint32_t(pcm_.Size()));
        if (b && b->Write(0, pcm_.Data(), uint32_t(pcm_.Size()))) slots_[size_t(slot)] = std::move(b);
    }
    sound_data_.Free();
    pcm_.Free();
}

void Sound::PlaySlot(int slot, int32_t volume) {
    AudioBuffer* b = slots_[size_t(slot)].get();
    if (!b) return;
    b->SetPosition(0);
    b->SetVolume(volume);
    b->Play(false);
}

void Sound::PlayVoice() {
    PlaySlot(SoundSlot::kVoice, voice_volume);
    voice_playing = 1;
    // The music goes down under the voice, and so does the background voice.
    if (lower_music_during_voice) {
        SetBgmFileVolume(ducked_volume);
        SetStreamVolume(ducked_volume);
    }
    // The flag keeps a second voice, started before the first has ended, from saving -9000 as the
    // volume to return to.
    if (bg_voice_set && !bg_voice_ducked) {
        saved_bg_voice_volume = bg_voice_volume;
        SetBgVoiceVolume(-9000);
        bg_voice_ducked = 1;
    }
}

void Sound::PlaySe() { PlaySlot(SoundSlot::kSe, se_volume); }
void Sound::PlayButtonSe() { PlaySlot(SoundSlot::kButtonSe, se_volume); }
void Sound::PlayBgVoice() { PlaySlot(SoundSlot::kBgVoice, bg_voice_volume); }

// Brings back the background voice's volume but not the music's; Poll and OpStopVoice do that
// themselves.
void Sound::StopVoice() {
    ReleaseSlot(SoundSlot::kVoice);
    voice_playing = 0;
    if (bg_voice_ducked) {
        SetBgVoiceVolume(saved_bg_voice_volume);
        bg_voice_ducked = 0;
    }
    voice_wait = 0;
    script_voice = 0;
}

void Sound::StopSe() { ReleaseSlot(SoundSlot::kSe); }
void Sound::StopButtonSe() { ReleaseSlot(SoundSlot::kButtonSe); }
void Sound::StopBgVoice() { ReleaseSlot(SoundSlot::kBgVoice); }

// Looks only at the play position, so a loaded buffer that was never started also counts; Poll
// therefore tests the status flag as well.
bool Sound::IsVoicePlaying() const {
    const AudioBuffer* b = slots_[SoundSlot::kVoice].get();
    if (!b) return false;
    uint32_t play = 0;
    b->GetCursors(&play, nullptr);
    return play < b->Size();
}

void Sound::RestartBgVoiceIfEnded() {
    AudioBuffer* b = slots_[SoundSlot::kBgVoice].get();
    if (!b) return;
    const uint32_t status = b->Status();
    uint32_t play = 0;
    b->GetCursors(&play, nullptr);
    if (!(status & AudioStatus::kPlaying) || play >= b->Size()) PlayBgVoice();
}

// Also issues Play without rewinding, so the sound goes on from its present position.
void Sound::SetBgVoiceVolume(int32_t v) {
    bg_voice_volume = v;
    if (AudioBuffer* b = slots_[SoundSlot::kBgVoice].get()) {
        b->SetVolume(v);
        b->Play(false);
    }
}

void Sound::SetBgmVolume(int32_t v) {
    bgm_volume = v;
    SetBgmFileVolume(v);
    SetStreamVolume(v);
}

// A music volume of -2000 gives (8000 x 9 - 100000) / 10 = -2800. SetBgmVolume does not
// recalculate this, so a new music volume reaches ducked_volume only through this call.
void Sound::UpdateDuckedVolume() {
    // (music + 10000) x 0.9 - 10000 in tenths, truncated toward zero.
    const int32_t d = int32_t(((int64_t(bgm_volume) + 10000) * 9 - 100000) / 10);
    ducked_volume = d == 0 ? -1000 : d;
}

// The music file's loop and the play-once hand-over come first, because the returns below would
// otherwise skip them whenever no voice plays.
int Sound::Poll() {
    PollBgmFileLoop();
    if (play_once_pending) CompletePlayOnce();
    if (!voice_playing) return 0;
    AudioBuffer* b = slots_[SoundSlot::kVoice].get();
    // voice_playing stays set here; PollSound clears it after seeing the 1.
    if (!b) return 1;
    if (!(b->Status() & AudioStatus::kPlaying) || !IsVoicePlaying()) {
        StopVoice();
        // The music file comes back at once, the streams over a second.
        if (lower_music_during_voice) {
            SetBgmFileVolume(bgm_volume);
            RampStreamVolume(bgm_volume);
        }
    }
    return 0;
}
