// The executive's copies of the three sound switches as the global save file's header
// holds them: read from the file, then applied to the sound manager through the switch
// routines (which own the switches from then on).
#pragma once

#include <cstdint>

struct SoundSwitchState {
    int32_t voice_on = 1;
    int32_t se_on = 1;
    int32_t bgm_on = 1;
};
