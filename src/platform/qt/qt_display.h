// QtDisplay: the display modes of the desktop program. The modes offered are the usual
// ones up to the screen's size (and the screen's own); "switching" to one does not change
// the real mode: the main window then shows a desktop of that size scaled to the screen.
#pragma once

#include <vector>

#include "platform/display_modes.h"

class QtWindow;

class QtDisplay : public DisplayModes {
public:
    explicit QtDisplay(QtWindow& window);

    bool EnumMode(int32_t index, DisplayMode& out) override;
    bool TestMode(const DisplayMode& mode) override;
    bool ChangeMode(const DisplayMode& mode) override;
    void RestoreMode() override;
    bool CurrentMode(DisplayMode& out) override;

    // The list for a screen of that size and refresh rate: every usual size that fits,
    // then the screen's own size, each at 16 and 32 bits, in ascending size.
    static std::vector<DisplayMode> ModesFor(int32_t width, int32_t height, int32_t refresh);

private:
    QtWindow& window_;
    DisplayMode desktop_;
    DisplayMode current_;
    std::vector<DisplayMode> modes_;
};
