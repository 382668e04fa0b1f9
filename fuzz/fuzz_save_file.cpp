// Save files on any bytes. The framing: a parsed layout lies inside the bytes, and its
// choice-window blocks load without reading past them; the description builder on any
// message text stays within its limit. The whole restore: a small game composes an image
// while it runs, and either the input itself or the composed image with the input's
// patches (input starting with 'P': six bytes per patch, a 16-bit offset and an int32)
// is restored. A refused image leaves the running game as it was; a restored one leaves
// a run mode of 0 or 1, a script that exists, and the script number the block names.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/script_exception.h"
#include "executive/main_executive.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_window.h"
#include "saves/executive_block_peek.h"
#include "saves/save_image_layout.h"
#include "windows/popup_window.h"
#include "windows/select_win.h"
#include "windows/selectpop_window.h"

namespace {

bool Inside(const SaveImageLayout::Span& s, const uint8_t* data, size_t size) {
    return s.size >= 0 && s.data >= data && s.data + s.size <= data + size;
}

void CheckFraming(const uint8_t* data, size_t size) {
    SaveImageLayout layout;
    if (ParseSaveImageLayout(data, size, layout)) {
        if (!Inside(layout.thumbnail, data, size) || !Inside(layout.title, data, size) ||
            !Inside(layout.description, data, size))
            std::abort();
        for (const auto& b : layout.blocks)
            if (!Inside(b, data, size)) std::abort();
        CSelectWin list;
        list.SetStateBlock(layout.blocks[SaveBlock::SelectWin].data, layout.blocks[SaveBlock::SelectWin].size);
        list.LoadState();
        PopupWindow box;
        box.SetStateBlock(layout.blocks[SaveBlock::PopupBox].data, layout.blocks[SaveBlock::PopupBox].size);
        box.LoadBoxState();
        SelectpopWindow rows;
        rows.SetStateBlock(layout.blocks[SaveBlock::SelectpopBox].data, layout.blocks[SaveBlock::SelectpopBox].size);
        rows.LoadBoxState();
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> choices = {text, text.substr(0, size / 2)};
    if (BuildSaveDescription(text, nullptr).size() > 1024) std::abort();
    if (BuildSaveDescription(std::string(), &choices).size() > 1024) std::abort();
}

// Picture 0 decodes, picture 1 does not; scripts 0 and 1. Script 0 shows picture 0, sets
// $g1 to 1 and waits.
const std::string& GameFolder() {
    static TempDir dir;
    static const bool written = [] {
        GameBuilder game("fuzz", 64, 48);
        game.SetKey("VR", 1);
        game.SetKey("AV", 3);
        game.AddEntry('b', BuildPngPictureEntry(EncodePng(MakeNoiseImage(8, 8, 1, false))));
        game.AddEntry('b', BuildPngPictureEntry("not a picture"));
        ScriptAssembler as;
        game.AddScript(0, as.Assemble("ShowPicture 0 0 0 1\nLet $g1 1\nCallScript 1\nWait 100000\n"));
        game.AddScript(1, as.Assemble("DeclareLocal 1\nLet $L1 4\nWait 100000\n"));
        game.Write(dir.Path());
        return true;
    }();
    (void)written;
    return dir.Path();
}

void Pass(MainExecutive& ex, HeadlessClock& clock, MessageRecord& message) {
    clock.Advance(16);
    ex.SetFrameTime(16);
    ex.Tick(&message);
}

void RestoreWholeGame(const uint8_t* data, size_t size) {
    HeadlessClock clock;
    HeadlessWindow window(clock);
    Platform platform;
    platform.clock = &clock;
    platform.window = &window;
    platform.events = &window;
    MainExecutive ex(platform);
    ex.Initialize(GameFolder());
    if (ex.ScriptStatus().startup_done != 1) std::abort();
    MessageRecord message;
    for (int i = 0; i < 20 && ex.GetVariable(1) != 1; ++i) Pass(ex, clock, message);
    Pass(ex, clock, message);
    Pass(ex, clock, message);
    if (ex.GetVariable(1) != 1 || !ex.Running()) std::abort();
    ex.ComposeSaveImage();

    std::vector<uint8_t> image;
    if (size > 0 && data[0] == 'P') {
        const SaveImage& composed = ex.SaveFiles().save_image;
        image.assign(composed.Data(), composed.Data() + composed.Size());
        for (size_t at = 1; at + 6 <= size && image.size() >= 4; at += 6) {
            const size_t offset = (size_t(data[at]) | size_t(data[at + 1]) << 8) % (image.size() - 3);
            for (size_t k = 0; k < 4; ++k) image[offset + k] = data[at + 2 + k];
        }
    } else {
        image.assign(data, data + size);
    }

    // What a refused restore must leave as it is.
    ex.SetVariable(1, 77);
    const int32_t script_before = ex.ScriptStatus().current_script;
    const size_t entries_before = ex.Draw().Entries().size();
    const bool picture_before = ex.Archive().Pictures().GetCachedPicture(0) != nullptr;

    // The image reaches the executive as a save file does.
    const std::string path = GameFolder() + "/fuzzed.dat";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (!image.empty()) std::fwrite(image.data(), 1, image.size(), f);
        std::fclose(f);
    }
    bool restored = false;
    try {
        restored = ex.ReadSaveImageFile(path) && ex.RestoreFromSaveImage();
    } catch (const ScriptException&) {
        std::abort();  // an image that passed the checks failed half-way
    }
    if (!restored) {
        if (ex.GetVariable(1) != 77 || ex.ScriptStatus().current_script != script_before ||
            ex.Draw().Entries().size() != entries_before ||
            (ex.Archive().Pictures().GetCachedPicture(0) != nullptr) != picture_before)
            std::abort();
        return;
    }
    if (ex.run_mode != 0 && ex.run_mode != 1) std::abort();
    const int32_t script = ex.ScriptStatus().current_script;
    if (!ex.ScriptAvailable(script)) std::abort();
    SaveImageLayout layout;
    if (!ParseSaveImageLayout(image.data(), image.size(), layout)) std::abort();
    const auto& block = layout.blocks[SaveBlock::Executive];
    const ExecutiveBlockPeek peek = PeekExecutiveBlock(block.data, block.size, int32_t(ex.Variables().variable_arrays.size()));
    if (peek.has_script && peek.script != script) std::abort();
    // The restored game runs on (a script error is reported and stops it, as in play).
    for (int i = 0; i < 3; ++i) Pass(ex, clock, message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckFraming(data, size);
    RestoreWholeGame(data, size);
    return 0;
}
