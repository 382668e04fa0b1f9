// The program made for a game folder written by a test, with a data home inside that
// folder so that nothing is written outside it. StartUp is left to the test.
#pragma once

#include <memory>
#include <string>

#include "shell/orvella_app.h"

inline std::unique_ptr<COrvellaApp> MakeGameApp(const Platform& platform, const std::string& game_folder,
                                                const std::string& command_line = "") {
    AppOptions o;
    o.game_folder = game_folder;
    o.command_line = command_line;
    o.home = game_folder + "/home";
    return std::make_unique<COrvellaApp>(platform, std::move(o));
}
