// Round trips of the archive fixture builders through the runtime's readers.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "archive/lzw.h"
#include "archive/system_settings.h"
#include "gamedata/game_builder.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"

TEST(ArchiveBuildersTest, SettingValuesAndStyleNumbers) {
    // -1 encodes to no bytes at all, so 0 needs a byte of its own to stay distinct from it.
    EXPECT_EQ(EncodeSettingValue(-1), "");
    EXPECT_EQ(EncodeSettingValue(0), std::string(1, '\0'));
    EXPECT_EQ(EncodeSettingValue(400), std::string(2, char(200)));
    // The bytes add up to the value: 6 x 200 + 80 = 1280, just as 400 above is 200 + 200.
    EXPECT_EQ(EncodeSettingValue(1280), std::string(6, char(200)) + char(80));
    EXPECT_THROW(EncodeSettingValue(-2), std::invalid_argument);
    EXPECT_THROW(EncodeSizeDigits(100000000), std::invalid_argument);

    // Each style number reads back as high x 254 + low, a byte 0xFF counting as 0.
    SaveListStyle style;
    // 1000 is 3 x 254 + 238. The text values sit around the base: 255 is 1 x 254 + 1, while 254
    // may be stored as high 1 with low 0 or as high 0 with low 254, and number() accepts both.
    style.background_picture = 1000;
    style.text[0] = 255;
    style.text[1] = 254;
    style.text[2] = 0;
    std::string s = EncodeSaveListStyle(style);
    size_t at = s.find('\xC9');
    // The 32 bytes after the 0xC9 byte are 16 two-byte numbers, and nothing may follow them.
    ASSERT_EQ(s.size(), at + 1 + 32);
    auto number = [&](size_t k) {
        // The high byte is read as signed and the low one as unsigned, so a low byte of 238 counts
        // as 238 and not as -18.
        auto byte = [](char c) { return uint8_t(c) == 0xFF ? 0 : int(int8_t(c)); };
        auto low = [](char c) { return uint8_t(c) == 0xFF ? 0 : int(uint8_t(c)); };
        return byte(s[at + 1 + 2 * k]) * 254 + low(s[at + 2 + 2 * k]);
    };
    EXPECT_EQ(number(0), 1000);
    EXPECT_EQ(number(4), 255);
    EXPECT_EQ(number(5), 254);
    EXPECT_EQ(number(6), 0);
}

TEST(ArchiveBuildersTest, GameBuilderWritesWhatTheRuntimeReads) {
    TempDir dir;
    GameBuilder game("サンプル", 1280, 720);
    game.SetKey("T:", -1);
    game.SetKey("NV", 300);
    game.RemoveKey("QS");
    game.AddScript(0, {ScriptLine::Raw("\x05"), ScriptLine::Text("\x10\x20", 0x33)});
    game.AddScriptBytes(7, BuildRecordStream({ScriptLine::Raw("seven")}));
    EXPECT_EQ(game.AddEntry('b', "pic0"), 0);
    EXPECT_EQ(game.AddEntry('b', "pic1"), 1);
    EXPECT_EQ(game.Count('b'), 2);
    game.Write(dir.Path());
    // EnablePatches was not called, so the builder must not produce a patch archive.
    EXPECT_EQ(game.Files().count("patch01.dat"), 0u);

    LZW lzw;
    lzw.OpenArchivesAndStartScript(dir.Path());
    EXPECT_EQ(lzw.SystemRecord(0), Sjis("サンプル") + "\xFE");
    const SystemSettings& s = lzw.Settings();
    // Compares all the settings with the builder's own values, which also covers the keys this
    // test never sets.
    for (size_t k = 0; k < SystemSettings::kKeyCount; ++k) {
        EXPECT_EQ(s.At(k), game.Key(std::string(kSystemSettingKeys[k]))) << kSystemSettingKeys[k];
    }
    EXPECT_EQ(s.W, 1280);
    EXPECT_EQ(s.H, 720);
    EXPECT_EQ(s.T, -1);
    EXPECT_EQ(s.NV, 300);
    // A key removed from the builder reads as 0, unlike T, whose -1 was set explicitly.
    EXPECT_EQ(s.QS, 0);
    EXPECT_GT(s.L, 0);
    EXPECT_GT(s.AR, s.AL);
    EXPECT_GT(s.AB, s.AT);
    EXPECT_LE(s.AB, 720);
    ASSERT_EQ(lzw.CurrentScript().LineCount(), 2);
    // The text line comes back with an 'S' in front of its bytes, and its key is kept apart in
    // text_key.
    EXPECT_EQ(lzw.CurrentScript().Line(1).Bytes(), "S\x10\x20");
    EXPECT_EQ(lzw.CurrentScript().Line(1).text_key, 0x33);
    ASSERT_EQ(lzw.LoadScript(7), 1);
    EXPECT_EQ(lzw.CurrentScript().Line(0).Bytes(), "seven");
    EXPECT_EQ(lzw.EntryCount('b'), 2);
    EXPECT_EQ(lzw.EntryCount('j'), 0);
}

TEST(ArchiveBuildersTest, SystemRecordsKeepTheirPositions) {
    TempDir dir;
    GameBuilder game;
    game.SetTitleRecord("Start with S\xFE");  // a record beginning with 'S' loads unchanged
    game.SetRecord(3, "");                     // an empty record does not shift record 4
    game.SetRecord(4, "WC:\x81\x42");
    game.AddScript(0, {ScriptLine::Raw("x")});
    game.EnablePatches();
    game.Write(dir.Path());
    LZW lzw;
    lzw.OpenArchivesAndStartScript(dir.Path());
    EXPECT_EQ(lzw.SystemRecord(0), "Start with S\xFE");
    EXPECT_EQ(lzw.SystemRecord(4), "WC:\x81\x42");
    EXPECT_TRUE(lzw.PatchesActive());
}

TEST(ArchiveBuildersTest, ContainersInEitherDigitFormAndPacking) {
    TempDir dir;
    std::string body(10000, 'q');
    // Changes one byte in 37, which leaves runs of 'q' for the greedy packer to match and other
    // bytes between them.
    for (size_t k = 0; k < body.size(); k += 37) body[k] = char(k);
    LZW lzw;
    // All four combinations overwrite the same file and go through the same LZW object, so state
    // left over from one load would show up in the next.
    for (DigitForm form : {DigitForm::Masked, DigitForm::NoDigitLead}) {
        for (LzssMode mode : {LzssMode::Greedy, LzssMode::LiteralOnly}) {
            dir.Write("c.dat", BuildContainer(body, mode, form));
            ByteBuffer out;
            ASSERT_TRUE(lzw.LoadPackedFile(out, dir.File("c.dat")));
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Data()), size_t(out.Length())), body);
        }
    }
}
