// The global save reader on any file: never a crash, never an index past the read-flag
// tables, and a refused file always posts the close.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "executive/main_executive.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HeadlessClock clock;
    HeadlessWindow window(clock);
    Platform platform;
    platform.window = &window;
    MainExecutive ex(platform);
    ex.save_version = 1;
    ex.global_variable_count = 20;
    ex.read_flags.Reset(3);
    const int result = ex.ReadGlobalSaveBytes(data, size);
    const bool posted_close = window.RemovePendingMessage(Msg::Close);
    if (result == 0 && !posted_close) std::abort();
    if (result == 1 && posted_close) std::abort();
    if (ex.read_flags.Count() != 3) std::abort();
    if (ex.global_variables.size() > 21) std::abort();
    for (const auto& [key, value] : ex.global_variables)
        if (value < 0 || value > 255) std::abort();
    return 0;
}
