/*
 * Offers a fixed set of screen sizes, cut down to the real screen, and keeps the chosen one only
 * as state. The constructor measures the screen once and builds the list that enumeration and
 * testing then read. A change must match that list before its size goes to the window, and
 * restoring hands the window a zero size, which ends the emulation.
 */
#include "platform/qt/qt_display.h"

#include <algorithm>

// (No Qt application headers here: they pull in X11, whose names are not wanted here.)
#include "platform/qt/qt_window.h"

namespace {

constexpr std::pair<int32_t, int32_t> kUsualSizes[] = {
    {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},
    {1280, 768},  {1280, 800},  {1280, 960},  {1280, 1024}, {1360, 768},
    {1366, 768},  {1440, 900},  {1600, 900},  {1600, 1200}, {1680, 1050},
    {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160},
};

}  // namespace

std::vector<DisplayMode> QtDisplay::ModesFor(int32_t width, int32_t height, int32_t refresh) {
    std::vector<std::pair<int32_t, int32_t>> sizes;
    for (auto [w, h] : kUsualSizes) {
        if (w <= width && h <= height) sizes.emplace_back(w, h);
    }
    // On a 1366x768 screen seven usual sizes fit, its own among them, so nothing is added and 14
    // modes result. A 1000x700 screen gets its own size after 800x600.
    if (std::find(sizes.begin(), sizes.end(), std::make_pair(width, height)) == sizes.end()) {
        sizes.emplace_back(width, height);
    }
    std::sort(sizes.begin(), sizes.end());
    std::vector<DisplayMode> modes;
    for (auto [w, h] : sizes) {
        modes.push_back({w, h, 16, refresh});
        modes.push_back({w, h, 32, refresh});
    }
    return modes;
}

QtDisplay::QtDisplay(QtWindow& window) : window_(window) {
    Rect screen = window_.ScreenRect();
    const int32_t refresh = window_.ScreenRefreshRate();
    // With no screen the rectangle is empty; each side then becomes 1, not 0.
    desktop_ = {std::max(1, screen.Width()), std::max(1, screen.Height()), 32, refresh};
    current_ = desktop_;
    modes_ = ModesFor(desktop_.width, desktop_.height, refresh);
}

bool QtDisplay::EnumMode(int32_t index, DisplayMode& out) {
    if (index < 0 || size_t(index) >= modes_.size()) return false;
    out = modes_[size_t(index)];
    return true;
}

// A refresh of 0 matches any rate.
bool QtDisplay::TestMode(const DisplayMode& mode) {
    return std::any_of(modes_.begin(), modes_.end(), [&](const DisplayMode& m) {
        return m.width == mode.width && m.height == mode.height && m.bits == mode.bits &&
               (mode.refresh == 0 || m.refresh == mode.refresh);
    });
}

bool QtDisplay::ChangeMode(const DisplayMode& mode) {
    // Tested before anything is stored, so a refused mode leaves the current one standing.
    if (!TestMode(mode)) return false;
    current_ = mode;
    if (current_.refresh == 0) current_.refresh = desktop_.refresh;
    window_.SetEmulatedMode(mode.width, mode.height);
    return true;
}

void QtDisplay::RestoreMode() {
    current_ = desktop_;
    window_.SetEmulatedMode(0, 0);
}

bool QtDisplay::CurrentMode(DisplayMode& out) {
    out = current_;
    return true;
}
