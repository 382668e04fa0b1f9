// SdlAudioDevice: the mixer played through the machine's default SDL2 audio device
// (16-bit stereo, 44100 Hz); SDL's audio thread pulls the mixer from its callback.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio_mixer.h"

class SdlAudioDevice : public AudioMixer {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    // Opens and starts the output; false when there is no usable device (nothing is
    // played then, and one line on the standard error says why).
    bool Open();
    void Close();
    bool IsOpen() const { return device_ != 0; }

private:
    // The opening itself; the reason when it failed, empty when the output plays.
    std::string OpenQuietly();
    static void Callback(void* self, uint8_t* stream, int len);
    uint32_t device_ = 0;
    bool subsystem_ = false;
};
