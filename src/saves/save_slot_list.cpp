// The slot tables' style string and row reset.
#include "saves/save_slot_list.h"

namespace {

constexpr uint8_t kStyleSeparator = 0xC9;

// One number of the style string: high byte x 254 + low byte, a byte 0xFF counting as 0,
// the high byte signed. Bytes past the end of the string count as 0.
int32_t StyleNumber(const std::string& s, size_t at) {
    auto byte = [&](size_t i) -> int32_t {
        if (i >= s.size()) return 0;
        const uint8_t b = uint8_t(s[i]);
        return b == 0xFF ? 0 : int32_t(b);
    };
    int32_t high = byte(at);
    if (high >= 128) high -= 256;
    return high * 254 + byte(at + 1);
}

// A colour component: the number modulo 256 (the low byte of the number).
int32_t StyleComponent(const std::string& s, size_t at) { return int32_t(uint32_t(StyleNumber(s, at)) & 0xFF); }

int32_t StyleColour(const std::string& s, size_t at) {
    return StyleComponent(s, at) | StyleComponent(s, at + 2) << 8 | StyleComponent(s, at + 4) << 16;
}

}  // namespace

void SaveSlotList::Clear() {
    date_texts.clear();
    paths.clear();
    statuses.clear();
    slot_numbers.clear();
    titles.clear();
    descriptions.clear();
    found_count = 0;
    valid_count = 0;
    newest_index = -1;
}

SlotThumbnail* SaveSlotList::Thumbnail(int32_t slot) {
    if (slot < 0 || size_t(slot) >= thumbnails.size()) return nullptr;
    return &thumbnails[size_t(slot)];
}

void LoadSaveListStyle(const std::string& style, SaveSlotList& list) {
    const size_t sep = style.find(char(kStyleSeparator));
    size_t at = 0;
    if (sep != std::string::npos) {
        list.style_name = style.substr(0, sep);
        at = sep + 1;
    } else {
        list.style_name.clear();
    }
    list.background_picture = StyleNumber(style, at);
    list.empty_thumbnail_colour = StyleColour(style, at + 2);
    list.text_colour = StyleColour(style, at + 8);
    list.new_colour = StyleColour(style, at + 14);
    list.row_colour = StyleColour(style, at + 20);
    list.highlight_colour = StyleColour(style, at + 26);
    for (int32_t i = 0; i < SaveSlotList::kThumbnailCount; ++i) list.thumbnails.push_back(SlotThumbnail{});
}
