/*
 * Checks how settings text is turned into a SystemSettings. Tokens of the form key, colon, value
 * bytes are closed by 0xC9, and a value is the sum of its bytes. The first test writes the bytes
 * by hand to reach the edge cases; the second encodes a value for each key with the builder and
 * reads them back by index, by name and by field.
 */
#include <gtest/gtest.h>

#include <string>

#include "archive/lzw.h"
#include "archive/system_settings.h"
#include "gamedata/system_file_builder.h"

namespace {

// Settings text from raw token bodies: a leading byte that is not read, each token
// closed by 0xC9.
std::string Tokens(std::initializer_list<std::string> tokens) {
    std::string out = "\x01";
    for (const std::string& t : tokens) out += t + "\xC9";
    return out;
}

}  // namespace

TEST(SystemSettingsTest, ValueCoding) {
    struct Case {
        const char* name;
        std::string text;
        int32_t w;
    };
    // A key that never appears leaves its field at 0, while a key without value bytes gives -1.
    // The reset byte is 0xFA: in 64 64 FA 07 the sum 200 is thrown away and 7 remains. With no
    // leading byte, the 'W' itself is skipped and the key is not recognised.
    const Case cases[] = {
        {"1280 as six 200s and 80", Tokens({"W:" + std::string(6, char(200)) + "\x50"}), 1280},
        {"a reset byte keeps only what follows", Tokens({"W:\x64\x64\xFA\x07"}), 7},
        {"bytes 201..249 and 251..255 are ignored", Tokens({"W:\x05\xE0\xFB\xFF\x01"}), 6},
        {"no value bytes give -1", Tokens({"W:"}), -1},
        {"a key given twice adds both", Tokens({"W:\x0A", "W:\x05"}), 15},
        {"no separator: nothing is set", "\x01W:\x0A", 0},
        {"the unfinished last token is dropped", Tokens({"W:\x0A"}) + "W:\x05", 10},
        {"byte 0 is never part of a token", "W:\x0A\xC9", 0},
        {"unknown keys are ignored", Tokens({"XYZ", "ZZ:\x05", "W:\x03"}), 3},
    };
    for (const Case& c : cases) {
        SystemSettings s = LZW::ParseSettingsText(c.text);
        EXPECT_EQ(s.W, c.w) << c.name;
    }
    // An empty token (two separators in a row) is harmless.
    EXPECT_EQ(LZW::ParseSettingsText(Tokens({"", "H:\x09"})).H, 9);
}

TEST(SystemSettingsTest, EveryKeyRoundTripsThroughTheBuilder) {
    std::vector<std::pair<std::string, int32_t>> keys;
    for (size_t k = 0; k < SystemSettings::kKeyCount; ++k) {
        // Each key gets a different value, so two swapped fields cannot pass unnoticed.
        keys.emplace_back(std::string(kSystemSettingKeys[k]), int32_t(k * 97 + 1));
    }
    keys[2].second = -1;  // "T:" with no value
    SystemSettings s = LZW::ParseSettingsText(EncodeSettingsText(keys));
    for (size_t k = 0; k < SystemSettings::kKeyCount; ++k) {
        EXPECT_EQ(s.At(k), keys[k].second) << kSystemSettingKeys[k];
        EXPECT_EQ(s.Value(kSystemSettingKeys[k]), keys[k].second);
    }
    // Named fields sit where the key order says.
    EXPECT_EQ(s.W, keys[0].second);
    // Index 44 carries 44 * 97 + 1 = 4269, so this line fails if the key order and the field order
    // drift apart.
    EXPECT_EQ(s.US, keys[44].second);
    EXPECT_EQ(s.AV, keys[42].second);
    EXPECT_EQ(s.Value("VR"), s.VR);
}
