// The sound entries as a slot loads them, on arbitrary bytes after a first byte that
// picks the slot: the masked-Ogg magic leads to unmasking and Ogg Vorbis decoding, any
// other entry to the WAVE reader; a decoded entry is played through the headless mixer.
#include <cstdint>
#include <cstring>

#include "platform/headless/headless_audio.h"
#include "sound/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    HeadlessAudio mixer;
    Sound sound;
    sound.InitDirectSound(&mixer);
    ByteBuffer& in = sound.SoundData();
    in.ResizeExact(int32_t(size - 1));
    if (size > 1) std::memcpy(in.Data(), data + 1, size - 1);
    if (sound.LoadBuffer(data[0] & 3)) {
        sound.PlaySe();
        sound.PlayVoice();
        mixer.Pull(512);
    }
    sound.StopAll();
    return 0;
}
