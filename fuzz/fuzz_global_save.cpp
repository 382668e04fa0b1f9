// The global save reader on any file: never a crash, never an index past the read-flag
// tables, and a refused file always posts the close.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "executive/main_executive.h"
#include "gamedata/game_builder.h"
#include "gamedata/temp_dir.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_window.h"

namespace {

// A game of version 1 with 20 global variables and three scripts, written once.
const std::string& GameFolder() {
    static TempDir dir;
    static const bool written = [] {
        GameBuilder game;
        game.SetKey("VR", 1);
        game.SetKey("GV", 20);
        for (int32_t n = 0; n < 3; ++n) game.AddScriptBytes(n, "");
        game.Write(dir.Path());
        return true;
    }();
    (void)written;
    return dir.Path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HeadlessClock clock;
    HeadlessWindow window(clock);
    Platform platform;
    platform.clock = &clock;
    platform.window = &window;
    platform.events = &window;
    MainExecutive ex(platform);
    ex.Initialize(GameFolder());
    if (ex.ScriptStatus().startup_done != 1) std::abort();
    const int result = ex.ReadGlobalSaveBytes(data, size);
    const bool posted_close = window.RemovePendingMessage(Msg::Close);
    if (result == 0 && !posted_close) std::abort();
    if (result == 1 && posted_close) std::abort();
    if (ex.read_flags.Count() != 3) std::abort();
    if (ex.Variables().global_variables.size() > 21) std::abort();
    for (const auto& [key, value] : ex.Variables().global_variables)
        if (value < 0 || value > 255) std::abort();
    return 0;
}
