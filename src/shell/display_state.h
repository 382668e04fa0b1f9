// The state of the three display modes: windowed, exclusive full screen and stretched
// full screen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry.h"

struct DisplayState {
    // Settings (kept in the global save file).
    int32_t full_screen = 0;     // 1 while full screen is on
    int32_t stretch = 0;         // 1 stretched full screen, 0 exclusive
    int32_t refresh_choice = 0;  // 0 the mode's own rate, n the n-th rate of the list
    int32_t reenter = 0;         // the settings dialog asks the toggle to enter again
    std::vector<int32_t> refresh_rates;

    int32_t menu_height = 0;
    int32_t menu_revealed = 0;
    int32_t whole_scale = 0;  // the stretch factor is a whole number
    double scale_x = 1.0;
    double scale_y = 1.0;
    Rect full_screen_rect;
    Rect saved_window_rect;
    Rect pre_stretch_rect;

};
