// The slot scan of the save/load dialog and the quick load's version check on any file
// in the save slots, and the system records that shape them: the save list's style and
// the message window's line-break sets read from the input.
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "archive/script_exception.h"
#include "fuzz_game.h"
#include "saves/save_slot_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzGameRun run(2);
    MainExecutive& ex = run.app->Executive();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& path : {ex.SaveSlotPath(0), ex.SaveSlotPath(99), ex.QuickSavePath(0)}) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    try {
        ex.ScanSaveSlots();
        run.h.window.QueueAnswer(MessageBoxAnswer::No);
        ex.OpQuickLoad();
    } catch (const ScriptException&) {
    }
    for (const std::string& path : {ex.SaveSlotPath(0), ex.SaveSlotPath(99), ex.QuickSavePath(0)})
        std::remove(path.c_str());

    SaveSlotList list;
    LoadSaveListStyle(bytes, list);
    const std::string_view all(bytes);
    ex.text_win.ParseLineBreakSets(all.substr(0, size / 3), all.substr(size / 3, size / 3),
                                   all.substr(2 * (size / 3)));
    return 0;
}
