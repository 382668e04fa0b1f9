// DisplayModes: the display modes the game can choose for exclusive full screen, testing and
// switching one, and the desktop's current mode. On a desktop whose mode is not switched
// for real, a backend realises a "switch" by scaling the game's image to the screen.
#pragma once

#include <cstdint>

struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 32;
    int32_t refresh = 60;
    bool operator==(const DisplayMode&) const = default;
};

class DisplayModes {
public:
    virtual ~DisplayModes() = default;
    // Mode number `index` in enumeration order; false past the last.
    virtual bool EnumMode(int32_t index, DisplayMode& out) = 0;
    // Whether the mode could be set now.
    virtual bool TestMode(const DisplayMode& mode) = 0;
    // Switches to the mode for full screen.
    virtual bool ChangeMode(const DisplayMode& mode) = 0;
    // Back to the desktop's own mode.
    virtual void RestoreMode() = 0;
    // The mode in force now; false when it cannot be read.
    virtual bool CurrentMode(DisplayMode& out) = 0;
};
