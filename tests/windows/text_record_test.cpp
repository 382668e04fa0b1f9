/*
 * Checks how text records are masked, laid out and expanded. Plain text goes through
 * MaskRecordText, or through TextRecordLine into a ScriptRecordBuffer, and Plain unmasks the
 * buffer with the key it holds at that moment. This matters after ExpandValueMarkers, which can
 * change text, length and key together: the old key would no longer give the text back.
 */
#include "windows/text_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "archive/script_text.h"
#include "platform/cp932.h"

namespace {

// The text starts at data[1] and data_length counts the byte before it, so a line needs a
// data_length of at least 1; with 0 the cast to size_t would turn -1 into a huge size.
std::string Plain(const ScriptRecordBuffer& line) {
    return UnmaskRecordText(std::string_view(line.data + 1, size_t(line.data_length - 1)),
                            uint8_t(line.text_key));
}

TEST(TextRecord, MaskingByRoleRoundTripsAndEveryByteIsXorKey) {
    const std::string plain = Sjis("あ漢") + RubyBlock(Sjis("かん"), Sjis("漢字")) + LineBreakPair() +
                              ValueMarker(3) + Sjis("。");
    // Key 0x00 leaves the text as it is and 0xFF complements every byte.
    for (int key : {0x00, 0x5C, 0xFF}) {
        const std::string masked = MaskRecordText(plain, uint8_t(key));
        ASSERT_EQ(masked.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_EQ(uint8_t(masked[i]), uint8_t(plain[i] ^ key)) << "byte " << i << " key " << key;
        EXPECT_EQ(UnmaskRecordText(masked, uint8_t(key)), plain);
    }
    // The ruby marker of a masked record is the complement of the key.
    const std::string masked = MaskRecordText(RubyBlock(Sjis("か"), Sjis("日")), 0x21);
    // FF ^ 21 = DE, so the marker pair FF FF is stored as DE DE under this key.
    EXPECT_TRUE(IsMaskedRubyMarker(uint8_t(masked[0]), uint8_t(masked[1]), 0x21));
}

TEST(TextRecord, BodyAndLineMatchTheScriptSplitter) {
    const std::string plain = Sjis("テスト");
    const std::string body = TextRecordBody(plain, 0x37);
    // The length before the body takes four bytes, low byte first; setting stream[0] alone is
    // enough while the body stays under 256 bytes.
    std::string stream(4, '\0');
    stream[0] = char(body.size());
    stream += body;
    ScriptText script;
    script.SplitRecords(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
    ASSERT_EQ(script.LineCount(), 1);
    const ScriptRecordBuffer split = script.Line(0);
    const ScriptRecordBuffer line = TextRecordLine(plain, 0x37);
    EXPECT_TRUE(split.IsTextRecord());
    EXPECT_EQ(split.text_key, 0x37);
    EXPECT_EQ(split.data_length, line.data_length);
    // Compares the whole array, not just data_length bytes, so both ways of building the line must
    // also leave the same bytes after the text.
    EXPECT_EQ(0, std::memcmp(split.data, line.data, sizeof line.data));
    EXPECT_EQ(Plain(split), plain);
}

TEST(TextRecord, ValueMarkersBecomeFullWidthDigitsUnderTheGrownKey) {
    int32_t registers[10] = {};
    registers[1] = 123;
    registers[2] = 7;
    registers[4] = -5;
    struct Case {
        std::string plain;
        std::string expanded;
        int key_growth;
    };
    // A marker takes two bytes and so does a full-width digit or minus sign. 123 turns 2 bytes
    // into 6, a growth of 4, and key F0 becomes F4; -5 grows by 2, and a single digit leaves the
    // key alone.
    const Case cases[] = {
        {Sjis("あ") + ValueMarker(1) + Sjis("い"), Sjis("あ１２３い"), 4},
        {ValueMarker(2) + ValueMarker(1), Sjis("７１２３"), 4},
        {ValueMarker(4), Sjis("－５"), 2},
        {ValueMarker(0), Sjis("０"), 0},
        {std::string("nx") + Sjis("う"), std::string("nx") + Sjis("う"), 0},  // not a digit
        {Sjis("う") + "n", Sjis("う") + "n", 0},                             // no digit at all
    };
    for (const Case& c : cases) {
        ScriptRecordBuffer line = TextRecordLine(c.plain, 0xF0);
        ExpandValueMarkers(line, registers, 10);
        EXPECT_EQ(Plain(line), c.expanded) << Cp932ToUtf8(c.plain);
        EXPECT_EQ(line.text_key, (0xF0 + c.key_growth) & 0xFF);
        EXPECT_EQ(line.data_length, int32_t(c.expanded.size() + 1));
    }
}

TEST(TextRecord, ValueMarkerGrowthStaysInsideTheLine) {
    int32_t registers[10] = {};
    registers[0] = 1234567890;
    std::string plain;
    while (plain.size() < 1020) plain += Sjis("あ");
    plain += ValueMarker(0);  // 1022 text bytes: ten digits cannot fit
    ScriptRecordBuffer line = TextRecordLine(plain, 0x11);
    ASSERT_EQ(line.data_length, 1023);
    // Expanded, the line would need 1 + 1020 + 20 = 1041 bytes. The call returns 0 and leaves the
    // marker in place; data[1023], the byte right after the text, must still be zero.
    EXPECT_EQ(ExpandValueMarkers(line, registers, 10), 0);
    EXPECT_EQ(line.data_length, 1023);
    EXPECT_EQ(line.data[1023], 0);
    EXPECT_EQ(Plain(line), plain);
}

}  // namespace
