/*
 * Serialises the two kinds of save file field by field, in the order the statements run, with
 * integers as little-endian int32. Moving a statement therefore changes the file layout.
 */
#include "gamedata/save_builder.h"

#include "saves/global_save_format.h"

namespace {

void Int(std::string& out, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) out.push_back(char(uint8_t(u >> (8 * i))));
}

void Counted(std::string& out, const std::string& bytes) {
    Int(out, int32_t(bytes.size()));
    out += bytes;
}

}  // namespace

std::vector<int32_t> DefaultGlobalSaveSettings() {
    // These 18 fields, the 16 pairs and the last 3 make 53. The 200 sits at index 15, which
    // BuildGlobalSave cuts to one byte, so a field inserted before it would shift that place.
    std::vector<int32_t> s = {-1200, -300, -600, -900, 1, 1, 0, 30, 30, 125, 0, 1, 0, 1, 0, 200, 0x00FFFFFF, 0x00202020};
    for (int i = 0; i < 16; ++i) {
        s.push_back(0x00010101 * i);
        s.push_back(0x00100000 + i);
    }
    s.push_back(1);  // skip effects while skipping
    s.push_back(0);  // transitions off
    s.push_back(1);  // quit confirmation
    return s;
}

std::string BuildGlobalSave(const GlobalSaveContents& c) {
    std::string out;
    Int(out, c.version);
    Int(out, c.start_counter);
    Int(out, c.full_screen);
    Int(out, c.scaling);
    Int(out, c.text_speed);
    Int(out, c.voice_on);
    Int(out, c.se_on);
    Int(out, c.bgm_on);
    for (int32_t f : c.fonts) Int(out, f);
    Int(out, c.skip_option);
    for (int32_t w : c.option_words) Int(out, w);
    Int(out, int32_t(c.read_flags.size()));
    for (const auto& table : c.read_flags) {
        Int(out, int32_t(table.size()));
        for (uint8_t f : table) out.push_back(char(f));
    }
    // Unlike the read flags, the variables, flags and settings are written without a count.
    for (int32_t v : c.global_variables) {
        out.push_back(char(uint8_t(uint32_t(v))));
        out.append(3, '\0');
    }
    uint32_t set = 0;
    for (size_t base = 0; base < c.flags.size(); base += 8) {
        // Packs eight flags per byte, lowest bit first: flags 0 and 3 give 0x09. Unused bits of
        // the last byte stay 0.
        uint8_t byte = 0;
        for (size_t bit = 0; bit < 8 && base + bit < c.flags.size(); ++bit)
            if (c.flags[base + bit]) {
                byte = uint8_t(byte | 1u << bit);
                ++set;
            }
        out.push_back(char(byte));
    }
    // Needs the number of set flags, so it follows the packing loop; the unsigned sum wraps
    // instead of overflowing.
    Int(out, int32_t(uint32_t(GlobalSaveFormat::CheckWord(set, c.start_counter)) + uint32_t(c.check_adjust)));
    for (size_t i = 0; i < c.settings.size(); ++i) {
        if (i == 15)
            out.push_back(char(uint8_t(c.settings[i])));
        else
            Int(out, c.settings[i]);
    }
    return out;
}

std::string BuildSaveFile(const SaveFileContents& c) {
    std::string out;
    Int(out, c.version);
    Counted(out, c.thumbnail);
    Counted(out, c.title);
    Counted(out, c.description);
    for (const std::string& b : c.blocks) Counted(out, b);
    return out;
}
