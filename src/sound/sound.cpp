#include "sound/sound.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "archive/format_constants.h"
#include "archive/le_bytes.h"

namespace {

// The longest decoded sound the manager makes a buffer for (about 12 minutes of 16-bit
// stereo at 44100 Hz); a damaged Ogg header can announce any length.
constexpr int64_t kMaxPcmBytes = int64_t(1) << 27;

// The in-memory file over the sound data: its bytes and byte count, the read position in
// the buffer's third field.
size_t MemoryFileRead(ByteBuffer& b, void* dst, size_t n) {
    const int64_t pos = std::clamp<int64_t>(b.Aux(), 0, b.Size());
    const size_t count = size_t(std::min<int64_t>(int64_t(n), b.Size() - pos));
    if (count) std::memcpy(dst, b.Data() + pos, count);
    b.SetAux(int32_t(pos + int64_t(count)));
    return count;
}

size_t OggMemoryRead(void* ptr, size_t size, size_t nmemb, void* source) {
    auto* b = static_cast<ByteBuffer*>(source);
    if (!b || !b->Data() || size == 0) return 0;
    return MemoryFileRead(*b, ptr, size * nmemb) / size;
}

int OggMemorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* b = static_cast<ByteBuffer*>(source);
    if (!b || !b->Data()) return -1;
    int64_t pos = b->Aux();
    if (whence == SEEK_SET)
        pos = offset;
    else if (whence == SEEK_CUR)
        pos += offset;
    else
        pos = b->Size();  // from the end: the end, whatever the offset
    // Positions stay inside the data so that the position field cannot overflow.
    b->SetAux(int32_t(std::clamp<int64_t>(pos, 0, b->Size())));
    return 0;
}

long OggMemoryTell(void* source) {
    auto* b = static_cast<ByteBuffer*>(source);
    if (!b || !b->Data()) return -1;
    return b->Aux();
}

int OggMemoryClose(void* source) {
    auto* b = static_cast<ByteBuffer*>(source);
    if (!b || !b->Data()) return -1;
    b->Free();
    return 0;
}

}  // namespace

Sound::Sound() : mask_key_(kAudioMaskKey, kAudioMaskKeyLength) { UpdateDuckedVolume(); }

Sound::~Sound() {
    StopAll();
    sound_data_.Free();
    pcm_.Free();
}

void Sound::SaveState() {
    ResetState();
    WriteInt(bgm_file_running);
    WriteInt(bgm_file_index);
    WriteInt(bg_voice_id);
    WriteInt(bg_voice_set);
    // No music streams are held yet: the stream rows are empty.
    WriteInt(current_stream);
}

void Sound::LoadState() {
    ReadInt(bgm_file_running);
    int32_t saved_index = 0;
    ReadInt(saved_index);
    ReadInt(bg_voice_id);
    ReadInt(bg_voice_set);
    SetBgmVolume(bgm_volume);
    if (!bgm_on) bgm_file_index = saved_index;
    ReadInt(current_stream);
}

void Sound::InitDirectSound(AudioDevice* device) { device_ = device; }

void Sound::StopAll() { ReleaseDirectSound(); }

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

int Sound::LoadBuffer(int slot) {
    if (slot < 0 || slot >= SoundSlot::kCount) return 0;
    AudioFormat format;
    bool decoded = false;
    uint8_t* d = sound_data_.Data();
    const int32_t size = sound_data_.Size();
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
    const ov_callbacks callbacks = {OggMemoryRead, OggMemorySeek, OggMemoryClose, OggMemoryTell};
    if (ov_open_callbacks(&sound_data_, &vf, nullptr, 0, callbacks) != 0) {
        // The decoder does not close a source it failed to open.
        return false;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    const double total = ov_time_total(&vf, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1000 || info->rate > 192000 ||
        !(total >= 0.0)) {
        ov_clear(&vf);
        return false;
    }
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
        if (r < 0) {
            ov_clear(&vf);
            pcm_.Free();
            return false;
        }
        pos += r;
    }
    format.channels = info->channels;
    format.sample_rate = int32_t(info->rate);
    format.bits = 16;
    ov_clear(&vf);
    return length > 0;
}

bool Sound::DecodeWaveAcm(AudioFormat& format) {
    const uint8_t* d = sound_data_.Data();
    const int64_t size = sound_data_.Size();
    if (!d || size < 36 || std::memcmp(d + 8, "WAVE", 4) != 0 || std::memcmp(d + 12, "fmt ", 4) != 0) return false;
    // The fmt chunk's size, then its tag, channels and rate, and its bits per sample; the
    // 36 bytes checked above hold them all.
    LeReader header(d, size_t(size));
    uint32_t fmt_length = 0, rate = 0;
    uint16_t tag = 0, channels = 0, bits = 0;
    header.Seek(16);
    header.U32(fmt_length);
    header.U16(tag);
    header.U16(channels);
    header.U32(rate);
    header.Seek(34);
    header.U16(bits);
    const int64_t fmt_size = fmt_length;
    if (fmt_size < 16 || 20 + fmt_size > size) return false;
    // PCM passes through; other encodings need a converter that this build lacks.
    if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate < 1000 || rate > 192000)
        return false;
    // The "data" tag: 4 bytes at a time from the end of the fmt chunk, up to the end of
    // the entry.
    int64_t p = 20 + fmt_size;
    while (p + 8 <= size && std::memcmp(d + p, "data", 4) != 0) p += 4;
    if (p + 8 > size) return false;
    const int64_t block = int64_t(channels) * (bits / 8);
    // A data chunk announced past the end of the entry keeps the bytes that are there.
    int64_t n = std::min<int64_t>(LoadLe32(d + p + 4), size - (p + 8));
    n = n / block * block;
    if (n <= 0) return false;
    pcm_.AssignBytes(d + p + 8, int32_t(n));
    format.channels = channels;
    format.sample_rate = int32_t(rate);
    format.bits = bits;
    return true;
}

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
    // The music (file and streams) would go down to the ducked volume here; the
    // background voice is lowered under the voice.
    if (bg_voice_set && !bg_voice_ducked) {
        saved_bg_voice_volume = bg_voice_volume;
        SetBgVoiceVolume(-9000);
        bg_voice_ducked = 1;
    }
}

void Sound::PlaySe() { PlaySlot(SoundSlot::kSe, se_volume); }
void Sound::PlayButtonSe() { PlaySlot(SoundSlot::kButtonSe, se_volume); }
void Sound::PlayBgVoice() { PlaySlot(SoundSlot::kBgVoice, bg_voice_volume); }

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

void Sound::SetBgVoiceVolume(int32_t v) {
    bg_voice_volume = v;
    if (AudioBuffer* b = slots_[SoundSlot::kBgVoice].get()) {
        b->SetVolume(v);
        b->Play(false);
    }
}

void Sound::SetBgmVolume(int32_t v) { bgm_volume = v; }

void Sound::UpdateDuckedVolume() {
    // (music + 10000) x 0.9 - 10000 in tenths, truncated toward zero.
    const int32_t d = int32_t(((int64_t(bgm_volume) + 10000) * 9 - 100000) / 10);
    ducked_volume = d == 0 ? -1000 : d;
}

int Sound::Poll() {
    if (!voice_playing) return 0;
    AudioBuffer* b = slots_[SoundSlot::kVoice].get();
    if (!b) return 1;
    if (!(b->Status() & AudioStatus::kPlaying) || !IsVoicePlaying()) StopVoice();
    return 0;
}
