#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "archive/lzw.h"
#include "gamedata/lzss_encoder.h"

namespace {

std::string Decode(const std::string& stream, size_t capacity = 1 << 16) {
    std::vector<uint8_t> out(capacity);
    size_t n = LZW::DecodeLzss(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(),
                               out.data(), out.size());
    return std::string(reinterpret_cast<const char*>(out.data()), n);
}

// A reference to ring position `pos` of `length` bytes.
std::string Ref(int pos, int length) {
    return {char(pos & 0xFF), char(((pos >> 4) & 0xF0) | (length - 3))};
}

}  // namespace

TEST(LzssTest, HandMadeStreams) {
    struct Case {
        const char* name;
        std::string stream;
        std::string expected;
    };
    const Case cases[] = {
        {"empty stream", "", ""},
        {"ends right after a flag byte", std::string("\x01", 1), ""},
        {"literals then the end after a flag byte", std::string("\x03" "ab" "\x01", 4), "ab"},
        {"ends between the bytes of a reference", std::string("\x01" "a", 2) + Ref(4078, 3).substr(0, 1),
         "a"},
        // Ring positions 0..4077 are zero before anything is written there.
        {"reference into the zeroed ring", std::string("\x00", 1) + Ref(0, 5), std::string(5, '\0')},
        // The source starts one byte behind the write position: that byte repeats.
        {"overlapping run of 18", std::string("\x01" "z", 2) + Ref(4078, 18), std::string(19, 'z')},
        {"copy of earlier text", std::string("\x07" "abc", 4) + Ref(4078, 3), "abcabc"},
        // A source at the write position itself reads the byte 4096 back: still zero here.
        {"reference to the write position", std::string("\x01" "a", 2) + Ref(4079, 3),
         std::string("a\0\0\0", 4)},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.stream), c.expected) << c.name;
}

TEST(LzssTest, ReferenceAcrossTheRingWrap) {
    // 4100 literals fill the ring past its end; a reference to the ring position of
    // output byte 20 (4078 + 20 wraps to 2) copies those bytes again.
    std::string data;
    for (int k = 0; k < 4100; ++k) data.push_back(char('a' + k % 23));
    std::string stream = EncodeLzss(data, LzssMode::LiteralOnly);
    // The encoder opened a new group after 4096 = 512 x 8 literals; this group has four.
    stream[stream.size() - 5] = char(0x0F);  // four literals and a reference
    stream += Ref((4078 + 20) & 0xFFF, 10);
    // The next item (flag bit 5, clear) refers to the write position itself: the bytes
    // written 4096 before.
    stream += Ref((4078 + 4110) & 0xFFF, 3);
    std::string out = Decode(stream);
    ASSERT_EQ(out.size(), 4113u);
    EXPECT_EQ(out.substr(4100, 10), data.substr(20, 10));
    EXPECT_EQ(out.substr(4110), data.substr(14, 3));
}

TEST(LzssTest, NeverWritesPastTheOutput) {
    std::string stream = std::string("\x01" "q", 2) + Ref(4078, 18) + Ref(4078, 18);
    EXPECT_EQ(Decode(stream, 5), std::string(5, 'q'));
    EXPECT_EQ(Decode(stream, 0), "");
    EXPECT_EQ(Decode(std::string("\xFF" "abcdefgh", 9), 3), "abc");
}

TEST(LzssTest, EncoderRoundTrips) {
    std::mt19937 rng(7);
    std::string random(9000, '\0');
    for (char& c : random) c = char(rng());
    std::string text;
    while (text.size() < 20000) text += "the quick brown fox jumps over the lazy dog " + std::to_string(text.size() % 97);
    const std::string inputs[] = {"", "a", "aaaa", std::string(5000, '\0'), random, text};
    for (const std::string& in : inputs) {
        for (LzssMode mode : {LzssMode::Greedy, LzssMode::LiteralOnly}) {
            std::string packed = EncodeLzss(in, mode);
            EXPECT_EQ(Decode(packed, in.size() + 64), in) << in.size();
        }
    }
    EXPECT_LT(EncodeLzss(text).size(), text.size() / 3);
    EXPECT_EQ(EncodeLzss(text, LzssMode::LiteralOnly).size(), text.size() + (text.size() + 7) / 8);
}
