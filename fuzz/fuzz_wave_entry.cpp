// A sound entry through the loader: masked Ogg, RIFF WAVE PCM (8 and 16 bits) and every
// compressed WAVE format through the libavcodec WAVE decoder. Every outcome is no buffer
// or a buffer of whole frames that plays to its end.
#include <cstddef>
#include <cstdint>

#include "platform/headless/headless_audio.h"
#include "platform/media/ffmpeg_wave_decoder.h"
#include "sound/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HeadlessAudio mixer;
    FfmpegWaveDecoder decoder;
    Sound sound;
    sound.InitDirectSound(&mixer);
    sound.SetWaveDecoder(&decoder);
    sound.SoundData().AssignBytes(data, int32_t(size));
    if (sound.LoadBuffer(SoundSlot::kSe)) {
        const AudioBuffer* b = sound.SlotBuffer(SoundSlot::kSe);
        if (b && b->Size() % uint32_t(b->Format().BlockAlign()) != 0) __builtin_trap();
        sound.PlaySe();
        mixer.Pull(4096);
    }
    sound.StopAll();
    return 0;
}
