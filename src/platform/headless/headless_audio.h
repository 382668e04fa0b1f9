// HeadlessAudio: the program's mixer with no sound card behind it; a test pulls the
// mixed samples by hand and reads them.
#pragma once

#include <vector>

#include "platform/audio_mixer.h"

class HeadlessAudio : public AudioMixer {
public:
    // The next `frames` stereo frames, left and right interleaved.
    std::vector<int16_t> Pull(size_t frames) {
        std::vector<int16_t> out(frames * 2);
        Mix(out.data(), frames);
        return out;
    }
};
