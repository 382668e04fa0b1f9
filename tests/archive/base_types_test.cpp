// Byte buffers, the save image, the bounded state reads and the error text cut.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "archive/byte_buffer.h"
#include "archive/cdata.h"
#include "archive/save_image.h"
#include "archive/script_exception.h"

namespace {

// Opens the protected reads and writes of CData to the tests. Both overrides stay empty because
// each test chooses its own order of fields.
class Probe : public CData {
public:
    void SaveState() override {}
    void LoadState() override {}
    using CData::ReadBytes;
    using CData::ReadInt;
    using CData::ReadString;
    using CData::ResetState;
    using CData::WriteBytes;
    using CData::WriteInt;
    using CData::WriteString;
};

}  // namespace

// Capacity grows in whole steps of 64: 3 bytes already take a full one, and the second append has
// to add more than one step at once while keeping the first bytes.
TEST(ByteBuffer, SteppedGrowthKeepsWholeStepsAndContents) {
    ByteBuffer b;
    b.Append("abc", 3, 64);
    EXPECT_EQ(b.Capacity(), 64);
    std::string big(130, 'x');
    b.Append(big.data(), int32_t(big.size()), 64);
    EXPECT_EQ(b.Capacity(), 192);  // 3 + 130 = 133 needs three steps
    EXPECT_EQ(b.Length(), 133);
    EXPECT_EQ(std::memcmp(b.Data(), "abc", 3), 0);
}

TEST(ByteBuffer, ExactResizeAndAssign) {
    ByteBuffer a;
    a.AssignBytes("hello", 5);
    EXPECT_EQ(a.Size(), 5);
    ByteBuffer b;
    b.Assign(a);
    EXPECT_EQ(b.Size(), 5);
    EXPECT_EQ(std::memcmp(b.Data(), "hello", 5), 0);
    // Shrinking keeps the front of the old contents, here "he".
    b.ResizeExact(2);
    EXPECT_EQ(b.Size(), 2);
    EXPECT_EQ(b.Data()[1], 'e');
    b.Free();
    EXPECT_EQ(b.Data(), nullptr);
    EXPECT_EQ(b.Size(), 0);
}

TEST(ByteBuffer, ReadFileAppendsExactlyTheFileBytes) {
    // With the one-byte prefix, 255 bytes fill a step of 256 exactly and 256 bytes go one over; 0
    // checks an empty file and 9000 a file of many steps.
    for (size_t n : {size_t(0), size_t(1), size_t(255), size_t(256), size_t(9000)}) {
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        std::string content(n, '\0');
        // The varied pattern contains zero bytes, so a read that stops at a zero or puts a block
        // in the wrong place fails the comparison.
        for (size_t i = 0; i < n; ++i) content[i] = char(i * 7);
        std::fwrite(content.data(), 1, n, f);
        std::rewind(f);
        ByteBuffer b;
        b.Append("P", 1, 256);
        ASSERT_TRUE(b.ReadFile256(f));
        EXPECT_EQ(size_t(b.Length()), n + 1) << n;
        EXPECT_EQ(b.Capacity() % 256, 0);
        EXPECT_EQ(std::memcmp(b.Data() + 1, content.data(), n), 0);
        // The first read left the stream at its end, so it must go back before the save image
        // reads the same bytes.
        std::rewind(f);
        SaveImage image;
        ASSERT_TRUE(image.ReadFile(f));
        EXPECT_EQ(size_t(image.Size()), n);
        EXPECT_EQ(image.Capacity() % SaveImage::kStep, 0);
        std::fclose(f);
    }
}

TEST(SaveImage, ReadAtTheEdges) {
    SaveImage image;
    uint8_t out[16] = {};
    EXPECT_EQ(image.ReadAt(out, 0, 0), 0);  // an empty image holds nothing
    image.Append("0123456789", 10);
    // The image holds 10 bytes. A read of nothing is accepted at offset 10, the very end, but not
    // at 11; negative offsets and lengths are refused.
    struct Case {
        int64_t offset, n;
        int expected;
    } cases[] = {{0, 10, 1}, {6, 4, 1}, {7, 4, 0}, {10, 0, 1}, {11, 0, 0}, {-1, 2, 0}, {2, -1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(image.ReadAt(out, c.offset, c.n), c.expected) << c.offset << "+" << c.n;
    }
    ASSERT_EQ(image.ReadAt(out, 6, 4), 1);
    EXPECT_EQ(std::memcmp(out, "6789", 4), 0);
    image.Clear();
    EXPECT_EQ(image.Size(), 0);
    EXPECT_EQ(image.Capacity(), SaveImage::kStep);
}

TEST(CData, BoundedReadsKeepFieldsAndAdvance) {
    Probe p;
    p.ResetState();
    p.WriteInt(0x11223344);
    p.WriteString("");
    p.WriteString("ab");
    p.WriteBytes("xyz", 3);
    // A string is stored as a four-byte length and its bytes, so the empty one takes 4 and "ab"
    // takes 6.
    EXPECT_EQ(p.BytesWritten(), 4 + 4 + 6 + 3);

    // Round trip.
    Probe q;
    q.SetStateBlock(p.StateData(), p.StateSize());
    int32_t v = 0;
    // Starts with a value so that the test can tell an empty string that was read from one that
    // was left alone.
    std::string empty = "keep", s;
    char tail[3] = {};
    q.ReadInt(v);
    q.ReadString(empty);
    q.ReadString(s);
    q.ReadBytes(tail, 3);
    EXPECT_EQ(v, 0x11223344);
    EXPECT_EQ(empty, "");
    EXPECT_EQ(s, "ab");
    EXPECT_EQ(std::memcmp(tail, "xyz", 3), 0);

    // Short block: 7 bytes. The second int has 3 bytes left and keeps its value; the
    // position still moves on by 4 each time.
    Probe r;
    r.SetStateBlock("\x01\x00\x00\x00\x02\x00\x00", 7);
    int32_t a = -1, b = -1, c = -1;
    r.ReadInt(a);
    r.ReadInt(b);
    r.ReadInt(c);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(r.ReadPosition(), 12);

    // Empty block.
    Probe e;
    int32_t f = 42;
    e.ReadInt(f);
    EXPECT_EQ(f, 42);
    EXPECT_EQ(e.ReadPosition(), 4);
}

TEST(CData, StringWhoseBytesAreMissingKeepsItsValue) {
    Probe p;
    // The literal is split because a hex escape takes all hex digits that follow, and "abc" would
    // become part of the last one.
    p.SetStateBlock("\x10\x00\x00\x00" "abc", 7);  // announces 16 bytes, holds 3
    std::string s = "old";
    p.ReadString(s);
    EXPECT_EQ(s, "old");
    // The position moves by the announced length, 4 + 16, although only 3 of those bytes exist.
    EXPECT_EQ(p.ReadPosition(), 20);
    Probe n;
    n.SetStateBlock("\xff\xff\xff\xff", 4);  // negative length
    n.ReadString(s);
    EXPECT_EQ(s, "old");
}

TEST(ScriptException, TextIsCutAt1023WithoutSplittingAPair) {
    struct Case {
        std::string text;
        size_t expected;
    } cases[] = {
        {std::string(1023, 'a'), 1023},
        {std::string(1500, 'a'), 1023},
        // 1022 single bytes, then a pair: the pair would end at 1024, so it goes.
        {std::string(1022, 'a') + "\x82\xa0" + "zz", 1022},
        // 1021 single bytes and a pair end exactly at 1023.
        {std::string(1021, 'a') + "\x82\xa0" + "zz", 1023},
    };
    for (const Case& c : cases) {
        ScriptException e = FormatScriptException("%s", c.text.c_str());
        EXPECT_EQ(e.Text().size(), c.expected);
        // The cut may only drop bytes from the end, so the text must equal the front of the input.
        EXPECT_EQ(e.Text(), c.text.substr(0, c.expected));
    }
    EXPECT_EQ(FormatScriptException("%s file %d, line %d", "x", 3, 12).Text(), "x file 3, line 12");
}

TEST(CData, HugeAnnouncedLengthsNeverOverflowThePosition) {
    Probe p;
    // The block size of 10 ends after the second length, so "cd" lies outside it. The first string
    // ends at 6 and the second length at 10, where adding INT32_MAX would overflow.
    p.SetStateBlock("\x02\x00\x00\x00" "ab" "\xff\xff\xff\x7f" "cd", 10);  // then INT32_MAX
    std::string s;
    p.ReadString(s);
    EXPECT_EQ(s, "ab");
    std::string big = "keep";
    p.ReadString(big);
    EXPECT_EQ(big, "keep");
    char tail[4] = {};
    p.ReadBytes(tail, INT32_MAX);  // positions stay at the largest value
    int32_t v = 5;
    p.ReadInt(v);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(p.ReadPosition(), INT32_MAX);
}
