// One script line through the operand readers and the dispatcher: the input is the line's
// bytes (cut at a line's 1024); it is the only line of script 0, and a few passes of the
// executive run it, its end of script, and any wait it starts.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "archive/script_text.h"
#include "executive/main_executive.h"
#include "archive/system_settings.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_window.h"
#include "platform/window.h"

namespace {

// Time jumps in big steps, so that the blocking wait instruction ends quickly.
class FuzzClock : public Clock {
public:
    uint32_t TickCount() override { return now_; }
    void Sleep(uint32_t ms) override { now_ += ms * (1u << 20); }
    uint32_t now_ = 1000;
};

std::string RecordOf(const uint8_t* data, size_t size) {
    if (size > 1024) size = 1024;
    std::string record;
    uint32_t n = uint32_t(size);
    for (int k = 0; k < 4; ++k) record.push_back(char((n >> (8 * k)) & 0xFF));
    record.append(reinterpret_cast<const char*>(data), size);
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzClock clock;
    HeadlessWallClock wall;
    HeadlessWindow window(clock);
    Platform platform;
    platform.clock = &clock;
    platform.wall_clock = &wall;
    platform.window = &window;
    platform.events = &window;

    const std::string script = RecordOf(data, size);
    MainExecutive ex(platform);
    SystemSettings settings;
    settings.NV = 20;
    settings.GV = 10;
    settings.AV = 3;
    ex.InitializeVariables(settings);
    // Script 0 is the line; scripts 1 to 3 are the same line, other numbers are missing.
    ex.RunFromLoader([&](int32_t n, ScriptText& text) {
        if (n < 0 || n > 3) return false;
        text.SplitRecords(reinterpret_cast<const uint8_t*>(script.data()), script.size());
        return true;
    });
    ex.JumpToScript(0);
    MessageRecord message;
    for (int pass = 0; pass < 12 && ex.Running(); ++pass) {
        ex.SetFrameTime(500);
        ex.Tick(&message);
        if (ex.Waits().input_wait && pass == 6) ex.JumpOnInput(Msg::LButtonUp, 0);
    }
    // The state it reached survives a save block round trip.
    ex.SaveState();
    std::string block(reinterpret_cast<const char*>(ex.StateData()), size_t(ex.StateSize()));
    MainExecutive restored(platform);
    restored.InitializeVariables(settings);
    restored.SetStateBlock(block.data(), int32_t(block.size()));
    restored.LoadState();
    return 0;
}
