// The framing of a save file: version, thumbnail, title, description and the nine
// length-prefixed state blocks. Parsing checks every count against the bytes that remain,
// so a short or damaged image is refused before anything of the running game changes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SaveImageLayout {
    static constexpr int kBlockCount = 9;
    struct Span {
        const uint8_t* data = nullptr;
        int32_t size = 0;
    };
    int32_t version = -1;
    Span thumbnail;
    Span title;
    Span description;
    std::array<Span, kBlockCount> blocks;
};

// Block numbers (0-based) in file order.
namespace SaveBlock {
enum : int {
    Executive = 0,
    Sound = 1,
    TextWin = 2,
    SelectWin = 3,
    PopupList = 4,
    PopupBox = 5,
    SelectpopList = 6,
    SelectpopBox = 7,
    Draw = 8,
};
}  // namespace SaveBlock

// False when a count is negative or runs past the end (the layout is then incomplete).
bool ParseSaveImageLayout(const uint8_t* data, size_t size, SaveImageLayout& out);
// Only the version word and the title (the slot list reads no more); false when short.
bool ParseSaveImageHeader(const uint8_t* data, size_t size, SaveImageLayout& out);

// The description of a save: a non-empty message without its ruby escapes; otherwise,
// with `choices` given, "《選択肢》" and each choice in 「」 ending in FE FE; otherwise
// empty. At most 1024 bytes.
std::string BuildSaveDescription(const std::string& message, const std::vector<std::string>* choices);
