// AudioMixer: an AudioDevice whose playing buffers are mixed by hand into 16-bit stereo
// at 44100 Hz. The SDL output pulls it from its audio callback; tests pull it directly.
// Each buffer's volume is a gain of 10^(v/2000); the sum is clipped to 16 bits. Mixing
// takes no allocation: it walks the registered buffers under the mixer's lock and
// accumulates in a fixed stack block. A buffer at the output rate is copied sample for
// sample; other rates are resampled band-limited through a windowed-sinc table made once
// per rate when the first buffer of that rate is created.
//
// The lock and the list of buffers are shared by the mixer and its buffers, so a buffer
// that outlives its mixer (the game's sound slots going after the device) still has
// them: the lifetime is safe by construction.
//
// Pure C++ beside the platform interfaces, header-only, so that the desktop's SDL output
// and the headless test device take the same mixer without the test programs linking the
// desktop backends.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/resampler_table.h"
#include "platform/audio_device.h"

class AudioMixer : public AudioDevice {
public:
    static constexpr int32_t kOutputRate = 44100;

    AudioMixer() : shared_(std::make_shared<Shared>()) { shared_->buffers.reserve(64); }
    ~AudioMixer() override = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    std::unique_ptr<AudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t size) override {
        if (size == 0 || (format.channels != 1 && format.channels != 2) ||
            (format.bits != 8 && format.bits != 16) || format.sample_rate < 1000 ||
            format.sample_rate > 192000)
            return nullptr;
        std::shared_ptr<const ResamplerTable> table;
        if (format.sample_rate != kOutputRate) {
            std::lock_guard<std::mutex> lock(tables_mutex_);
            auto& cached = tables_[format.sample_rate];
            if (!cached) cached = std::make_shared<const ResamplerTable>(format.sample_rate, kOutputRate);
            table = cached;
        }
        auto b = std::make_unique<Buffer>(shared_, format, size, std::move(table));
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->buffers.push_back(b.get());
        return b;
    }

    // Mixes `frames` stereo frames (left, right interleaved) into `out` and advances
    // every playing buffer.
    void Mix(int16_t* out, size_t frames) {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        constexpr size_t kBlock = 256;
        int32_t acc[kBlock * 2];
        while (frames > 0) {
            const size_t n = std::min(frames, kBlock);
            std::memset(acc, 0, sizeof(int32_t) * n * 2);
            for (Buffer* b : shared_->buffers)
                if (b->playing_) b->MixInto(acc, n);
            for (size_t i = 0; i < n * 2; ++i) out[i] = int16_t(std::clamp<int32_t>(acc[i], -32768, 32767));
            out += n * 2;
            frames -= n;
        }
    }

    // The gain of a volume in hundredths of a decibel, in 1/65536 steps.
    static int32_t GainQ16(int32_t hundredths_db) {
        const int32_t v = std::clamp(hundredths_db, kAudioVolumeMin, kAudioVolumeMax);
        if (v <= kAudioVolumeMin) return 0;
        return int32_t(std::lround(std::pow(10.0, v / 2000.0) * 65536.0));
    }

private:
    class Buffer;
    struct Shared {
        std::mutex mutex;
        std::vector<Buffer*> buffers;
    };

    class Buffer : public AudioBuffer {
    public:
        Buffer(std::shared_ptr<Shared> shared, const AudioFormat& format, uint32_t size, std::shared_ptr<const ResamplerTable> table)
            : shared_(std::move(shared)), format_(format), data_(size, format.bits == 8 ? 0x80 : 0), table_(std::move(table)) {
            frame_bytes_ = uint32_t(format.BlockAlign());
            frames_ = size / frame_bytes_;
            step_q32_ = (uint64_t(uint32_t(format.sample_rate)) << 32) / uint32_t(kOutputRate);
            gain_q16_ = GainQ16(0);
        }
        ~Buffer() override {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            auto& v = shared_->buffers;
            v.erase(std::remove(v.begin(), v.end(), this), v.end());
        }
        const AudioFormat& Format() const override { return format_; }
        uint32_t Size() const override { return uint32_t(data_.size()); }
        bool Write(uint32_t offset, const void* data, uint32_t n) override {
            const uint64_t size = data_.size();
            if (offset >= size || n > size) return false;
            std::lock_guard<std::mutex> lock(shared_->mutex);
            const uint32_t first = uint32_t(std::min<uint64_t>(n, size - offset));
            const auto* src = static_cast<const uint8_t*>(data);
            if (first) std::memcpy(data_.data() + offset, src, first);
            if (n > first) std::memcpy(data_.data(), src + first, n - first);
            return true;
        }
        void Play(bool looping) override {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            looping_ = looping;
            playing_ = frames_ > 0;
        }
        void Stop() override {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            playing_ = false;
        }
        uint32_t Status() const override {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            return (playing_ ? AudioStatus::kPlaying : 0) | (playing_ && looping_ ? AudioStatus::kLooping : 0);
        }
        void GetCursors(uint32_t* play, uint32_t* write) const override {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            const uint32_t p = uint32_t(position_q32_ >> 32) * frame_bytes_;
            if (play) *play = p;
            // The mixer reads a block of at most 256 output frames (512 input frames at
            // twice the rate) ahead of the cursor, and the resampler's taps beyond that.
            const uint32_t ahead = 512u + uint32_t(table_ ? table_->HalfTaps() : 0);
            if (write) *write = uint32_t((p + ahead * frame_bytes_) % data_.size());
        }
        void SetPosition(uint32_t byte_offset) override {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            const uint32_t frame = std::min(byte_offset / frame_bytes_, frames_);
            position_q32_ = uint64_t(frame) << 32;
        }
        void SetVolume(int32_t v) override {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            volume_ = std::clamp(v, kAudioVolumeMin, kAudioVolumeMax);
            gain_q16_ = GainQ16(volume_);
        }
        int32_t Volume() const override {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            return volume_;
        }

        // Under the mixer's lock.
        void MixInto(int32_t* acc, size_t n) {
            if (table_) {
                MixResampled(acc, n);
                return;
            }
            const uint8_t* d = data_.data();
            const uint64_t end = uint64_t(frames_) << 32;
            for (size_t i = 0; i < n; ++i) {
                if (!WrapOrEnd(end)) return;
                const uint8_t* f = d + size_t(position_q32_ >> 32) * frame_bytes_;
                const int32_t l = SampleAt(f, 0);
                const int32_t r = format_.channels == 2 ? SampleAt(f, 1) : l;
                acc[i * 2] += int32_t((int64_t(l) * gain_q16_) >> 16);
                acc[i * 2 + 1] += int32_t((int64_t(r) * gain_q16_) >> 16);
                position_q32_ += step_q32_;
            }
        }

        // The same through the band-limited filter: each output frame is the weighted sum
        // of the input frames around its fractional position (wrapping in a looping
        // buffer, silence outside a once-only one).
        void MixResampled(int32_t* acc, size_t n) {
            const uint8_t* d = data_.data();
            const uint64_t end = uint64_t(frames_) << 32;
            const int half = table_->HalfTaps();
            const int taps = table_->Taps();
            const int64_t frames = int64_t(frames_);
            const float gain = float(gain_q16_) / 65536.0f;
            const bool stereo = format_.channels == 2;
            for (size_t i = 0; i < n; ++i) {
                if (!WrapOrEnd(end)) return;
                const int64_t index = int64_t(position_q32_ >> 32);
                const uint64_t scaled = uint64_t(uint32_t(position_q32_)) * uint64_t(ResamplerTable::kPhases);
                const int phase = int(scaled >> 32);
                const float t = float(uint32_t(scaled)) * (1.0f / 4294967296.0f);
                const float* c0 = table_->Phase(phase);
                const float* c1 = table_->Phase(phase + 1);
                const int64_t first = index - half + 1;
                float l = 0.0f, r = 0.0f;
                if (first >= 0 && first + taps <= frames) {
                    const uint8_t* f = d + size_t(first) * frame_bytes_;
                    for (int k = 0; k < taps; ++k, f += frame_bytes_) {
                        const float c = c0[k] + t * (c1[k] - c0[k]);
                        l += c * float(SampleAt(f, 0));
                        if (stereo) r += c * float(SampleAt(f, 1));
                    }
                } else {
                    for (int k = 0; k < taps; ++k) {
                        int64_t j = first + k;
                        if (looping_)
                            j = ((j % frames) + frames) % frames;
                        else if (j < 0 || j >= frames)
                            continue;
                        const uint8_t* f = d + size_t(j) * frame_bytes_;
                        const float c = c0[k] + t * (c1[k] - c0[k]);
                        l += c * float(SampleAt(f, 0));
                        if (stereo) r += c * float(SampleAt(f, 1));
                    }
                }
                if (!stereo) r = l;
                acc[i * 2] += Round(l * gain);
                acc[i * 2 + 1] += Round(r * gain);
                position_q32_ += step_q32_;
            }
        }

        // At the end: a looping buffer starts again, a once-only one stops (false).
        bool WrapOrEnd(uint64_t end) {
            if (position_q32_ < end) return true;
            if (!looping_) {
                playing_ = false;
                position_q32_ = end;
                return false;
            }
            position_q32_ %= end;
            return true;
        }
        int32_t SampleAt(const uint8_t* f, int channel) const {
            if (format_.bits == 16) return int16_t(uint16_t(f[channel * 2] | (f[channel * 2 + 1] << 8)));
            return (int32_t(f[channel]) - 128) * 256;
        }
        static int32_t Round(float v) { return int32_t(v >= 0.0f ? v + 0.5f : v - 0.5f); }

        std::shared_ptr<Shared> shared_;
        AudioFormat format_;
        std::vector<uint8_t> data_;
        uint32_t frame_bytes_ = 4;
        uint32_t frames_ = 0;
        std::shared_ptr<const ResamplerTable> table_;  // null at the output rate
        uint64_t step_q32_ = uint64_t(1) << 32;
        uint64_t position_q32_ = 0;
        int32_t volume_ = 0;
        int32_t gain_q16_ = 65536;
        bool playing_ = false;
        bool looping_ = false;

        friend class AudioMixer;
    };

    std::shared_ptr<Shared> shared_;
    // One resampling table per input rate, shared by that rate's buffers.
    std::mutex tables_mutex_;
    std::map<int32_t, std::shared_ptr<const ResamplerTable>> tables_;
};
