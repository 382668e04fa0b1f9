// The whole save restore inside a running game: the input is written as a save file,
// read back and restored over the running fuzz game, which then plays on; and each
// block's own reader (executive, message window, choice lists, compositor, slots, sound)
// on the raw bytes. Every outcome is a running game or a script error.
#include <cstdint>
#include <fstream>
#include <span>

#include "archive/script_exception.h"
#include "fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzGameRun run(4);
    MainExecutive& ex = run.app->Executive();
    const std::string path = ex.SaveSlotPath(7);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    try {
        if (ex.ReadSaveImageFile(path)) ex.RestoreFromSaveImage();
    } catch (const ScriptException&) {
    } catch (const std::exception&) {
    }
    run.Passes(4);

    // Each block reader on the bytes as they are.
    const int32_t n = int32_t(std::min<size_t>(size, INT32_MAX));
    for (CData* block : std::initializer_list<CData*>{&ex, &ex.text_win, &ex.text_win.select_win,
                                                      &ex.text_win.popup_win, &ex.text_win.selectpop_win,
                                                      &ex.Draw(), &ex.sound}) {
        block->SetStateBlock(data, n);
        try {
            block->LoadState();
        } catch (const ScriptException&) {
        }
    }
    ex.text_win.popup_win.SetStateBlock(data, n);
    ex.text_win.popup_win.LoadBoxState();
    ex.text_win.selectpop_win.SetStateBlock(data, n);
    ex.text_win.selectpop_win.LoadBoxState();
    if (AnimationSlot* slot = ex.Draw().Slot(0)) slot->LoadState(std::span<const uint8_t>(data, size));
    run.Passes(2);
    std::remove(path.c_str());
    return 0;
}
