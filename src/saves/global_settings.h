// GlobalSettings: the options the global save file keeps for the executive that no other
// subsystem owns: the start counter, the full-screen choice, the text-speed menu choice,
// the words the settings dialog carries, the skip and transition options, and whether
// closing the window asks first.
#pragma once

#include <cstdint>

struct GlobalSettings {
    int32_t start_counter = 0;        // grows by one per start that read the file
    int32_t full_screen_setting = 0;  // 1 full screen
    int32_t full_screen_scaling = 0;  // 0 exclusive, 1 stretched
    int32_t text_speed_choice = 0;    // menu command of the text speed, 0 none
    int32_t option_words[3] = {32796, 32796, 32796};  // carried through the settings dialog
    // Transitions complete at once and effects are not started while skipping; 1 = every
    // transition completes at once, and any non-zero value keeps effects from starting.
    int32_t skip_effects_while_skipping = 1;
    int32_t transitions_off = 0;
    int32_t quit_confirmation = 1;
};
