// SoundSwitches: the sound settings the global save file keeps for the executive: the
// on/off switches of voice, effects and music, the volumes in hundredths of a decibel
// (-10000..0), and the voice-related options.
#pragma once

#include <cstdint>

struct SoundSwitches {
    int32_t voice_on = 1;
    int32_t se_on = 1;
    int32_t bgm_on = 1;
    int32_t music_volume = 0;
    int32_t voice_volume = 0;
    int32_t se_volume = 0;
    int32_t bg_voice_volume = 0;
    int32_t lower_music_during_voice = 0;
    int32_t bg_voice_on = 1;
    int32_t movie_volume = -2000;
    // Stops a playing voice when a page is advanced.
    int32_t stop_voice_on_advance = 0;
};
