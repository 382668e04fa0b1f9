// What the global save file takes from outside the executive when it is written.
#pragma once

#include <cstdint>
#include <functional>

struct GlobalSaveSources {
    // The display's full-screen flag and scaling as they are now (the player may have
    // switched since start-up); unset, the executive's copies are written.
    std::function<void(int32_t& full_screen, int32_t& scaling)> display_words;
};
