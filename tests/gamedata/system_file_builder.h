// The system file "dSy.dat": records 0 to 5 (title, settings text, the three character
// lists, the save-list style) and the two blobs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/container_builder.h"

// The value bytes of one setting: 200-steps and a remainder; -1 is written as no value
// bytes. Other negative values cannot be coded (std::invalid_argument).
std::string EncodeSettingValue(int32_t value);

// The settings text (record 1): a first byte that is not read, then each key with its
// value bytes and a closing 0xC9. Keys are given with or without the colon.
std::string EncodeSettingsText(const std::vector<std::pair<std::string, int32_t>>& keys);

// A save-list style string (record 5): name, 0xC9, background picture number and the five
// colours (0xRRGGBB as red | green << 8 | blue << 16 is what the runtime builds).
struct SaveListStyle {
    std::string name = "default";
    int32_t background_picture = 0;
    // Each colour as {red, green, blue}.
    int32_t empty_thumbnail[3] = {64, 64, 64};
    int32_t text[3] = {255, 255, 255};
    int32_t new_label[3] = {255, 200, 0};
    int32_t row[3] = {32, 32, 48};
    int32_t highlighted_row[3] = {64, 64, 128};
};
std::string EncodeSaveListStyle(const SaveListStyle& style);

struct SystemFileContent {
    std::string records[6];
    std::string blob1, blob2;
    // Extra records after record 5 (rarely needed).
    std::vector<std::string> extra_records;
};

// The whole file. Records are written as raw records, except that a record beginning
// with 'S' is written as a text record (key 0) so that it loads back unchanged. An
// empty record followed by others is written as one zero byte.
std::string BuildSystemFile(const SystemFileContent& content, LzssMode mode = LzssMode::Greedy,
                            DigitForm form = DigitForm::Masked);
