// The LZSS decoder against a plain ring-buffer decoder, with output bounds taken from the
// input: both must agree byte for byte and never write past the output.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/format_constants.h"
#include "archive/lzw.h"

namespace {

size_t RingDecode(const uint8_t* in, size_t n, uint8_t* out, size_t capacity) {
    uint8_t ring[kLzssRingSize] = {};
    size_t i = 0, o = 0;
    unsigned r = kLzssRingStart, flags = 0;
    for (;;) {
        flags >>= 1;
        if (!(flags & 0x100)) {
            if (i >= n) break;
            flags = in[i++] | 0xFF00u;
        }
        if (flags & 1) {
            if (i >= n || o >= capacity) break;
            uint8_t b = in[i++];
            out[o++] = b;
            ring[r] = b;
            r = (r + 1) & 0xFFF;
        } else {
            if (i + 2 > n) break;
            unsigned b1 = in[i++], b2 = in[i++];
            unsigned start = b1 | ((b2 & 0xF0u) << 4);
            unsigned len = (b2 & 0x0Fu) + 3;
            for (unsigned k = 0; k < len; ++k) {
                if (o >= capacity) return o;
                uint8_t b = ring[(start + k) & 0xFFF];
                out[o++] = b;
                ring[r] = b;
                r = (r + 1) & 0xFFF;
            }
        }
    }
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose a capacity: a small one, or the full bound.
    size_t capacity = (size_t(data[0]) << 8 | data[1]);
    data += 2;
    size -= 2;
    if (capacity & 1) capacity = size_t(LzssOutputBound(size));
    std::vector<uint8_t> a(capacity), b(capacity);
    size_t na = LZW::DecodeLzss(data, size, a.data(), a.size());
    size_t nb = RingDecode(data, size, b.data(), b.size());
    if (na != nb || na > capacity) std::abort();
    if (na > 0 && std::memcmp(a.data(), b.data(), na) != 0) std::abort();
    return 0;
}
