// AudioDevice: the sound output the game plays through. The game makes secondary buffers
// of 16-bit (or 8-bit) PCM with a format and a size, writes samples into a region of
// them, and plays them once or looping; the device mixes every playing buffer into its
// output. Volumes are in hundredths of a decibel, -10000 (silent) to 0 (full).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct AudioFormat {
    int32_t channels = 2;       // 1 or 2
    int32_t sample_rate = 44100;
    int32_t bits = 16;          // 8 (unsigned) or 16 (signed little-endian)
    int32_t BlockAlign() const { return channels * (bits / 8); }
};

namespace AudioStatus {
inline constexpr uint32_t kPlaying = 0x1;
inline constexpr uint32_t kLooping = 0x4;
}  // namespace AudioStatus

inline constexpr int32_t kAudioVolumeMin = -10000;
inline constexpr int32_t kAudioVolumeMax = 0;

class AudioBuffer {
public:
    virtual ~AudioBuffer() = default;
    virtual const AudioFormat& Format() const = 0;
    virtual uint32_t Size() const = 0;
    // Copies `n` bytes into the buffer from byte `offset`, wrapping at the end of the
    // buffer; false (nothing written) when the offset is outside it or n exceeds its size.
    virtual bool Write(uint32_t offset, const void* data, uint32_t n) = 0;
    virtual void Play(bool looping) = 0;
    virtual void Stop() = 0;
    virtual uint32_t Status() const = 0;  // AudioStatus flags
    // The byte that plays next, and the first byte that is safe to write.
    virtual void GetCursors(uint32_t* play, uint32_t* write) const = 0;
    virtual void SetPosition(uint32_t byte_offset) = 0;
    virtual void SetVolume(int32_t hundredths_db) = 0;
    virtual int32_t Volume() const = 0;
};

// A source that a producer feeds with 16-bit stereo frames at the device's output rate
// (44100 Hz) while the device drains them. The count of frames the device has taken is
// the clock of whatever the producer plays; it stands still while the source is paused
// or runs dry.
class AudioPushSource {
public:
    static constexpr int32_t kRate = 44100;
    virtual ~AudioPushSource() = default;
    // Appends up to `frames` frames (left, right interleaved); returns how many it took.
    virtual size_t Push(const int16_t* samples, size_t frames) = 0;
    // Frames that fit now, and frames queued but not yet taken.
    virtual size_t Space() const = 0;
    virtual size_t Queued() const = 0;
    // Frames taken by the device since the source was made.
    virtual uint64_t Consumed() const = 0;
    // Drops every queued frame (a seek).
    virtual void Clear() = 0;
    virtual void SetPlaying(bool playing) = 0;
    virtual void SetVolume(int32_t hundredths_db) = 0;
    virtual int32_t Volume() const = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // A paused, empty push source holding at most `capacity` frames; null when the device
    // has none. The source must be destroyed before the device.
    virtual std::unique_ptr<AudioPushSource> CreatePushSource(size_t capacity) {
        (void)capacity;
        return nullptr;
    }
    // A silent, stopped buffer of `size` bytes; null when the format is not supported or
    // the size is 0. The buffer must be destroyed before the device.
    virtual std::unique_ptr<AudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t size) = 0;
};
