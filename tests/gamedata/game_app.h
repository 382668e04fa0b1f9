// The program made for a game folder written by a test, with a data home inside that
// folder so that nothing is written outside it. StartUp is left to the test.
#pragma once

#include <memory>
#include <string>

#include "platform/headless/headless_clock.h"
#include "shell/orvella_app.h"

inline std::unique_ptr<COrvellaApp> MakeGameApp(const Platform& platform, const std::string& game_folder,
                                                const std::string& command_line = "") {
    AppOptions o;
    o.game_folder = game_folder;
    o.command_line = command_line;
    o.home = game_folder + "/home";
    return std::make_unique<COrvellaApp>(platform, std::move(o));
}

// The loop as a test plays it: one pass of the program after `ms` milliseconds of the
// clock; false once the program quits.
inline bool RunPassAfter(COrvellaApp& app, HeadlessClock& clock, uint32_t ms = 16) {
    clock.Advance(ms);
    return app.RunPass();
}

// `n` passes `ms` apart; false as soon as the program quits.
inline bool RunPasses(COrvellaApp& app, HeadlessClock& clock, int n, uint32_t ms = 16) {
    for (int i = 0; i < n; ++i)
        if (!RunPassAfter(app, clock, ms)) return false;
    return true;
}

// Passes (at most `limit`) until the executive waits for a selection and, with
// `until_shown`, the transition that shows it has ended; true when it got there.
inline bool RunUntilSelection(COrvellaApp& app, HeadlessClock& clock, bool until_shown = false, int limit = 200) {
    MainExecutive& ex = app.Executive();
    for (int i = 0; i < limit && ex.run_mode != 1; ++i) RunPassAfter(app, clock);
    if (ex.run_mode != 1) return false;
    for (int i = 0; until_shown && i < 300 && ex.TransitionRunning(); ++i) RunPassAfter(app, clock);
    return !ex.TransitionRunning() || !until_shown;
}
