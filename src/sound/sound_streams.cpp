// The sound manager's music streams: the array, opening and starting, volumes, ramps and
// fades stepped on the timer, the play-once hand-over, and the workers.
#include <algorithm>

#include "sound/sound.h"

// Stopping comes first because it waits for the workers to end, so no worker still uses a stream
// when clear() destroys it. A negative count leaves the array empty.
void Sound::CreateStreams(int32_t count) {
    StopAllStreams();
    streams_.clear();
    for (int32_t i = 0; i < std::max(count, 0); ++i) streams_.push_back(std::make_unique<SoundStream>());
}

// Gives nullptr for -1, the value current_stream and queued_stream hold for "none", so callers
// pass those indexes in and test only the pointer.
SoundStream* Sound::Stream(int32_t n) {
    return n >= 0 && n < StreamCount() ? streams_[size_t(n)].get() : nullptr;
}

void Sound::ServeStreamWorkers() {
    for (auto& s : streams_) s->ServeByHand();
}

void Sound::EndStreamWorker(int32_t n) {
    if (SoundStream* s = Stream(n)) s->EndWorker();
}

// The caller holds the stream's lock and has ended its old worker. OpenAndPlayStream sets the
// playing flags before this call, so a failed open has to take them back.
int Sound::OpenStream(SoundStream& stream) {
    if (!stream.Open(device_)) {
        stream.playing = 0;
        stream.active = 0;
        stream.play_once = PlayOnce::kNormal;
        return 0;
    }
    stream_buffer_size = int32_t(stream.BufferSize());
    stream.StartWorker(workers_threaded_);
    return 1;
}

void Sound::StartStreamPlaying(SoundStream& stream) {
    if (stream.buffer) {
        stream.buffer->Play(true);
        stream.buffer->SetVolume(int32_t(stream.volume));
    }
    stream.RaisePriority();
}

// Only posts the quit request: the worker needs this same lock to close the stream, so waiting for
// it here would deadlock.
void Sound::StopStreamLocked(SoundStream& stream) {
    stream.playing = 0;
    stream.active = 0;
    stream.PostQuit();
}

void Sound::SetStreamVolume(int32_t v) {
    for (auto& s : streams_) {
        std::lock_guard<std::mutex> lock(s->Lock());
        // A stream fading out keeps its own volume and step; one fading in jumps to the new volume
        // and its fade ends.
        if (!s->playing || !s->active) continue;
        s->volume = v;
        s->fade_step = 0.0;
        if (s->buffer) s->buffer->SetVolume(v);
    }
}

void Sound::RampStreamVolume(int32_t target) {
    if (target == 0) target = -1;
    for (auto& s : streams_) {
        std::lock_guard<std::mutex> lock(s->Lock());
        if (!s->playing) continue;
        if (s->active) {
            // Ten timer steps: back at the target after 1000 ms.
            s->fade_step = (double(target) - s->volume) / 10.0;
            s->fade_interval = 100;
            s->fade_accumulated = 0;
        } else {
            s->fade_step = 0.0;
            // A stream already fading out is not brought back by the ramp but ended at once.
            StopStreamLocked(*s);
        }
    }
}

void Sound::StepStreamFades() {
    const int32_t tick = timer_tick_ms;
    for (auto& s : streams_) {
        bool still_playing = false;
        {
            std::lock_guard<std::mutex> lock(s->Lock());
            if (s->playing && s->fade_step != 0.0) {
                s->fade_accumulated += tick;
                // An interval of 0 or less steps once per tick.
                const int32_t interval = s->fade_interval > 0 ? s->fade_interval : tick;
                // Time left over carries to the next tick: with an interval of 100, an accumulated
                // 250 makes two steps and keeps 50.
                while (s->fade_step != 0.0 && s->fade_accumulated >= interval) {
                    s->fade_accumulated -= interval;
                    s->volume_pending = true;
                    if (s->active) {
                        s->volume += s->fade_step;
                        if (s->volume >= bgm_volume) {
                            s->fade_interval = 0;
                            s->fade_accumulated = 0;
                            s->volume = bgm_volume;
                            s->fade_step = 0.0;
                        }
                    } else {
                        // The step of a fade-out is positive and is subtracted: from -1000, 450
                        // per step reaches -10000 after 20 steps.
                        s->volume -= s->fade_step;
                        if (s->volume <= kAudioVolumeMin) {
                            s->fade_step = 0.0;
                            s->PostQuit();
                            s->playing = 0;
                        }
                    }
                }
            }
            still_playing = s->playing != 0;
        }
        // Sent on every tick while the stream plays, fading or not, because this event also makes
        // the worker refill the buffer. It follows the unlock so that the woken worker can take
        // the lock.
        if (still_playing) s->Signal();
    }
}

void Sound::SwitchToNextStream(int no_start) {
    if (!play_once_pending) return;
    play_once_pending = 0;
    if (SoundStream* s = Stream(current_stream)) {
        std::lock_guard<std::mutex> lock(s->Lock());
        StopStreamLocked(*s);
    }
    current_stream = -1;
    // With no_start the queued index stays set; SetBgmEnabled then makes it the current stream.
    if (no_start || queued_stream == -1) return;
    StartQueuedStream();
}

void Sound::StartQueuedStream() {
    current_stream = queued_stream;
    queued_stream = -1;
    if (SoundStream* s = Stream(current_stream)) {
        std::lock_guard<std::mutex> lock(s->Lock());
        // The queued stream was opened silent and idle beforehand, so only its volume and flags
        // are missing. The volume must be set before StartStreamPlaying, which hands it to the
        // buffer.
        s->volume = bgm_volume;
        s->playing = 1;
        s->active = 1;
        StartStreamPlaying(*s);
    }
}

// Call only while a hand-over is pending: play_once is kNormal for ordinary music too, which would
// be stopped here. Until the play-once track has returned to kNormal nothing changes, so the call
// can be repeated.
void Sound::CompletePlayOnce() {
    SoundStream* s = Stream(current_stream);
    if (!s) return;
    {
        std::lock_guard<std::mutex> lock(s->Lock());
        if (s->play_once != PlayOnce::kNormal) return;
        play_once_pending = 0;
        StopStreamLocked(*s);
    }
    // With music off the queued stream waits for music to come back.
    if (queued_stream == -1 || !bgm_on) return;
    StartQueuedStream();
}

void Sound::StopAllStreams() {
    for (auto& s : streams_) {
        {
            std::lock_guard<std::mutex> lock(s->Lock());
            s->playing = 0;
            s->active = 0;
        }
        // Outside the lock, since the worker takes it to close the stream before it ends.
        s->EndWorker();
        s->LowerPriority();
    }
}

void Sound::StreamFlags(int32_t n, int32_t& playing, int32_t& active) {
    playing = active = 0;
    if (SoundStream* s = Stream(n)) {
        // One lock covers both reads, so the pair belongs to the same moment.
        std::lock_guard<std::mutex> lock(s->Lock());
        playing = s->playing;
        active = s->active;
    }
}
