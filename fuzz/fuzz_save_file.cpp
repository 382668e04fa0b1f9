// The save-file framing on any file: a parsed layout lies inside the bytes, and its
// choice-window blocks load without reading past them; the description builder on any
// message text stays within its limit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "saves/save_image_layout.h"
#include "windows/popup_window.h"
#include "windows/select_win.h"
#include "windows/selectpop_window.h"

namespace {

bool Inside(const SaveImageLayout::Span& s, const uint8_t* data, size_t size) {
    return s.size >= 0 && s.data >= data && s.data + s.size <= data + size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
    return 0;
}
