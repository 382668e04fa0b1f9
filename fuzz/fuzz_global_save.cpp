// The global save reader on any file: never a crash, never an index past the read-flag
// tables, and a refused file always posts the close.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "executive/main_executive.h"
#include "platform/window.h"

namespace {

class NullWindow : public Window {
public:
    void SetProcedure(WindowProcedure*) override {}
    void SetTitle(const std::string&) override {}
    void SetCaptioned(bool) override {}
    Rect AdjustWindowRect(const Rect& client, bool, bool) override { return client; }
    Rect WindowRect() override { return {}; }
    void SetWindowRect(const Rect&) override {}
    Rect ClientRect() override { return {}; }
    int32_t MenuBarHeight() override { return 0; }
    void Show() override {}
    void Present(const Surface&, const Rect&, Point) override {}
    void PresentStretched(const Surface&, const Rect&, const Rect&) override {}
    void FillClient(const Rect&, uint32_t) override {}
    void SetMenuShown(bool) override {}
    void CheckMenuItem(uint32_t, bool) override {}
    void DestroyMenu() override {}
    int MessageBox(const std::string&, const std::string&, uint32_t) override { return MessageBoxAnswer::Ok; }
    void PostMessage(const MessageRecord& m) override { posted_close = posted_close || m.code == Msg::Close; }
    bool RemovePendingMessage(uint32_t) override { return false; }
    void SetTimer(uint32_t, uint32_t) override {}
    void KillTimer(uint32_t) override {}
    void Destroy() override {}
    bool IsDestroyed() override { return false; }
    bool posted_close = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NullWindow window;
    Platform platform;
    platform.window = &window;
    MainExecutive ex(platform);
    ex.save_version = 1;
    ex.global_variable_count = 20;
    ex.read_flags.Reset(3);
    const int result = ex.ReadGlobalSaveBytes(data, size);
    if (result == 0 && !window.posted_close) std::abort();
    if (result == 1 && window.posted_close) std::abort();
    if (ex.read_flags.Count() != 3) std::abort();
    if (ex.global_variables.size() > 21) std::abort();
    for (const auto& [key, value] : ex.global_variables)
        if (value < 0 || value > 255) std::abort();
    return 0;
}
