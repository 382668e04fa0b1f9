// The global save file's own state in the executive: where the writer takes the display
// words from, and whether the file must be left alone.
#pragma once

#include <cstdint>
#include <functional>

struct GlobalSaveState {
    // The display's full-screen flag and scaling as they are now (the player may have
    // switched since start-up); unset, the executive's copies are written.
    std::function<void(int32_t& full_screen, int32_t& scaling)> display_words;
    // The file was there at start-up but could not be read: it is never overwritten with
    // the defaults this run started from.
    bool unreadable = false;
};
