// BlendTable: the alpha-blend step of every channel blend, d + ((v - d) x a) / 256 rounded
// down, as one table read, one shift and one addition. Entry [i][a] = (i - 256) x a.
//
// The same value is (d x (256 - a) + v x a) >> 8: the sum is never negative and never
// above 255 x 256, so it fits in 16 unsigned bits, which is the form the vector kernels
// use; and d + ((2 (v - d) x 128 a) >> 16), the high half of a signed 16-bit product.
// The tests of this folder check the three forms for every d, v and a.
#pragma once

#include <cstdint>

class BlendTable {
public:
    BlendTable();

    // d + (BlendTable[v - d + 256][a] >> 8), arithmetic shift.
    int32_t Mix(int32_t d, int32_t v, int32_t a) const { return d + (entries_[v - d + 256][a] >> 8); }
    int32_t Entry(int32_t i, int32_t a) const { return entries_[i][a]; }

    // The table shared by every compositor (it never changes once built).
    static const BlendTable& Shared();

private:
    int32_t entries_[512][256];
};

// The multiply-shift form of BlendTable::Mix, for d, v and a in 0..255.
inline uint8_t MixChannel(uint32_t d, uint32_t v, uint32_t a) {
    return uint8_t((d * (256 - a) + v * a) >> 8);
}

// The high-half form: what a signed 16 x 16 -> high 16 multiply of 2 (v - d) by 128 a
// gives, added to d.
inline uint8_t MixChannelHighHalf(int32_t d, int32_t v, int32_t a) {
    const int32_t product = (2 * (v - d)) * (128 * a);  // fits in 32 bits
    return uint8_t(d + (product >> 16));
}
