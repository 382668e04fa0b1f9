// Writes global save files and save files byte for byte, for the readers' tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct GlobalSaveContents {
    int32_t version = 0;
    int32_t start_counter = 0;
    int32_t full_screen = 0;
    int32_t scaling = 0;
    int32_t text_speed = 0;
    int32_t voice_on = 1;
    int32_t se_on = 1;
    int32_t bgm_on = 1;
    int32_t fonts[3] = {-1, -1, -1};
    int32_t skip_option = 0;
    int32_t option_words[3] = {32796, 32796, 32796};
    // One table per script: the flags of lines 1..M.
    std::vector<std::vector<uint8_t>> read_flags;
    // Keys 0..G: only the low byte of each is stored.
    std::vector<int32_t> global_variables;
    // Flags 0..F-1 (F is the game's "BV:").
    std::vector<bool> flags;
    // Added to the correct check word (non-zero makes the file damaged).
    int32_t check_adjust = 0;
    // The 53 settings fields in order; field 16 (index 15) is written as one byte.
    std::vector<int32_t> settings;
};

// The default settings fields: volumes, options, delays and colours of a plausible file.
std::vector<int32_t> DefaultGlobalSaveSettings();
std::string BuildGlobalSave(const GlobalSaveContents& c);

struct SaveFileContents {
    int32_t version = 0;
    std::string thumbnail;
    std::string title;
    std::string description;
    std::array<std::string, 9> blocks;
};

std::string BuildSaveFile(const SaveFileContents& c);
