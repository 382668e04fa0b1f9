/*
 * Checks how LZW loads whole packed files: two eight-digit sizes, unpacked then packed, followed
 * by an LZSS stream. The builders make each image in memory, TempDir puts it on disk, and the
 * loaded result is compared with the body that went in. Size digits are tested alone first, then
 * LoadPackedFile on sound and damaged files, and last LoadSystemFile, which also splits the body
 * into records and takes two blobs from the bytes after the packed part.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/format_constants.h"
#include "archive/lzw.h"
#include "gamedata/container_builder.h"
#include "gamedata/record_stream.h"
#include "gamedata/temp_dir.h"

namespace {

std::string Body(const ByteBuffer& b) {
    return std::string(reinterpret_cast<const char*>(b.Data()), size_t(b.Length()));
}

std::string Blob(const LZW& lzw, int k) {
    const ByteBuffer& b = lzw.SystemBlob(k);
    return std::string(reinterpret_cast<const char*>(b.Data()), size_t(b.Length()));
}

}  // namespace

TEST(ContainerTest, SizeDigitsInBothForms) {
    for (uint32_t size : {0u, 7u, 1280u, 10000000u, 99999999u}) {
        for (DigitForm form : {DigitForm::Masked, DigitForm::NoDigitLead}) {
            std::string digits = EncodeSizeDigits(size, form);
            // 12345 is none of the sizes tested, so a decoder that answered true without writing
            // its result would fail the comparison.
            uint32_t back = 12345;
            ASSERT_TRUE(LZW::DecodeSizeDigits(reinterpret_cast<const uint8_t*>(digits.data()), back));
            EXPECT_EQ(back, size);
        }
    }
    // A 0xFF byte counts as digit 0, so eight of them give 0; size starts at 1 to show that it is
    // written.
    std::string all_ff(8, '\xFF');
    uint32_t size = 1;
    EXPECT_TRUE(LZW::DecodeSizeDigits(reinterpret_cast<const uint8_t*>(all_ff.data()), size));
    EXPECT_EQ(size, 0u);
    std::string bad = EncodeSizeDigits(5);
    bad[3] = char(0xFE);
    EXPECT_FALSE(LZW::DecodeSizeDigits(reinterpret_cast<const uint8_t*>(bad.data()), size));
}

TEST(ContainerTest, PackedFileRoundTripsAndAppends) {
    TempDir dir;
    std::string body;
    // The letters repeat every seven bytes, which gives the greedy encoder earlier text to refer
    // to, while the second file holds literals only. Both must decode to the same 3000 bytes.
    for (int k = 0; k < 3000; ++k) body += char('A' + k % 7);
    dir.Write("greedy.dat", BuildContainer(body));
    dir.Write("literal.dat", BuildContainer(body, LzssMode::LiteralOnly, DigitForm::NoDigitLead));
    LZW lzw;
    ByteBuffer target;
    // Loading appends: the two bytes already in the target must still stand before the body.
    target.Append("xy", 2, 1024);
    ASSERT_TRUE(lzw.LoadPackedFile(target, dir.File("greedy.dat")));
    EXPECT_EQ(Body(target), "xy" + body);
    ByteBuffer second;
    ASSERT_TRUE(lzw.LoadPackedFile(second, dir.File("literal.dat")));
    EXPECT_EQ(Body(second), body);
    EXPECT_FALSE(lzw.LoadPackedFile(second, dir.File("missing.dat")));
}

TEST(ContainerTest, FaultyHeadersAndStreams) {
    TempDir dir;
    LZW lzw;
    const std::string body = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string good = BuildContainer(body);

    std::string bad_digit = good;
    // Byte 9 is the second digit of the packed size, which fills bytes 8 to 15.
    bad_digit[9] = char(0x30);  // neither 0xFF nor a masked digit
    dir.Write("bad_digit.dat", bad_digit);
    ByteBuffer b1;
    EXPECT_FALSE(lzw.LoadPackedFile(b1, dir.File("bad_digit.dat")));

    // Ten bytes hold the first size and two digits of the second, less than the 16-byte header.
    dir.Write("short_header.dat", good.substr(0, 10));
    ByteBuffer b2;
    EXPECT_FALSE(lzw.LoadPackedFile(b2, dir.File("short_header.dat")));

    // A packed size beyond the file is clamped: the bytes present decode.
    std::string clamped = EncodeSizeDigits(uint32_t(body.size())) + EncodeSizeDigits(99999999) +
                          EncodeLzss(body, LzssMode::LiteralOnly);
    dir.Write("clamped.dat", clamped);
    ByteBuffer b3;
    ASSERT_TRUE(lzw.LoadPackedFile(b3, dir.File("clamped.dat")));
    EXPECT_EQ(Body(b3), body);

    // The output stops at the header's unpacked size.
    std::string packed = EncodeLzss(body);
    std::string overlong = EncodeSizeDigits(10) + EncodeSizeDigits(uint32_t(packed.size())) + packed;
    dir.Write("overlong.dat", overlong);
    ByteBuffer b4;
    ASSERT_TRUE(lzw.LoadPackedFile(b4, dir.File("overlong.dat")));
    EXPECT_EQ(Body(b4), body.substr(0, 10));

    // All 0xFF: both sizes 0, an empty body.
    dir.Write("empty.dat", std::string(16, '\xFF'));
    ByteBuffer b5;
    ASSERT_TRUE(lzw.LoadPackedFile(b5, dir.File("empty.dat")));
    EXPECT_EQ(b5.Length(), 0);
}

TEST(ContainerTest, SystemFileRecordsAndBlobs) {
    TempDir dir;
    std::string stream = BuildRecordStream({ScriptLine::Raw("title\xFE"), ScriptLine::Raw("keys"),
                                            ScriptLine::Text("masked", 9)});
    // The explicit length 3 keeps a blob that begins with a zero byte; from the bare literal the
    // string would be empty.
    std::string file = BuildSystemContainer(stream, "blob-one", std::string("\x00\x01\x02", 3));
    dir.Write("dSy.dat", file);
    LZW lzw;
    std::vector<std::string> records;
    ASSERT_TRUE(lzw.LoadSystemFile(records, dir.File("dSy.dat")));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], "title\xFE");
    EXPECT_EQ(records[2], "Smasked");
    EXPECT_EQ(Blob(lzw, 1), "blob-one");
    EXPECT_EQ(Blob(lzw, 2), std::string("\x00\x01\x02", 3));

    // Without its tail, or with a tail cut inside blob 2, the missing parts are empty
    // or cut; a second read empties the blobs first.
    dir.Write("notail.dat", BuildContainer(stream));
    ASSERT_TRUE(lzw.LoadSystemFile(records, dir.File("notail.dat")));
    // The list still held three records from the first file, so a count of 3 shows that loading
    // replaces it.
    EXPECT_EQ(records.size(), 3u);
    EXPECT_EQ(Blob(lzw, 1), "");
    EXPECT_EQ(Blob(lzw, 2), "");
    // Blob 2 is the last three bytes of the file, so dropping two leaves only its leading zero
    // byte.
    dir.Write("cut.dat", file.substr(0, file.size() - 2));
    ASSERT_TRUE(lzw.LoadSystemFile(records, dir.File("cut.dat")));
    EXPECT_EQ(Blob(lzw, 1), "blob-one");
    EXPECT_EQ(Blob(lzw, 2), std::string("\x00", 1));
    EXPECT_FALSE(lzw.LoadSystemFile(records, dir.File("none.dat")));
}
