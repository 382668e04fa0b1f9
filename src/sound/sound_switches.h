// SoundSwitches: what the executive itself keeps of the global save file's sound part:
// its header copies of the voice, effect and music switches (read from the file, then
// applied to the sound manager through the switch routines, which own the switches from
// then on), and the movie volume. The volumes, the background-voice switch and the two
// voice options belong to the sound manager.
#pragma once

#include <cstdint>

struct SoundSwitches {
    int32_t voice_on = 1;
    int32_t se_on = 1;
    int32_t bgm_on = 1;
    int32_t movie_volume = -2000;
};
