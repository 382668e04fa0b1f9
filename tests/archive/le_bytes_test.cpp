/*
 * Tests the little-endian reader and writer over byte blocks in memory. A table of cases drives
 * RunStep, which makes one reader call per step and reports both its success and what the target
 * holds. This lets a failure be followed through a sequence: once a call fails, later reads fail
 * too and nothing counts as remaining. Further tests cover the limit placed on item counts and a
 * round trip from LeWriter back through LeReader.
 */
#include "archive/le_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Op { Int, U16, Byte, Skip, Seek, Bytes };

struct Step {
    Op op;
    size_t arg;     // Skip, Seek and Bytes: the byte count or offset
    bool ok;        // whether the step succeeds
    int64_t value;  // what the target holds afterwards (a failed read keeps -7)
};

struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<Step> steps;
    // After a failure this is 0 even when unread bytes are left, as in the case that stops before
    // 0xAA and 0xBB.
    size_t remaining;  // Remaining() after the last step
};

// Runs one step on the reader and answers the target's value afterwards.
int64_t RunStep(LeReader& r, const Step& s, bool& ok) {
    switch (s.op) {
        case Op::Int: {
            int32_t v = -7;
            ok = r.Int(v);
            return v;
        }
        case Op::U16: {
            // As 16 bits -7 is 0xFFF9, turned back into -7 below so that the table can use one
            // marker for all targets. A case can therefore not expect 0xFFF9 as a value read, nor
            // 0xF9 for a byte.
            uint16_t v = uint16_t(-7);
            ok = r.U16(v);
            return v == uint16_t(-7) ? -7 : v;
        }
        case Op::Byte: {
            uint8_t v = uint8_t(-7);
            ok = r.Byte(v);
            return v == uint8_t(-7) ? -7 : v;
        }
        case Op::Skip: ok = r.Skip(s.arg); return -7;
        case Op::Seek: ok = r.Seek(s.arg); return -7;
        case Op::Bytes: {
            // 0xF9 is -7 as a byte. Only the first byte is reported, and the array holds eight, so
            // a Bytes step may ask for at most 8.
            uint8_t b[8] = {0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9};
            ok = r.Bytes(b, s.arg);
            return b[0] == 0xF9 ? -7 : b[0];
        }
    }
    return 0;
}

}  // namespace

TEST(LeReaderTest, ReadsTakeWholeFieldsAndAFailedReadStaysFailed) {
    const Case cases[] = {
        {"words are little-endian and signed",
         {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFF},
         {{Op::Int, 0, true, 0x04030201}, {Op::Int, 0, true, -1}, {Op::Int, 0, false, -7}},
         0},
        {"a word cut short keeps its target, and the byte after it is not read either",
         {0x05, 0, 0, 0, 0xAA, 0xBB},
         {{Op::Int, 0, true, 5}, {Op::Int, 0, false, -7}, {Op::Byte, 0, false, -7}},
         0},
        {"halves and bytes in order",
         {0x34, 0x12, 0xAB},
         {{Op::U16, 0, true, 0x1234}, {Op::Byte, 0, true, 0xAB}, {Op::U16, 0, false, -7}},
         0},
        {"a skip past the end fails everything after it",
         {1, 2, 3, 4},
         {{Op::Skip, 5, false, -7}, {Op::Byte, 0, false, -7}, {Op::Seek, 0, false, -7}},
         0},
        {"seek moves inside the block and may stand at its end",
         {1, 2, 3, 4, 5},
         {{Op::Seek, 4, true, -7}, {Op::Byte, 0, true, 5}, {Op::Seek, 5, true, -7}, {Op::Byte, 0, false, -7}},
         0},
        {"a seek past the end fails",
         {1, 2, 3},
         {{Op::Seek, 4, false, -7}, {Op::Byte, 0, false, -7}},
         0},
        {"bytes are copied only when all are present",
         {9, 8, 7},
         {{Op::Bytes, 4, false, -7}, {Op::Bytes, 1, false, -7}},
         0},
        {"zero bytes always fit, even in an empty block",
         {},
         {{Op::Bytes, 0, true, -7}, {Op::Skip, 0, true, -7}, {Op::Int, 0, false, -7}},
         0},
        {"what remains counts down",
         {1, 2, 3, 4, 5, 6, 7},
         {{Op::Skip, 2, true, -7}, {Op::Bytes, 2, true, 3}},
         3},
    };
    for (const Case& c : cases) {
        // One reader serves all steps of a case, so position and failure carry over from step to
        // step.
        LeReader r(c.bytes.data(), c.bytes.size());
        bool all_ok = true;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            bool ok = false;
            const int64_t value = RunStep(r, c.steps[i], ok);
            EXPECT_EQ(ok, c.steps[i].ok) << c.name << ", step " << i;
            EXPECT_EQ(value, c.steps[i].value) << c.name << ", step " << i;
            all_ok = all_ok && ok;
        }
        EXPECT_EQ(r.Good(), all_ok) << c.name;
        EXPECT_EQ(r.Remaining(), c.remaining) << c.name;
    }
}

// An item counts when its first byte is present, so the limit is the remaining bytes divided by
// the item size, rounded up: 10 / 4 gives 3, although the third item has only 2 bytes. Cap limits
// how many items are tried; it does not promise that the last one is whole.
TEST(LeReaderTest, CountsAreCappedAtTheItemsThatBeginInsideTheBytesThatRemain) {
    const std::vector<uint8_t> ten(10, 0);
    struct Cap {
        size_t skipped;
        int32_t count;
        size_t item_bytes;
        int32_t capped;
    };
    const Cap cases[] = {
        {0, 2, 4, 2},           // two whole items
        {0, 1000, 4, 3},        // 4 + 4 + a third that begins at byte 8
        {2, 1000, 4, 2},        // 8 bytes left: exactly two
        {0, -5, 4, 0},          // a negative count is none
        {10, 3, 4, 0},          // nothing left
        {11, 3, 4, 0},          // failed: nothing left either
        {0, INT32_MAX, 1, 10},  // the largest count
    };
    for (const Cap& c : cases) {
        LeReader r(ten.data(), ten.size());
        r.Skip(c.skipped);
        EXPECT_EQ(r.Cap(c.count, c.item_bytes), c.capped) << c.skipped << " " << c.count;
    }
}

TEST(LeWriterTest, WritesWhatTheReaderReadsBack) {
    std::vector<uint8_t> out;
    LeWriter w(out);
    w.Int(-2);
    w.U32(0xA1B2C3D4u);
    w.Byte(0x7F);
    w.Bytes("ab", 2);
    w.Zeros(3);
    // Each word is written low byte first: -2 is 0xFFFFFFFE and gives FE FF FF FF. The fourteen
    // bytes are 4 + 4 + 1 + 2 + 3, with no padding between fields.
    EXPECT_EQ(out, (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1, 0x7F, 'a', 'b', 0, 0, 0}));

    LeReader r(out.data(), out.size());
    int32_t a = 0;
    uint32_t b = 0;
    uint8_t c = 0;
    std::span<const uint8_t> text;
    // The reads follow the order of the writes, and && stops at the first failure.
    ASSERT_TRUE(r.Int(a) && r.U32(b) && r.Byte(c) && r.View(2, text) && r.Skip(3));
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 0xA1B2C3D4u);
    EXPECT_EQ(c, 0x7F);
    EXPECT_EQ(std::string(text.begin(), text.end()), "ab");
    EXPECT_EQ(r.Remaining(), 0u);
}
