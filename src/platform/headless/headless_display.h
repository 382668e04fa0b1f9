// HeadlessDisplay: a list of modes a test gives, and a record of the switches made.
#pragma once

#include <vector>

#include "platform/display_modes.h"

// Answers display queries from public fields that a test fills in and reads back. ChangeMode logs
// the mode and makes it current, while RestoreMode counts the call and puts desktop back, so
// CurrentMode follows the latest of the two.
class HeadlessDisplay : public DisplayModes {
public:
    bool EnumMode(int32_t index, DisplayMode& out) override {
        if (index < 0 || size_t(index) >= modes.size()) return false;
        out = modes[size_t(index)];
        return true;
    }
    // Accepts modes that are not in the list too.
    bool TestMode(const DisplayMode&) override { return true; }
    bool ChangeMode(const DisplayMode& mode) override {
        changes.push_back(mode);
        current = mode;
        return true;
    }
    void RestoreMode() override {
        ++restores;
        current = desktop;
    }
    bool CurrentMode(DisplayMode& out) override {
        if (!current_readable) return false;
        out = current;
        return true;
    }

    std::vector<DisplayMode> modes;
    DisplayMode desktop{1920, 1080, 32, 60};
    DisplayMode current{1920, 1080, 32, 60};
    bool current_readable = true;
    std::vector<DisplayMode> changes;
    int restores = 0;
};
