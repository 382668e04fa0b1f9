/*
 * Turns bytes into a stream of literals and back-references. EncodeLzss finds earlier matches
 * through hash chains (head holds the newest position per hash, prev links to older ones) and
 * hands its choices to GroupWriter, which packs them behind flag bytes. Positions are inserted
 * only once they are encoded, so a match starts strictly before the current byte.
 */
#include "gamedata/lzss_encoder.h"

#include <cstdint>
#include <vector>

#include "archive/format_constants.h"

namespace {

// Output is produced in groups: one flag byte, then up to eight items.
class GroupWriter {
public:
    explicit GroupWriter(std::string& out) : out_(out) {}
    void Literal(uint8_t b) {
        Begin();
        // A set bit marks a literal and a clear one a reference, lowest bit first; Reference
        // therefore leaves the flag byte alone.
        out_[flag_at_] = char(uint8_t(out_[flag_at_]) | (1u << count_));
        out_.push_back(char(b));
        ++count_;
    }
    void Reference(int ring_position, int length) {
        Begin();
        out_.push_back(char(ring_position & 0xFF));
        // Position 0xABC with length kLzssMinMatch + 2 becomes 0xBC 0xA2.
        out_.push_back(char(((ring_position >> 4) & 0xF0) | (length - kLzssMinMatch)));
        ++count_;
    }

private:
    void Begin() {
        // Opening a group only when an item arrives avoids a trailing empty flag byte; empty input
        // gives empty output.
        if (count_ == 8 || flag_at_ == std::string::npos) {
            flag_at_ = out_.size();
            out_.push_back('\0');
            count_ = 0;
        }
    }
    std::string& out_;
    size_t flag_at_ = std::string::npos;
    int count_ = 0;
};

constexpr int kHashBits = 15;
// Bounds the search on repetitive input; the match chosen is the longest among the candidates
// tried.
constexpr int kMaxChain = 96;
// A reference may reach back at most this far, so that the source bytes are still in
// the ring when they are copied.
constexpr size_t kMaxDistance = kLzssRingSize - 1;

uint32_t Hash3(const uint8_t* p) {
    uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    return (v * 2654435761u) >> (32 - kHashBits);
}

}  // namespace

std::string EncodeLzss(std::string_view data, LzssMode mode) {
    std::string out;
    GroupWriter writer(out);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(data.data());
    const size_t n = data.size();
    if (mode == LzssMode::LiteralOnly) {
        for (size_t i = 0; i < n; ++i) writer.Literal(p[i]);
        return out;
    }
    std::vector<int64_t> head(size_t(1) << kHashBits, -1);
    std::vector<int64_t> prev(n, -1);
    auto insert = [&](size_t i) {
        // Hash3 reads three bytes, so the last two positions are not indexed.
        if (i + 3 > n) return;
        uint32_t h = Hash3(p + i);
        prev[i] = head[h];
        head[h] = int64_t(i);
    };
    size_t i = 0;
    while (i < n) {
        size_t best_len = 0, best_pos = 0;
        if (i + kLzssMinMatch <= n) {
            size_t limit = n - i < size_t(kLzssMaxMatch) ? n - i : size_t(kLzssMaxMatch);
            int chain = 0;
            for (int64_t c = head[Hash3(p + i)]; c >= 0 && chain < kMaxChain; c = prev[size_t(c)], ++chain) {
                size_t cand = size_t(c);
                // Chains run from newest to oldest, so all remaining candidates are even farther
                // away.
                if (i - cand > kMaxDistance) break;
                size_t len = 0;
                // Byte-by-byte comparison; the source may overlap the bytes being written.
                while (len < limit && p[cand + len] == p[i + len]) ++len;
                if (len > best_len) {
                    best_len = len;
                    best_pos = cand;
                    if (len == limit) break;
                }
            }
        }
        if (best_len >= size_t(kLzssMinMatch)) {
            // Converts an input offset to a ring slot; the mask needs a power-of-two ring size.
            int ring = int((kLzssRingStart + best_pos) & (kLzssRingSize - 1));
            writer.Reference(ring, int(best_len));
            for (size_t k = 0; k < best_len; ++k) insert(i + k);
            i += best_len;
        } else {
            writer.Literal(p[i]);
            insert(i);
            ++i;
        }
    }
    return out;
}
