// SoundStream: one music entry of the archive streamed into an audio buffer of three
// chunks. Its Ogg Vorbis data is decoded ahead into a PCM ring; on each event a worker
// copies half a buffer from the ring into the half that the play cursor has just left.
// Plain mode loops the whole track by seeking the decoder back to its start; loop mode
// keeps the whole decoded track and splices from the loop end back to the loop start.
// A play-once stream stops decoding at the end of its track, writes its tail and drains.
//
// Locking: every field below is guarded by Lock(). The worker takes it around a refill
// and around closing; the main thread around every change of the volume, fade, playing,
// active and play-once fields and around opening. The main thread never waits for the
// worker while holding the lock.
#pragma once

#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "archive/byte_buffer.h"
#include "platform/audio_device.h"
#include "platform/thread_priority.h"
#include "sound/ogg_memory_file.h"
#include "sound/stream_worker_signal.h"

// The first 12 bytes of a music entry: loop start, loop end and loop buffer length in
// sample frames, little-endian. All zero: plain mode.
struct StreamFileHeader {
    static constexpr int32_t kSize = 12;
    int32_t loop_start = 0;
    int32_t loop_end = 0;
    int32_t loop_buffer_length = 0;
    bool LoopMode() const { return loop_start != 0 || loop_end != 0 || loop_buffer_length != 0; }
};

namespace PlayOnce {
inline constexpr int32_t kNormal = 0;
inline constexpr int32_t kPlayOnce = 1;
inline constexpr int32_t kDecoderAtEnd = 3;
inline constexpr int32_t kDraining = 2;
}  // namespace PlayOnce

class SoundStream {
public:
    // The decoder works ahead in pieces of this size.
    static constexpr int32_t kDecodePiece = 4096;

    SoundStream();
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    std::mutex& Lock() { return lock_; }

    // The entry's bytes. The main thread reads an entry here only while no worker runs
    // (after EndWorker).
    ByteBuffer& Data() { return data; }

    // Under the lock: reads the header, unmasks, opens the decoder, sizes the buffers,
    // creates the audio buffer, decodes ahead and fills the whole buffer. False (the stream
    // left idle, the entry freed) when the entry is shorter than its header or its Ogg
    // data does not open. Does not play and does not start the worker.
    bool Open(AudioDevice* device);

    void DecodeAhead(int32_t keep);
    void DecodeAheadLooped();
    void Refill();
    void RefillLooped();
    // The worker's answer to a quit request: decoder, buffer, entry and ring released,
    // the state cleared. Takes the lock itself.
    void Close();
    void ClearState();

    // Starts the worker: a thread, or, served by hand, nothing until ServeByHand runs.
    void StartWorker(bool threaded);
    bool HasWorker() const { return worker_started_; }
    // Wakes the worker once (the event).
    void Signal() { signal_.Set(); }
    // The quit request; the worker closes the stream and ends.
    void PostQuit() { signal_.PostQuit(); }
    // Posts the quit request and waits until the worker has closed the stream and ended.
    // Never called with the lock held.
    void EndWorker();
    // One pass of a worker served by hand: a pending event refills, then a pending quit
    // closes. What the thread does, on the calling thread.
    void ServeByHand();

    // Asks the worker to run at this priority (applied by the worker itself when it
    // wakes; a hint only).
    void RaisePriority() { wanted_priority_ = ThreadPriority::kHighest; }
    void LowerPriority() { wanted_priority_ = ThreadPriority::kLowest; }
    ThreadPriority WantedPriority() const { return wanted_priority_.load(); }

    // One refill in the stream's mode (under the lock).
    void RefillForEvent() {
        if (loop_mode)
            RefillLooped();
        else
            Refill();
    }

    // Fields, in the order of the stream record.
    std::unique_ptr<AudioBuffer> buffer;
    ByteBuffer data;  // exact; its third field is the in-memory file's read position
    ByteBuffer ring;  // exact
    OggVorbis_File decoder{};
    bool decoder_open = false;
    int32_t channels = 0;
    int32_t rate = 0;
    int32_t total_bytes = 0;  // ceil(total time x rate x channels x 2), whole frames
    int32_t decoded = 0;      // loop mode: the ring offset where decoding continues
    int32_t read_position = 0;
    int32_t valid = 0;
    int32_t chunk = 0;
    int32_t write_offset = 0;
    double volume = -10000.0;  // hundredths of a decibel
    double fade_step = 0.0;    // applied once per fade interval
    int32_t playing = 0;
    int32_t active = 0;  // 1 playing normally or fading in, 0 fading out
    int32_t fade_accumulated = 0;
    int32_t fade_interval = 0;
    int32_t half_flag = 0;  // 1: the play cursor was last seen in the second half
    int32_t play_once = PlayOnce::kNormal;
    int32_t drain_half = 0;
    int32_t drain_count = 0;
    int32_t loop_mode = 0;
    int32_t loop_start = 0;  // bytes once opened
    int32_t loop_end = 0;
    int32_t loop_buffer_length = 0;
    // Set while a fade runs so that the worker also applies the volume once after it.
    bool volume_pending = false;
    // Where the audio of a play-once track ends in the buffer (bytes, 1..buffer size).
    int32_t tail_end = 0;
    // The end of the track was met while decoding.
    bool decoder_at_end = false;

    int32_t Half() const { return chunk * 3 / 2; }
    uint32_t BufferSize() const { return buffer ? buffer->Size() : 0; }

private:
    void ApplyVolume();
    // Picks the half to refill from the play cursor (the half it has left); false when
    // the cursor is still in the half it was last seen in.
    bool ChooseHalf(uint32_t play);
    // Half a buffer (or `n` bytes) from the ring at the read position into the buffer at
    // `offset`; bytes past the valid ones are written as silence. The count of audio
    // bytes written.
    int32_t WriteFromRing(uint32_t offset, int32_t n);
    // `n` bytes of the looped track from the read position into `dst`, going back to the
    // loop start at the loop end as often as needed.
    void CopyLooped(uint8_t* dst, int32_t n);
    void ReleaseDecoder();
    void BeginDrain(int32_t end_in_buffer);
    void StepDrain(uint32_t play);
    void RunWorker();

    std::mutex lock_;
    StreamWorkerSignal signal_;
    std::thread worker_;
    bool worker_started_ = false;
    bool worker_threaded_ = false;
    std::atomic<ThreadPriority> wanted_priority_{ThreadPriority::kNormal};
    ThreadPriority applied_priority_ = ThreadPriority::kNormal;
    OggMemoryFile::Source source_;  // the decoder's view of the entry
    // Scratch for a spliced half, sized when the stream opens (no allocation per refill).
    ByteBuffer scratch_;
};
