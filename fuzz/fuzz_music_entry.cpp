// A music entry (loop header and Ogg data, masked or plain) opened by the sound manager
// and played through a dozen refills into the pulled mixer, in plain, loop and play-once
// modes. Every outcome is an idle stream or one that plays inside its buffers.
#include <cstddef>
#include <cstdint>

#include "platform/headless/headless_audio.h"
#include "sound/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    HeadlessAudio mixer;
    Sound sound;
    sound.SetStreamWorkersThreaded(false);
    sound.InitDirectSound(&mixer);
    sound.CreateStreams(1);
    SoundStream* s = sound.Stream(0);
    // The first byte picks the mode: play once or not.
    s->Data().AssignBytes(data + 1, int32_t(size - 1));
    {
        std::lock_guard<std::mutex> lock(s->Lock());
        s->playing = s->active = 1;
        s->volume = 0;
        s->play_once = (data[0] & 1) ? PlayOnce::kPlayOnce : PlayOnce::kNormal;
        if (sound.OpenStream(*s)) Sound::StartStreamPlaying(*s);
    }
    if (s->play_once != PlayOnce::kNormal) sound.play_once_pending = 1, sound.current_stream = 0;
    for (int i = 0; i < 12; ++i) {
        mixer.Pull(22050);
        sound.StepStreamFades();
        sound.ServeStreamWorkers();
        sound.Poll();
    }
    sound.StopAll();
    return 0;
}
