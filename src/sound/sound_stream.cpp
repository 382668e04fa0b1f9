#include "sound/sound_stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "archive/format_constants.h"
#include "archive/le_bytes.h"
#include "sound/sound.h"

namespace {

// The longest decoded track a stream keeps in memory (loop mode): about 12 minutes of
// 16-bit stereo at 44100 Hz. A damaged Ogg header can announce any length.
constexpr int64_t kMaxTrackBytes = int64_t(1) << 27;
// Decoder calls in a row that give nothing before a decode-ahead gives up (a track that
// decodes to nothing, a damaged stream): keeps the loops finite.
constexpr int kMaxStalls = 64;


}  // namespace

SoundStream::SoundStream() = default;

SoundStream::~SoundStream() {
    EndWorker();
    std::lock_guard<std::mutex> lock(lock_);
    if (buffer) buffer->Stop();
    buffer.reset();
    ReleaseDecoder();
    data.Free();
    ring.Free();
}

void SoundStream::ReleaseDecoder() {
    if (decoder_open) {
        ov_clear(&decoder);  // closes the in-memory file, which frees the entry
        decoder_open = false;
    }
}

bool SoundStream::Open(AudioDevice* device) {
    if (buffer) buffer->Stop();
    buffer.reset();
    ReleaseDecoder();
    ring.Free();
    const int32_t keep_playing = playing, keep_active = active, keep_once = play_once;
    const double keep_volume = volume, keep_step = fade_step;
    const int32_t keep_acc = fade_accumulated, keep_interval = fade_interval;
    ClearState();
    playing = keep_playing, active = keep_active, play_once = keep_once;
    volume = keep_volume, fade_step = keep_step, fade_accumulated = keep_acc, fade_interval = keep_interval;

    uint8_t* d = data.Data();
    const int32_t size = data.Size();
    if (!d || size < StreamFileHeader::kSize + 4) {
        data.Free();
        return false;
    }
    StreamFileHeader header;
    header.loop_start = int32_t(LoadLe32(d));
    header.loop_end = int32_t(LoadLe32(d + 4));
    header.loop_buffer_length = int32_t(LoadLe32(d + 8));
    uint8_t* ogg = d + StreamFileHeader::kSize;
    if (std::memcmp(ogg, kAudioMaskMagic, 4) == 0) {
        Sound::UnmaskAudio(ogg, size_t(size - StreamFileHeader::kSize));
        std::memcpy(ogg, "OggS", 4);
    }
    // The decoder reads the Ogg file after the header; its seek and tell offsets count
    // from the start of that file, so that the offsets it keeps match the bytes it read.
    data.SetAux(StreamFileHeader::kSize);
    source_ = {&data, StreamFileHeader::kSize};
    if (ov_open_callbacks(&source_, &decoder, nullptr, 0, OggMemoryFile::Callbacks()) != 0) {
        data.Free();  // the decoder does not close a source it failed to open
        return false;
    }
    decoder_open = true;
    const vorbis_info* info = ov_info(&decoder, -1);
    const double seconds = ov_time_total(&decoder, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1000 || info->rate > 192000 ||
        !(seconds > 0.0)) {
        ReleaseDecoder();
        return false;
    }
    channels = info->channels;
    rate = int32_t(info->rate);
    const int32_t block = channels * 2;
    const double bytes = std::ceil(seconds * double(rate) * channels * 2.0);
    if (!(bytes <= double(kMaxTrackBytes))) {
        ReleaseDecoder();
        return false;
    }
    total_bytes = int32_t(int64_t(bytes) / block * block);
    if (total_bytes < block) {
        ReleaseDecoder();
        return false;
    }

    loop_mode = header.LoopMode() ? 1 : 0;
    if (loop_mode) {
        // Loop points inside the track; a loop end of 0, or one not after the loop start,
        // loops the whole track.
        const int64_t frames = total_bytes / block;
        int64_t start = std::clamp<int64_t>(header.loop_start, 0, frames);
        int64_t end = std::clamp<int64_t>(header.loop_end, 0, frames);
        if (end <= start) start = 0, end = frames;
        loop_start = int32_t(start * block);
        loop_end = int32_t(end * block);
        // At least a second, at most the track (or a second when the track is shorter).
        const int64_t length = std::clamp<int64_t>(header.loop_buffer_length, rate, std::max<int64_t>(rate, frames));
        loop_buffer_length = int32_t(length * block);
        const int32_t third = loop_buffer_length / 3;
        chunk = third - loop_buffer_length % third;
        ring.ResizeExact(total_bytes + kDecodePiece);
    } else {
        chunk = block * rate;
        ring.ResizeExact(chunk * 3 + kDecodePiece);
    }
    // Whole frames in each half, so a refill never splits a frame.
    chunk -= chunk % (block * 2);
    const uint32_t buffer_size = uint32_t(chunk) * 3;
    scratch_.ResizeExact(Half());
    if (device) {
        AudioFormat format;
        format.channels = channels;
        format.sample_rate = rate;
        format.bits = 16;
        buffer = device->CreateBuffer(format, buffer_size);
    }

    // Decode ahead and fill the whole buffer from the start of the track.
    if (loop_mode) {
        decoded = 0;
        DecodeAheadLooped();
        read_position = 0;
        std::vector<uint8_t> first(buffer_size);
        CopyLooped(first.data(), int32_t(buffer_size));
        if (buffer) buffer->Write(0, first.data(), buffer_size);
        if (!decoder_at_end && read_position >= decoded - Half()) DecodeAheadLooped();
    } else {
        DecodeAhead(0);
        const int32_t audio = WriteFromRing(0, int32_t(buffer_size));
        read_position += audio;
        if (play_once == PlayOnce::kDecoderAtEnd && read_position >= valid)
            BeginDrain(audio);
        else
            DecodeAhead(valid - read_position);
    }
    write_offset = int32_t(buffer_size / 2);
    half_flag = 0;
    return true;
}

void SoundStream::DecodeAhead(int32_t keep) {
    uint8_t* r = ring.Data();
    const int32_t ring_size = ring.Size();
    if (!r || ring_size <= kDecodePiece) return;
    keep = std::clamp(keep, 0, valid);
    if (keep > 0) {
        std::memmove(r, r + (valid - keep), size_t(keep));
        std::memset(r + keep, 0, size_t(ring_size - keep));
    }
    int32_t a = keep;
    // A play-once track whose end was met decodes nothing more: what follows it is silence.
    if (decoder_open && play_once != PlayOnce::kDecoderAtEnd) {
        int stalls = 0;
        while (a <= ring_size - kDecodePiece && stalls < kMaxStalls) {
            int bitstream = 0;
            const long got = ov_read(&decoder, reinterpret_cast<char*>(r + a), kDecodePiece, 0, 2, 1, &bitstream);
            if (got > 0) {
                a += int32_t(got);
                stalls = 0;
                continue;
            }
            ++stalls;
            if (got == 0) {
                // The end of the track: a play-once track stops, others start again.
                if (play_once == PlayOnce::kPlayOnce) {
                    play_once = PlayOnce::kDecoderAtEnd;
                    break;
                }
                if (stalls > 2) break;  // the track gave nothing since the last rewind
                ov_pcm_seek(&decoder, 0);
            }
        }
    }
    valid = a;
    read_position = 0;
}

void SoundStream::DecodeAheadLooped() {
    uint8_t* r = ring.Data();
    if (!r || !decoder_open || decoder_at_end) return;
    const int32_t limit = std::min(total_bytes, ring.Size());
    int32_t added = 0;
    int stalls = 0;
    while (added < chunk * 3 && decoded < limit && stalls < kMaxStalls) {
        const int32_t n = std::min(kDecodePiece, ring.Size() - decoded);
        int bitstream = 0;
        const long got = ov_read(&decoder, reinterpret_cast<char*>(r + decoded), n, 0, 2, 1, &bitstream);
        if (got > 0) {
            decoded += int32_t(got);
            added += int32_t(got);
            stalls = 0;
        } else if (got == 0) {
            break;  // the track is shorter than announced: what was decoded is the track
        } else {
            ++stalls;
        }
    }
    if (decoded >= limit || stalls >= kMaxStalls || (added < chunk * 3 && decoded < limit)) {
        // The whole track is in memory: the loop stays inside what was decoded.
        decoder_at_end = true;
        const int32_t block = channels * 2;
        const int32_t end = decoded / block * block;
        if (loop_end > end) loop_end = end;
        if (loop_start >= loop_end) loop_start = 0, loop_end = end;
    }
}

void SoundStream::CopyLooped(uint8_t* dst, int32_t n) {
    const uint8_t* r = ring.Data();
    if (!r || loop_end <= loop_start) {
        std::memset(dst, 0, size_t(n));
        return;
    }
    while (n > 0) {
        if (read_position >= loop_end) read_position = loop_start;
        const int32_t take = std::min(n, loop_end - read_position);
        while (!decoder_at_end && decoded < read_position + take) {
            const int32_t before = decoded;
            DecodeAheadLooped();
            if (decoded == before) break;
        }
        // The loop end is clamped to what was decoded; the ring is zero beyond it.
        std::memcpy(dst, r + read_position, size_t(take));
        dst += take;
        n -= take;
        read_position += take;
    }
}

int32_t SoundStream::WriteFromRing(uint32_t offset, int32_t n) {
    const int32_t audio = std::clamp(valid - read_position, 0, n);
    uint8_t* out = scratch_.Data();
    if (!buffer || !ring.Data() || !out) return audio;
    if (audio == n) {
        // All of it decoded: straight from the ring.
        buffer->Write(offset % buffer->Size(), ring.Data() + read_position, uint32_t(n));
        return audio;
    }
    // Written in pieces of the scratch size: the first fill covers the whole buffer.
    int32_t done = 0;
    while (done < n) {
        const int32_t piece = std::min(n - done, scratch_.Size());
        const int32_t from_ring = std::clamp(audio - done, 0, piece);
        if (from_ring > 0) std::memcpy(out, ring.Data() + read_position + done, size_t(from_ring));
        if (piece > from_ring) std::memset(out + from_ring, 0, size_t(piece - from_ring));
        buffer->Write((offset + uint32_t(done)) % buffer->Size(), out, uint32_t(piece));
        done += piece;
    }
    return audio;
}

void SoundStream::ApplyVolume() {
    if (fade_step == 0.0 && !volume_pending) return;
    volume_pending = false;
    if (buffer) buffer->SetVolume(int32_t(volume));
}

void SoundStream::BeginDrain(int32_t end_in_buffer) {
    const int32_t size = int32_t(BufferSize());
    if (size == 0) {
        play_once = PlayOnce::kNormal;
        return;
    }
    if (end_in_buffer <= 0) end_in_buffer = size;
    tail_end = end_in_buffer;
    drain_half = (tail_end - 1) < Half() ? 0 : 1;
    drain_count = 0;
    play_once = PlayOnce::kDraining;
}

void SoundStream::StepDrain(uint32_t play) {
    const int32_t half = Half();
    const int cursor_half = int32_t(play) < half ? 0 : 1;
    if (drain_count == 0) {
        if (cursor_half != drain_half) return;
        // The cursor plays the tail's half: what the other half holds has been heard, and
        // silence follows the tail.
        uint8_t* zero = scratch_.Data();
        if (zero) {
            std::memset(zero, 0, size_t(half));
            buffer->Write(drain_half == 0 ? uint32_t(half) : 0u, zero, uint32_t(half));
        }
        drain_count = 1;
    }
    if (cursor_half != drain_half || int32_t(play) >= tail_end) play_once = PlayOnce::kNormal;
}

bool SoundStream::ChooseHalf(uint32_t play) {
    const int32_t half = Half();
    if (half_flag == 1 && int32_t(play) < half) {
        // The cursor came back into the first half: the second is refilled.
        half_flag = 0;
        write_offset = half;
        return true;
    }
    if (half_flag == 0 && int32_t(play) >= half) {
        half_flag = 1;
        write_offset = 0;
        return true;
    }
    return false;
}

void SoundStream::Refill() {
    if (!playing) return;
    ApplyVolume();
    if (!buffer) return;
    uint32_t play = 0;
    buffer->GetCursors(&play, nullptr);
    if (play_once == PlayOnce::kDraining) {
        StepDrain(play);
        return;
    }
    const int32_t half = Half();
    if (!ChooseHalf(play)) return;
    const int32_t audio = WriteFromRing(uint32_t(write_offset), half);
    read_position += audio;
    if (play_once == PlayOnce::kDecoderAtEnd) {
        // The tail is written whole, however many halves it takes; then the drain.
        if (read_position >= valid) BeginDrain(write_offset + audio);
        return;
    }
    if (read_position >= valid - kDecodePiece) DecodeAhead(valid - read_position);
}

void SoundStream::RefillLooped() {
    if (!playing) return;
    ApplyVolume();
    if (!buffer) return;
    uint32_t play = 0;
    buffer->GetCursors(&play, nullptr);
    const int32_t half = Half();
    if (!ChooseHalf(play)) return;
    if (read_position >= loop_end) read_position = loop_start;
    if (read_position + half <= loop_end && (decoder_at_end || read_position + half <= decoded)) {
        // No splice in this half: straight from the decoded track.
        buffer->Write(uint32_t(write_offset), ring.Data() + read_position, uint32_t(half));
        read_position += half;
    } else {
        CopyLooped(scratch_.Data(), half);
        buffer->Write(uint32_t(write_offset), scratch_.Data(), uint32_t(half));
    }
    if (!decoder_at_end && decoded < total_bytes - kDecodePiece && read_position >= decoded - half) DecodeAheadLooped();
}

void SoundStream::Close() {
    std::lock_guard<std::mutex> lock(lock_);
    ReleaseDecoder();
    data.Free();
    if (buffer) buffer->Stop();
    buffer.reset();
    ring.Free();
    scratch_.Free();
    ClearState();
}

void SoundStream::ClearState() {
    buffer.reset();
    channels = rate = total_bytes = decoded = read_position = valid = chunk = write_offset = 0;
    volume = 0.0;
    fade_step = 0.0;
    fade_accumulated = fade_interval = 0;
    half_flag = 0;
    play_once = PlayOnce::kNormal;
    drain_half = drain_count = 0;
    loop_mode = loop_start = loop_end = loop_buffer_length = 0;
    volume_pending = false;
    tail_end = 0;
    decoder_at_end = false;
}

void SoundStream::StartWorker(bool threaded) {
    signal_.Reset();
    worker_started_ = true;
    worker_threaded_ = threaded;
    if (threaded) worker_ = std::thread([this] { RunWorker(); });
}

void SoundStream::RunWorker() {
    for (;;) {
        const ThreadPriority wanted = wanted_priority_.load();
        if (wanted != applied_priority_) {
            SetCurrentThreadPriority(wanted);
            applied_priority_ = wanted;
        }
        const StreamWorkerSignal::Wake wake = signal_.Wait(std::chrono::milliseconds(1000));
        if (wake == StreamWorkerSignal::Wake::kQuit) break;
        if (wake == StreamWorkerSignal::Wake::kEvent) {
            std::lock_guard<std::mutex> lock(lock_);
            RefillForEvent();
        }
    }
    Close();
}

void SoundStream::ServeByHand() {
    if (!worker_started_ || worker_threaded_) return;
    if (signal_.Poll() == StreamWorkerSignal::Wake::kEvent) {
        std::lock_guard<std::mutex> lock(lock_);
        RefillForEvent();
    }
    if (signal_.QuitPosted()) {
        Close();
        worker_started_ = false;
    }
}

void SoundStream::EndWorker() {
    if (!worker_started_) return;
    signal_.PostQuit();
    if (worker_threaded_) {
        if (worker_.joinable()) worker_.join();
        worker_started_ = false;
    } else {
        ServeByHand();
    }
}
