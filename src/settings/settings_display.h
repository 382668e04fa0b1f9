// What the settings command needs of the display modes, which the application owns: the
// full-screen state, the refresh-rate choice and list, and the way back into full screen
// with a new rate or scaling.
#pragma once

#include <cstdint>
#include <vector>

class SettingsDisplay {
public:
    virtual ~SettingsDisplay() = default;
    virtual bool FullScreen() const = 0;
    // 0 hardware (exclusive), 1 software (stretched).
    virtual int32_t Scaling() const = 0;
    virtual int32_t RefreshChoice() const = 0;
    virtual const std::vector<int32_t>& RefreshRates() const = 0;
    // Stores the choice and the scaling; with `reenter` full screen is entered again with
    // them through the full-screen toggle.
    virtual void Apply(int32_t refresh_choice, int32_t scaling, bool reenter) = 0;
};
