/*
 * Feeds hand-built byte streams to ScriptText and checks the lines it splits them into, the
 * forward-only cursor over those lines, and the buffer that holds one line. A stream is a run of
 * records, each a four-byte length followed by that many body bytes; a body starting with 'S' is
 * text and carries a four-byte key field after the 'S'. The helpers build such streams, and the
 * tests load one before they move the cursor.
 */
#include "archive/script_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Writes the low byte first. The cast wraps a negative value, so -5 becomes FB FF FF FF, which is
// how the negative length case is made.
void PutU32(std::string& out, int64_t v) {
    uint32_t u = uint32_t(v);
    for (int k = 0; k < 4; ++k) out.push_back(char((u >> (8 * k)) & 0xFF));
}

// The length counts the body alone, not its own four bytes.
std::string Record(const std::string& body) {
    std::string out;
    PutU32(out, int64_t(body.size()));
    return out + body;
}

void Split(ScriptText& text, const std::string& bytes) {
    text.SplitRecords(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(ScriptTextTest, SplitsRawAndTextRecordsAndSkipsEmptyOnes) {
    // The explicit count keeps the zero byte in the body; without it the string would end after
    // \x01.
    std::string stream = Record(std::string("\x01\x00\x02", 3));
    PutU32(stream, 0);  // an empty record takes only its length field
    // The body is 10 bytes long, but the line is the 6 bytes "Shello": the four key bytes are
    // taken out, and only the first of them, 0x5A, shows up in text_key.
    stream += Record(std::string("S\x5A\x11\x22\x33", 5) + "hello");
    stream += Record(std::string("S\x07\x00\x00\x00", 5));  // text record of length 5
    ScriptText text;
    Split(text, stream);
    ASSERT_EQ(text.LineCount(), 3);
    const auto raw = text.Line(0);
    EXPECT_EQ(raw.Bytes(), std::string("\x01\x00\x02", 3));
    EXPECT_EQ(raw.text_key, 0);
    const auto t = text.Line(1);
    EXPECT_EQ(t.Bytes(), "Shello");
    EXPECT_EQ(t.text_key, 0x5A);
    EXPECT_EQ(text.Line(2).Bytes(), "S");
    EXPECT_EQ(text.Line(2).text_key, 7);
}

TEST(ScriptTextTest, MalformedRecordsAreCutNotOverrun) {
    struct Case {
        const char* name;
        std::string stream;
        int lines;
        int32_t first_length;
    };
    std::string zero_then_s;
    PutU32(zero_then_s, 0);
    zero_then_s += "S";  // a zero length followed by 'S' copies nothing
    std::string past_end;
    PutU32(past_end, 100);
    past_end += "abc";
    std::string negative;
    PutU32(negative, -5);
    negative += Record("xy");
    // The two upper limits differ by the key field: a text body of 3005 bytes is cut to 1028, and
    // dropping the 4 key bytes leaves 1024, the same as the longest raw line.
    const Case cases[] = {
        {"empty", "", 0, 0},
        {"short length field", std::string("\x05\x00", 2), 0, 0},
        {"zero length then S", zero_then_s, 0, 0},
        {"body past the end is cut", past_end, 1, 3},
        {"raw body over 1024 is cut", Record(std::string(2000, 'r')), 1, 1024},
        {"text body over 1028 is cut", Record("S" + std::string(4, 'k') + std::string(3000, 't')), 1, 1024},
        {"negative length gives no line", negative, 1, 2},
        {"text record shorter than its key field", Record("S\x07"), 1, 1},
    };
    for (const Case& c : cases) {
        ScriptText text;
        Split(text, c.stream);
        EXPECT_EQ(text.LineCount(), c.lines) << c.name;
        if (c.lines > 0) {
            EXPECT_EQ(text.Line(0).data_length, c.first_length) << c.name;
        }
    }
}

TEST(ScriptTextTest, CursorWalksForwardAndEndsInSentinel) {
    ScriptText text;
    EXPECT_EQ(text.CopyCurrentLine().data_length, 0);  // zeroed sentinel before any load
    Split(text, Record("a") + Record("b") + Record("c"));
    text.ResetCursor();
    EXPECT_EQ(text.CopyCurrentLine().Bytes(), "a");
    EXPECT_EQ(text.AdvanceLine().Bytes(), "b");
    EXPECT_EQ(text.LineIndex(), 1);

    text.SeekLine(0);  // backward: refused
    EXPECT_EQ(text.LineIndex(), 1);
    text.SeekLine(4);  // beyond the count: refused
    EXPECT_EQ(text.LineIndex(), 1);
    text.SeekLine(3);  // exactly the count: allowed, the sentinel is current
    EXPECT_EQ(text.LineIndex(), 3);
    ScriptRecordBuffer end = text.CopyCurrentLine();
    EXPECT_TRUE(end.IsFileEnd());
    // The sentinel's text "<File End>" is 10 characters long.
    EXPECT_EQ(end.data_length, 10);
    EXPECT_TRUE(text.AdvanceLine().IsFileEnd());  // never runs past the sentinel
    EXPECT_EQ(text.LineIndex(), 3);

    text.ResetCursor();
    text.SeekLine(2);
    EXPECT_EQ(text.CopyCurrentLine().Bytes(), "c");
}

TEST(ScriptTextTest, RecordBufferSetTextAndClear) {
    ScriptRecordBuffer line;
    // Leftover values, set so that the checks below show SetText putting both back to 0.
    line.read_position = 7;
    line.text_key = 3;
    line.SetText("<File End>");
    EXPECT_TRUE(line.IsFileEnd());
    EXPECT_EQ(line.read_position, 0);
    EXPECT_EQ(line.text_key, 0);
    std::string longer(2000, 'z');
    line.SetText(longer.c_str());
    // 2000 characters do not fit; the text is cut one byte short of the buffer so that the last
    // byte can hold the terminating zero.
    EXPECT_EQ(line.data_length, ScriptRecordBuffer::kDataSize - 1);
    EXPECT_EQ(line.data[ScriptRecordBuffer::kDataSize - 1], 0);
    line.Clear();
    EXPECT_EQ(line.data_length, 0);
    EXPECT_EQ(line.data[0], 0);
}
