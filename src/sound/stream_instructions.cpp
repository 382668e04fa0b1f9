// The executive's music-stream instructions (cross-fade, fade out, play once, the short
// wait that pumps the fades), the timer's fade step, the four sound switches, and the
// streams' part of restoring a save.
#include <chrono>
#include <future>
#include <thread>

#include "executive/main_executive.h"

namespace {

// A' of the fade formulas: the music volume, or -1 when it is 0.
int64_t FadeTop(int32_t music_volume) { return music_volume == 0 ? -1 : music_volume; }

// A fade-out step too large for any volume: the stream ends on the next tick.
constexpr double kEndOnNextTick = 1e9;

}  // namespace

int MainExecutive::OpenAndPlayStream(int32_t n, double volume, double fade_step, int32_t play_once) {
    SoundStream* s = sound.Stream(n);
    if (!s) return -1;
    // The old worker closes the stream and ends before the entry is read again.
    sound.EndStreamWorker(n);
    if (!lzw_.ReadBgmEntry(n, s->Data())) return -1;
    std::lock_guard<std::mutex> lock(s->Lock());
    s->volume = volume;
    s->fade_step = fade_step;
    s->fade_interval = fade_step != 0.0 ? 100 : 0;
    s->fade_accumulated = 0;
    s->playing = 1;
    s->active = 1;
    s->play_once = play_once;
    if (!sound.OpenStream(*s)) return 0;
    Sound::StartStreamPlaying(*s);
    return 1;
}

bool MainExecutive::TurnBackFadingStream(int32_t n) {
    SoundStream* s = sound.Stream(n);
    if (!s) return false;
    std::lock_guard<std::mutex> lock(s->Lock());
    if (!s->playing || s->active) return false;
    s->active = 1;
    s->fade_accumulated = 0;
    s->volume = sound.bgm_volume;
    if (s->buffer) s->buffer->SetVolume(sound.bgm_volume);
    s->RaisePriority();
    return true;
}

// 131: cross-fade to stream N over T ms (0: on the next tick; -1: at once).
void MainExecutive::OpCrossFadeStream() {
    const int32_t n = FetchIntArg();
    const int32_t t = FetchIntArg();
    if (n == -1) return;
    if (!sound.bgm_on) {
        sound.current_stream = n;  // played when music is turned on
        return;
    }
    if (n == sound.current_stream || n == sound.queued_stream) return;
    if (!sound.Stream(n)) return;
    if (sound.play_once_pending && sound.queued_stream == -1) {
        // Prepared now, started when the play-once track has ended.
        sound.queued_stream = n;
        SoundStream* s = sound.Stream(n);
        sound.EndStreamWorker(n);
        if (!lzw_.ReadBgmEntry(n, s->Data())) return;
        std::lock_guard<std::mutex> lock(s->Lock());
        s->playing = 0;
        s->active = 0;
        s->play_once = PlayOnce::kNormal;
        sound.OpenStream(*s);
        return;
    }
    // A pending hand-over is dropped, and its queued stream closed.
    if (sound.queued_stream != -1) {
        const int32_t dropped = sound.queued_stream;
        if (SoundStream* q = sound.Stream(dropped)) {
            {
                std::lock_guard<std::mutex> lock(q->Lock());
                Sound::StopStreamLocked(*q);
            }
            sound.EndStreamWorker(dropped);
        }
    }
    sound.queued_stream = -1;
    sound.play_once_pending = 0;

    const bool at_once = t < 0 || text_win.skip;
    const int64_t t1 = t == 0 ? 1 : t;
    // The step per millisecond is a whole number of hundredths of a decibel.
    const int64_t whole_step = (FadeTop(sound.bgm_volume) + 10000) * 100 / t1;
    const double step = at_once ? 0.0 : double(whole_step);
    if (SoundStream* cur = sound.Stream(sound.current_stream)) {
        std::lock_guard<std::mutex> lock(cur->Lock());
        cur->play_once = PlayOnce::kNormal;
        if (at_once || !cur->active || step <= 0.0) {
            Sound::StopStreamLocked(*cur);
        } else {
            cur->fade_step = step;
            cur->fade_interval = 100;
            cur->fade_accumulated = 0;
            cur->active = 0;
            cur->LowerPriority();
        }
    }
    sound.current_stream = n;
    if (TurnBackFadingStream(n)) return;
    if (at_once || step <= 0.0)
        OpenAndPlayStream(n, sound.bgm_volume, 0.0, PlayOnce::kNormal);
    else
        OpenAndPlayStream(n, kAudioVolumeMin, step, PlayOnce::kNormal);
}

// 132: fade the current stream out over T ms, in whole seconds.
void MainExecutive::OpFadeOutStream() {
    const int32_t t = FetchIntArg();
    if (sound.current_stream == -1) return;
    sound.SwitchToNextStream(0);
    SoundStream* s = sound.Stream(sound.current_stream);
    if (!s) {
        sound.current_stream = -1;
        return;
    }
    std::lock_guard<std::mutex> lock(s->Lock());
    if (!s->playing) {
        sound.current_stream = -1;
        s->PostQuit();
        return;
    }
    if (t > 0 && !text_win.skip) {
        const int32_t seconds = t / 1000;
        if (seconds == 0) {
            s->fade_step = kEndOnNextTick;
            s->fade_interval = 100;
        } else {
            s->fade_step = double(FadeTop(sound.bgm_volume) + 10000) / double(10 * seconds);
            s->fade_interval = (t / seconds) / 10;
        }
        s->fade_accumulated = 0;
        if (s->fade_step <= 0.0) Sound::StopStreamLocked(*s);
    } else {
        Sound::StopStreamLocked(*s);
    }
    s->active = 0;
    s->LowerPriority();
    sound.current_stream = -1;
}

// 138: stream N once, then the queued stream.
void MainExecutive::OpPlayStreamOnce() {
    const int32_t n = FetchIntArg();
    if (n == -1 || !sound.bgm_on || n == sound.current_stream) return;
    if (!sound.Stream(n)) return;
    if (SoundStream* cur = sound.Stream(sound.current_stream)) {
        std::lock_guard<std::mutex> lock(cur->Lock());
        Sound::StopStreamLocked(*cur);
    }
    sound.current_stream = n;
    if (sound.queued_stream == n) sound.queued_stream = -1;  // it plays now, not after itself
    if (TurnBackFadingStream(n)) return;
    if (OpenAndPlayStream(n, sound.bgm_volume, 0.0, PlayOnce::kPlayOnce) >= 0) sound.play_once_pending = 1;
}

// 148: a short wait on an idle thread, stepping the fades in 10 ms slices meanwhile.
void MainExecutive::OpWaitPumpFades() {
    std::promise<void> done;
    std::future<void> ended = done.get_future();
    std::thread idle([&done] {
        SetCurrentThreadPriority(ThreadPriority::kLowest);
        done.set_value();
    });
    while (ended.wait_for(std::chrono::milliseconds(10)) == std::future_status::timeout) StreamFadeTick();
    idle.join();
}

void MainExecutive::StreamFadeTick() { sound.StepStreamFades(); }

// --- Switches ----------------------------------------------------------------------------

void MainExecutive::SetVoiceEnabled(int32_t v) {
    if (v == 0 || v == 1) sound.voice_on = v;
}

void MainExecutive::PlaySetBgVoice() {
    if (!sound.bg_voice_set) return;
    if (!lzw_.ReadSoundEffectEntry(sound.bg_voice_id, sound.SoundData())) return;
    if (sound.LoadBuffer(SoundSlot::kBgVoice)) sound.PlayBgVoice();
}

void MainExecutive::SetSeEnabled(int32_t v) {
    if (v == 0) {
        sound.se_on = 0;
        sound.StopBgVoice();
    } else if (v == 1) {
        sound.se_on = 1;
        PlaySetBgVoice();
    }
}

void MainExecutive::SetBgVoiceEnabled(int32_t v) {
    if (v == 0) {
        sound.bg_voice_on = 0;
        sound.StopBgVoice();
    } else if (v == 1) {
        sound.bg_voice_on = 1;
        PlaySetBgVoice();
    }
}

void MainExecutive::SetBgmEnabled(int32_t v) {
    if (v == 0) {
        sound.bgm_on = 0;
        // A play-once hand-over settles on the music that was to follow, which plays
        // again when music comes back.
        if (sound.play_once_pending) {
            const int32_t next = sound.queued_stream;
            sound.SwitchToNextStream(1);
            if (next != -1) {
                sound.current_stream = next;
                sound.queued_stream = -1;
            }
        }
        if (SoundStream* s = sound.Stream(sound.current_stream)) {
            std::lock_guard<std::mutex> lock(s->Lock());
            Sound::StopStreamLocked(*s);
            s->LowerPriority();
        }
    } else if (v == 1) {
        const bool was_on = sound.bgm_on != 0;
        sound.bgm_on = 1;
        int32_t playing = 0, active = 0;
        sound.StreamFlags(sound.current_stream, playing, active);
        if (sound.Stream(sound.current_stream) && !(was_on && playing && active))
            OpenAndPlayStream(sound.current_stream, sound.bgm_volume, 0.0, PlayOnce::kNormal);
    }
}

// --- Restoring a save ----------------------------------------------------------------------

void MainExecutive::StopStreamsForRestore() {
    sound.StopAllStreams();
    sound.play_once_pending = 0;
    sound.queued_stream = -1;
}

void MainExecutive::RestartStreamsAfterRestore() {
    if (!sound.bgm_on) return;
    // The first stream saved as playing starts again from its beginning; no other stream
    // plays, so no other keeps its flags.
    int32_t started = -1;
    for (int32_t i = 0; i < sound.StreamCount(); ++i) {
        int32_t playing = 0, active = 0;
        sound.StreamFlags(i, playing, active);
        SoundStream* s = sound.Stream(i);
        if (started == -1 && playing == 1 && active == 1) {
            started = i;
            sound.current_stream = i;
            if (OpenAndPlayStream(i, sound.bgm_volume, 0.0, PlayOnce::kNormal) == 1) continue;
        }
        std::lock_guard<std::mutex> lock(s->Lock());
        s->playing = 0;
        s->active = 0;
    }
}
