// AVX2 kernels, chosen at run time when the processor has AVX2. Byte-stream rows go 32
// bytes at a time; rows that depend on per-pixel masks go in blocks of 16 pixels (48
// bytes, three 16-byte vectors): the masks are widened to one byte per channel with a
// byte shuffle and the channels are chosen with byte blends, so a block of mixed pixels
// costs the same as a block of solid ones.
#include "compositor/blit_kernels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include <algorithm>

#include "compositor/blit_kernels_generic.h"

#define ORVELLA_AVX2 __attribute__((target("avx2")))

namespace {

using namespace blit_generic;

// ---- 32-byte streams ----

ORVELLA_AVX2 inline __m256i Lo16(__m256i v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
ORVELLA_AVX2 inline __m256i Hi16(__m256i v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }

ORVELLA_AVX2 inline __m256i ScreenBytes(__m256i s, __m256i d) {
    const __m256i ff = _mm256_set1_epi8(char(0xFF));
    const __m256i ns = _mm256_xor_si256(s, ff), nd = _mm256_xor_si256(d, ff);
    const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(Lo16(ns), Lo16(nd)), 8);
    const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(Hi16(ns), Hi16(nd)), 8);
    return _mm256_xor_si256(_mm256_packus_epi16(lo, hi), ff);
}

ORVELLA_AVX2 inline __m256i MultiplyBytes(__m256i s, __m256i d) {
    const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(Lo16(s), Lo16(d)), 8);
    const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(Hi16(s), Hi16(d)), 8);
    return _mm256_packus_epi16(lo, hi);
}

// d + ((v - d) x A) / 256 rounded down, as d + mulhi(2 (v - d), 128 A): the high half of
// the 16-bit product is exactly the arithmetic shift by 8 of (v - d) x A.
ORVELLA_AVX2 inline __m256i MixBytesConst(__m256i d, __m256i v, __m256i a7) {
    const __m256i dlo = Lo16(d), dhi = Hi16(d);
    const __m256i lo = _mm256_add_epi16(dlo, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(Lo16(v), dlo), 1), a7));
    const __m256i hi = _mm256_add_epi16(dhi, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(Hi16(v), dhi), 1), a7));
    return _mm256_packus_epi16(lo, hi);
}

// Burn-or-screen: below a sum of 255 the screen value; from 255 on the burn
// 255 - (255 - d) / s, whose quotient is 1 exactly when s + d = 255 and s > 0 (then
// 255 - d = s), else 0 (255 - d < s, or s = 0 with d = 255): so 254 or 255.
ORVELLA_AVX2 inline __m256i BurnOrScreenBytes(__m256i s, __m256i d) {
    const __m256i ff = _mm256_set1_epi8(char(0xFF)), zero = _mm256_setzero_si256();
    const __m256i below = _mm256_xor_si256(_mm256_cmpeq_epi8(_mm256_adds_epu8(s, d), ff), ff);
    const __m256i exact = _mm256_andnot_si256(_mm256_cmpeq_epi8(s, zero), _mm256_cmpeq_epi8(d, _mm256_xor_si256(s, ff)));
    const __m256i burn = _mm256_add_epi8(ff, exact);  // 255, or 254 where exact
    return _mm256_blendv_epi8(burn, ScreenBytes(s, d), below);
}

// Threshold dodge: 255 above a sum of 255, 0 for s = 0, else q(d) = d / (255 - d) with d
// at most 254. q(d) is the number of k >= 1 with d >= ceil(255 k / (k + 1)): below 240 it
// is at most 15 and counted against the first 15 thresholds; from 240 on it is read from
// a 16-entry table.
struct DodgeConstants {
    uint8_t thresholds[15];
    uint8_t high[16];
    constexpr DodgeConstants() : thresholds(), high() {
        for (int k = 1; k <= 15; ++k) thresholds[k - 1] = uint8_t((255 * k + k) / (k + 1));
        for (int d = 240; d < 255; ++d) high[d - 240] = uint8_t(d / (255 - d));
        high[15] = 255;
    }
};
constexpr DodgeConstants kDodge;

ORVELLA_AVX2 inline __m256i ThresholdDodgeBytes(__m256i s, __m256i d) {
    const __m256i ff = _mm256_set1_epi8(char(0xFF)), zero = _mm256_setzero_si256();
    __m256i q = zero;
    for (int k = 0; k < 15; ++k) {
        const __m256i t = _mm256_set1_epi8(char(kDodge.thresholds[k]));
        q = _mm256_sub_epi8(q, _mm256_cmpeq_epi8(_mm256_min_epu8(d, t), t));  // +1 where d >= t
    }
    const __m256i table = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kDodge.high)));
    const __m256i base = _mm256_set1_epi8(char(240));
    const __m256i high = _mm256_cmpeq_epi8(_mm256_min_epu8(d, base), base);
    q = _mm256_blendv_epi8(q, _mm256_shuffle_epi8(table, _mm256_sub_epi8(d, base)), high);
    q = _mm256_andnot_si256(_mm256_cmpeq_epi8(s, zero), q);
    // s + d > 255: the saturated sum is 255 and the pair is not an exact 255.
    const __m256i above = _mm256_andnot_si256(_mm256_cmpeq_epi8(d, _mm256_xor_si256(s, ff)),
                                              _mm256_cmpeq_epi8(_mm256_adds_epu8(s, d), ff));
    return _mm256_or_si256(q, above);
}

struct Copy32 {
    ORVELLA_AVX2 static __m256i Vec(__m256i s, __m256i) { return s; }
};
struct Screen32 {
    ORVELLA_AVX2 static __m256i Vec(__m256i s, __m256i d) { return ScreenBytes(s, d); }
};
struct BurnOrScreen32 {
    ORVELLA_AVX2 static __m256i Vec(__m256i s, __m256i d) { return BurnOrScreenBytes(s, d); }
};
struct ThresholdDodge32 {
    ORVELLA_AVX2 static __m256i Vec(__m256i s, __m256i d) { return ThresholdDodgeBytes(s, d); }
};
struct Multiply32 {
    ORVELLA_AVX2 static __m256i Vec(__m256i s, __m256i d) { return MultiplyBytes(s, d); }
};

ORVELLA_AVX2 inline __m256i Load32(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
ORVELLA_AVX2 inline void Store32(uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

template <class Op, class F>
ORVELLA_AVX2 void OpaqueStreamRow(const BlitRow& r) {
    const int32_t n = r.pixels * 3;
    int32_t i = 0;
    for (; i + 32 <= n; i += 32) Store32(r.dst + i, Op::Vec(Load32(r.src + i), Load32(r.dst + i)));
    for (; i < n; ++i) r.dst[i] = F::Value(r.src[i], r.dst[i]);
}

// Screen and multiply fades computed in 16-bit lanes from end to end: the value and the
// mix share one widening and one narrowing.
struct ScreenLanes {
    ORVELLA_AVX2 static __m256i Value(__m256i s16, __m256i d16) {
        const __m256i k255 = _mm256_set1_epi16(255);
        const __m256i p = _mm256_mullo_epi16(_mm256_sub_epi16(k255, s16), _mm256_sub_epi16(k255, d16));
        return _mm256_sub_epi16(k255, _mm256_srli_epi16(p, 8));
    }
};
struct MultiplyLanes {
    ORVELLA_AVX2 static __m256i Value(__m256i s16, __m256i d16) {
        return _mm256_srli_epi16(_mm256_mullo_epi16(s16, d16), 8);
    }
};

template <class L>
ORVELLA_AVX2 inline __m256i FadeLanes(__m256i s16, __m256i d16, __m256i a7) {
    const __m256i diff2 = _mm256_slli_epi16(_mm256_sub_epi16(L::Value(s16, d16), d16), 1);
    return _mm256_add_epi16(d16, _mm256_mulhi_epi16(diff2, a7));
}

template <class L, class G>
ORVELLA_AVX2 void FadeLanesRow(const BlitRow& r) {
    const int32_t n = r.pixels * 3;
    const __m256i a7 = _mm256_set1_epi16(int16_t(r.level << 7));
    int32_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i s = Load32(r.src + i), d = Load32(r.dst + i);
        const __m256i lo = FadeLanes<L>(Lo16(s), Lo16(d), a7);
        const __m256i hi = FadeLanes<L>(Hi16(s), Hi16(d), a7);
        Store32(r.dst + i, _mm256_packus_epi16(lo, hi));
    }
    const uint32_t A = uint32_t(r.level);
    for (; i < n; ++i) r.dst[i] = MixChannel(r.dst[i], G::Value(r.src[i], r.dst[i]), A);
}

template <class Op, class G>
ORVELLA_AVX2 void FadeStreamRow(const BlitRow& r) {
    const int32_t n = r.pixels * 3;
    const __m256i a7 = _mm256_set1_epi16(int16_t(r.level << 7));
    int32_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i s = Load32(r.src + i), d = Load32(r.dst + i);
        Store32(r.dst + i, MixBytesConst(d, Op::Vec(s, d), a7));
    }
    const uint32_t A = uint32_t(r.level);
    for (; i < n; ++i) r.dst[i] = MixChannel(r.dst[i], G::Value(r.src[i], r.dst[i]), A);
}

// ---- 16-pixel blocks (three 16-byte vectors) ----
//
// Channel arithmetic on a 16-byte vector widens it to sixteen 16-bit lanes of one
// 256-bit vector and narrows the result back.

ORVELLA_AVX2 inline __m128i Load16(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
ORVELLA_AVX2 inline void Store16(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
ORVELLA_AVX2 inline __m256i Wide(__m128i v) { return _mm256_cvtepu8_epi16(v); }
ORVELLA_AVX2 inline __m128i Narrow(__m256i v) {
    return _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

// Pixel index of byte j of vector k: (16k + j) / 3.
ORVELLA_AVX2 inline __m128i PixelOfByte(int k) {
    switch (k) {
        case 0: return _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
        case 1: return _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
        default: return _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
    }
}

// Alpha byte c (0, 1, 2) of each pixel, for every channel of the pixel. The block's
// alpha bytes are loaded from an offset chosen so that the wanted bytes lie at 0, 3, 6
// ... of the loaded vector and inside the block's 48 bytes.
ORVELLA_AVX2 inline int AlphaLoadOffset(int k, int c) {
    static constexpr int kOffset[3][3] = {{0, 1, 2}, {15, 16, 17}, {30, 31, 32}};
    return kOffset[k][c];
}
ORVELLA_AVX2 inline __m128i AlphaShuffle(int k) {
    switch (k) {
        case 0: return _mm_setr_epi8(0, 0, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12, 15);
        case 1: return _mm_setr_epi8(0, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12, 15, 15);
        default: return _mm_setr_epi8(0, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12, 15, 15, 15);
    }
}
ORVELLA_AVX2 inline __m128i PixelAlpha(const uint8_t* block_alpha, int k, int c) {
    return _mm_shuffle_epi8(Load16(block_alpha + AlphaLoadOffset(k, c)), AlphaShuffle(k));
}

// 0xFF where the mask byte is non-zero.
ORVELLA_AVX2 inline __m128i NonZero(__m128i m) {
    return _mm_xor_si128(_mm_cmpeq_epi8(m, _mm_setzero_si128()), _mm_set1_epi8(char(0xFF)));
}

// d + ((v - d) x a) / 256 rounded down, per byte, a per byte.
ORVELLA_AVX2 inline __m128i MixBytes(__m128i d, __m128i v, __m128i a) {
    const __m256i wd = Wide(d);
    const __m256i diff2 = _mm256_slli_epi16(_mm256_sub_epi16(Wide(v), wd), 1);
    return Narrow(_mm256_add_epi16(wd, _mm256_mulhi_epi16(diff2, _mm256_slli_epi16(Wide(a), 7))));
}

// The same with one alpha A, given as 128 A in every lane.
ORVELLA_AVX2 inline __m128i MixBytesConst16(__m128i d, __m128i v, __m256i a7) {
    const __m256i wd = Wide(d);
    const __m256i diff2 = _mm256_slli_epi16(_mm256_sub_epi16(Wide(v), wd), 1);
    return Narrow(_mm256_add_epi16(wd, _mm256_mulhi_epi16(diff2, a7)));
}

struct Copy16 {
    using Op32 = Copy32;  // the same operation on 32 bytes
    static constexpr bool kIsCopy = true;
    ORVELLA_AVX2 static __m128i Vec(__m128i s, __m128i) { return s; }
};
struct Screen16 {
    using Op32 = Screen32;
    static constexpr bool kIsCopy = false;
    ORVELLA_AVX2 static __m128i Vec(__m128i s, __m128i d) {
        const __m128i ff = _mm_set1_epi8(char(0xFF));
        const __m256i p = _mm256_mullo_epi16(Wide(_mm_xor_si128(s, ff)), Wide(_mm_xor_si128(d, ff)));
        return _mm_xor_si128(Narrow(_mm256_srli_epi16(p, 8)), ff);
    }
};
struct BurnOrScreen16 {
    using Op32 = BurnOrScreen32;
    static constexpr bool kIsCopy = false;
    ORVELLA_AVX2 static __m128i Vec(__m128i s, __m128i d) {
        const __m128i ff = _mm_set1_epi8(char(0xFF)), zero = _mm_setzero_si128();
        const __m128i below = _mm_xor_si128(_mm_cmpeq_epi8(_mm_adds_epu8(s, d), ff), ff);
        const __m128i exact = _mm_andnot_si128(_mm_cmpeq_epi8(s, zero), _mm_cmpeq_epi8(d, _mm_xor_si128(s, ff)));
        return _mm_blendv_epi8(_mm_add_epi8(ff, exact), Screen16::Vec(s, d), below);
    }
};
struct ThresholdDodge16 {
    using Op32 = ThresholdDodge32;
    static constexpr bool kIsCopy = false;
    ORVELLA_AVX2 static __m128i Vec(__m128i s, __m128i d) {
        return _mm256_castsi256_si128(ThresholdDodgeBytes(_mm256_castsi128_si256(s), _mm256_castsi128_si256(d)));
    }
};
struct Multiply16 {
    using Op32 = Multiply32;
    static constexpr bool kIsCopy = false;
    ORVELLA_AVX2 static __m128i Vec(__m128i s, __m128i d) {
        return Narrow(_mm256_srli_epi16(_mm256_mullo_epi16(Wide(s), Wide(d)), 8));
    }
};

// The pixels after the first `done` (planes a kernel does not use may be null).
inline BlitRow TailOf(const BlitRow& r, int32_t done) {
    BlitRow t = r;
    t.dst += 3 * done;
    t.src += 3 * done;
    if (t.alpha) t.alpha += 3 * done;
    if (t.draw_mask) t.draw_mask += done;
    if (t.blend_mask) t.blend_mask += done;
    t.pixels -= done;
    return t;
}

ORVELLA_AVX2 inline void Copy48(uint8_t* d, const uint8_t* s) {
    Store16(d, Load16(s));
    Store16(d + 16, Load16(s + 16));
    Store16(d + 32, Load16(s + 32));
}

// Keyed rows: d = draw ? Op(s, d) : d, by block.
template <class Op>
ORVELLA_AVX2 void KeyedBlocks(const BlitRow& r, int32_t blocks) {
    for (int32_t b = 0; b < blocks; ++b) {
        const __m128i nz = NonZero(Load16(r.draw_mask + 16 * b));
        const int set = _mm_movemask_epi8(nz);
        if (set == 0) continue;
        uint8_t* d = r.dst + 48 * b;
        const uint8_t* s = r.src + 48 * b;
        if (Op::kIsCopy && set == 0xFFFF) {
            Copy48(d, s);
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const __m128i sv = Load16(s + 16 * k), dv = Load16(d + 16 * k);
            const __m128i v = Op::Vec(sv, dv);
            Store16(d + 16 * k, set == 0xFFFF ? v : _mm_blendv_epi8(dv, v, _mm_shuffle_epi8(nz, PixelOfByte(k))));
        }
    }
}

template <class Op, class F>
ORVELLA_AVX2 void KeyedRowAvx2(const BlitRow& r) {
    const int32_t blocks = r.pixels / 16;
    KeyedBlocks<Op>(r, blocks);
    KeyedRow<F>(TailOf(r, blocks * 16));
}

// How a blend pixel of a masked picture row takes its alpha.
enum class MaskedAlpha {
    kThird,     // the third alpha byte for all channels (blend mode 0)
    kOwn,       // each channel its own byte (blend modes 1 to 3)
    kLevel,     // three equal bytes: their own; else a2 - level when above 0, else untouched
};

// Masked rows of the picture family: blend ? mix(d, Op(s, d), alpha) : draw ? Op(s, d) : d.
template <class Op, MaskedAlpha kAlpha>
ORVELLA_AVX2 void MaskedBlocks(const BlitRow& r, int32_t blocks) {
    const __m128i level = _mm_set1_epi8(char(uint8_t(std::min(std::max(r.level, 0), 255))));
    for (int32_t b = 0; b < blocks; ++b) {
        const __m128i dnz = NonZero(Load16(r.draw_mask + 16 * b));
        const __m128i bnz = NonZero(Load16(r.blend_mask + 16 * b));
        const int dset = _mm_movemask_epi8(dnz), bset = _mm_movemask_epi8(bnz);
        if ((dset | bset) == 0) continue;
        uint8_t* d = r.dst + 48 * b;
        const uint8_t* s = r.src + 48 * b;
        if (Op::kIsCopy && bset == 0 && dset == 0xFFFF) {
            Copy48(d, s);
            continue;
        }
        const uint8_t* a = r.alpha + 48 * b;
        for (int k = 0; k < 3; ++k) {
            const __m128i sv = Load16(s + 16 * k), dv = Load16(d + 16 * k);
            const __m128i v = Op::Vec(sv, dv);
            __m128i out = dset == 0 ? dv : _mm_blendv_epi8(dv, v, _mm_shuffle_epi8(dnz, PixelOfByte(k)));
            if (bset) {
                __m128i av;
                if (kAlpha == MaskedAlpha::kThird) {
                    av = PixelAlpha(a, k, 2);
                } else if (kAlpha == MaskedAlpha::kOwn) {
                    av = Load16(a + 16 * k);
                } else {
                    const __m128i a0 = PixelAlpha(a, k, 0), a1 = PixelAlpha(a, k, 1), a2 = PixelAlpha(a, k, 2);
                    const __m128i equal = _mm_and_si128(_mm_cmpeq_epi8(a0, a1), _mm_cmpeq_epi8(a1, a2));
                    // a2 - level, 0 when not above 0: mixing by 0 leaves the byte alone.
                    av = _mm_blendv_epi8(_mm_subs_epu8(a2, level), Load16(a + 16 * k), equal);
                }
                const __m128i mixed = MixBytes(dv, v, av);
                out = bset == 0xFFFF ? mixed : _mm_blendv_epi8(out, mixed, _mm_shuffle_epi8(bnz, PixelOfByte(k)));
            }
            Store16(d + 16 * k, out);
        }
    }
}

// ---- pairs of blocks (32 pixels, three 32-byte vectors) ----
//
// The 96 bytes of two blocks are three 32-byte vectors K; lane 0 of vector K is the
// 16-byte vector 2K of the pair and lane 1 the vector 2K + 1: vector j belongs to block
// j / 3 as its vector j % 3. The channel arithmetic runs on all 32 bytes at once.

struct PairLanes {
    int block0, k0, block1, k1;
};
constexpr PairLanes kPairLanes[3] = {{0, 0, 0, 1}, {0, 2, 1, 0}, {1, 1, 1, 2}};

ORVELLA_AVX2 inline __m256i Pair(__m128i lo, __m128i hi) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// The per-pixel mask bytes nz[block] spread over the channels of vector K.
ORVELLA_AVX2 inline __m256i PairMask(const __m128i nz[2], int K) {
    const PairLanes& l = kPairLanes[K];
    return Pair(_mm_shuffle_epi8(nz[l.block0], PixelOfByte(l.k0)), _mm_shuffle_epi8(nz[l.block1], PixelOfByte(l.k1)));
}

// The third alpha byte of each pixel for every channel of vector K: byte q of the pair
// (channel q % 3) takes the alpha byte 2 - q % 3 places after its own. Reads two bytes
// past the pair's alpha.
struct ChannelOfByte {
    uint8_t channel[96];
    constexpr ChannelOfByte() : channel() {
        for (int q = 0; q < 96; ++q) channel[q] = uint8_t(q % 3);
    }
};
constexpr ChannelOfByte kChannelOfByte;

ORVELLA_AVX2 inline __m256i PairThirdAlpha(const uint8_t* a, int K) {
    const __m256i channel = Load32(kChannelOfByte.channel + 32 * K);
    const __m256i own = Load32(a + 32 * K);
    const __m256i next = Load32(a + 32 * K + 1);
    const __m256i after = Load32(a + 32 * K + 2);
    const __m256i v = _mm256_blendv_epi8(own, next, _mm256_cmpeq_epi8(channel, _mm256_set1_epi8(1)));
    return _mm256_blendv_epi8(v, after, _mm256_cmpeq_epi8(channel, _mm256_setzero_si256()));
}

// 0xFF on every channel of the pixels whose three alpha bytes are equal, for vector K:
// byte q compares the bytes 2 - q % 3 places after it and up to q % 3 places before it.
// Reads two bytes before and two after the pair's alpha.
ORVELLA_AVX2 inline __m256i PairEqualAlpha(const uint8_t* a, int K) {
    const __m256i channel = Load32(kChannelOfByte.channel + 32 * K);
    const __m256i c0 = _mm256_cmpeq_epi8(channel, _mm256_setzero_si256());
    const __m256i c2 = _mm256_cmpeq_epi8(channel, _mm256_set1_epi8(2));
    const uint8_t* at = a + 32 * K;
    const __m256i before2 = Load32(at - 2), before = Load32(at - 1), own = Load32(at), next = Load32(at + 1),
                  after = Load32(at + 2);
    const __m256i same_next = _mm256_cmpeq_epi8(own, next);      // q, q + 1
    const __m256i same_before = _mm256_cmpeq_epi8(before, own);  // q - 1, q
    // Channel 0: q = q + 1 = q + 2; channel 1: q - 1 = q = q + 1; channel 2: q - 2 = q - 1 = q.
    const __m256i e0 = _mm256_and_si256(same_next, _mm256_cmpeq_epi8(next, after));
    const __m256i e1 = _mm256_and_si256(same_before, same_next);
    const __m256i e2 = _mm256_and_si256(_mm256_cmpeq_epi8(before2, before), same_before);
    return _mm256_blendv_epi8(_mm256_blendv_epi8(e1, e0, c0), e2, c2);
}

// d + ((v - d) x a) / 256 rounded down, per byte, on 32 bytes.
ORVELLA_AVX2 inline __m256i MixBytes32(__m256i d, __m256i v, __m256i a) {
    const __m256i dlo = Lo16(d), dhi = Hi16(d);
    const __m256i lo = _mm256_add_epi16(
        dlo, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(Lo16(v), dlo), 1), _mm256_slli_epi16(Lo16(a), 7)));
    const __m256i hi = _mm256_add_epi16(
        dhi, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(Hi16(v), dhi), 1), _mm256_slli_epi16(Hi16(a), 7)));
    return _mm256_packus_epi16(lo, hi);
}

// MaskedBlocks on pairs of blocks.
template <class Op, MaskedAlpha kAlpha>
ORVELLA_AVX2 void MaskedBlockPairs(const BlitRow& r, int32_t pairs) {
    const __m256i level = _mm256_set1_epi8(char(uint8_t(std::min(std::max(r.level, 0), 255))));
    for (int32_t p = 0; p < pairs; ++p) {
        const __m128i dnz[2] = {NonZero(Load16(r.draw_mask + 32 * p)), NonZero(Load16(r.draw_mask + 32 * p + 16))};
        const __m128i bnz[2] = {NonZero(Load16(r.blend_mask + 32 * p)), NonZero(Load16(r.blend_mask + 32 * p + 16))};
        const uint32_t dset = uint32_t(_mm_movemask_epi8(dnz[0])) | uint32_t(_mm_movemask_epi8(dnz[1])) << 16;
        const uint32_t bset = uint32_t(_mm_movemask_epi8(bnz[0])) | uint32_t(_mm_movemask_epi8(bnz[1])) << 16;
        if ((dset | bset) == 0) continue;
        if (bset != 0 && ((bset & 0xFFFFu) == 0 || (bset >> 16) == 0)) {
            // Blend pixels in one block only (a sprite's rim): the blocks go alone.
            MaskedBlocks<Op, kAlpha>(TailOf(r, 32 * p), 2);
            continue;
        }
        uint8_t* d = r.dst + 96 * p;
        const uint8_t* s = r.src + 96 * p;
        if (Op::kIsCopy && bset == 0 && dset == 0xFFFFFFFFu) {
            Store32(d, Load32(s));
            Store32(d + 32, Load32(s + 32));
            Store32(d + 64, Load32(s + 64));
            continue;
        }
        const uint8_t* a = r.alpha + 96 * p;
        for (int K = 0; K < 3; ++K) {
            const __m256i sv = Load32(s + 32 * K), dv = Load32(d + 32 * K);
            const __m256i v = Op::Op32::Vec(sv, dv);
            __m256i out = dset == 0 ? dv : dset == 0xFFFFFFFFu ? v : _mm256_blendv_epi8(dv, v, PairMask(dnz, K));
            if (bset) {
                __m256i av;
                if (kAlpha == MaskedAlpha::kThird) {
                    av = PairThirdAlpha(a, K);
                } else if (kAlpha == MaskedAlpha::kOwn) {
                    av = Load32(a + 32 * K);
                } else {
                    av = _mm256_blendv_epi8(_mm256_subs_epu8(PairThirdAlpha(a, K), level), Load32(a + 32 * K),
                                            PairEqualAlpha(a, K));
                }
                const __m256i mixed = MixBytes32(dv, v, av);
                out = bset == 0xFFFFFFFFu ? mixed : _mm256_blendv_epi8(out, mixed, PairMask(bnz, K));
            }
            Store32(d + 32 * K, out);
        }
    }
}

// Pairs, then single blocks, then the pixels after the last block. A pair that reads
// alpha bytes past its own needs one more pixel after it; with the level, also one before
// it, so that the row's first block goes alone.
template <class Op, MaskedAlpha kAlpha>
ORVELLA_AVX2 int32_t MaskedBlocksOfRow(const BlitRow& r) {
    const int32_t blocks = r.pixels / 16;
    const int32_t first = kAlpha == MaskedAlpha::kLevel ? std::min(blocks, 1) : 0;
    const BlitRow rest = TailOf(r, 16 * first);
    const int32_t pairs = kAlpha == MaskedAlpha::kOwn ? (blocks - first) / 2
                                                      : std::min((blocks - first) / 2, std::max(rest.pixels - 1, 0) / 32);
    MaskedBlocks<Op, kAlpha>(r, first);
    MaskedBlockPairs<Op, kAlpha>(rest, pairs);
    MaskedBlocks<Op, kAlpha>(TailOf(rest, 32 * pairs), blocks - first - 2 * pairs);
    return blocks * 16;
}

ORVELLA_AVX2 void MaskedCopyRowAvx2(const BlitRow& r) {
    MaskedCopyRow<ShiftMix>(TailOf(r, MaskedBlocksOfRow<Copy16, MaskedAlpha::kThird>(r)));
}

ORVELLA_AVX2 void MaskedLevelRowAvx2(const BlitRow& r) {
    MaskedLevelRow<ShiftMix>(TailOf(r, MaskedBlocksOfRow<Copy16, MaskedAlpha::kLevel>(r)));
}

template <class Op, class F>
ORVELLA_AVX2 void MaskedRowAvx2(const BlitRow& r) {
    MaskedRow<ShiftMix, F>(TailOf(r, MaskedBlocksOfRow<Op, MaskedAlpha::kOwn>(r)));
}

// Fade rows by mask: draw pixels mix(d, g(s, d), A); blend pixels through both alphas.
template <class Op, bool kMasked>
ORVELLA_AVX2 void FadeMaskBlocks(const BlitRow& r, int32_t blocks) {
    const __m256i a7 = _mm256_set1_epi16(int16_t(r.level << 7));
    for (int32_t b = 0; b < blocks; ++b) {
        const __m128i dnz = NonZero(Load16(r.draw_mask + 16 * b));
        const __m128i bnz = kMasked ? NonZero(Load16(r.blend_mask + 16 * b)) : _mm_setzero_si128();
        const int dset = _mm_movemask_epi8(dnz), bset = _mm_movemask_epi8(bnz);
        if ((dset | bset) == 0) continue;
        uint8_t* d = r.dst + 48 * b;
        const uint8_t* s = r.src + 48 * b;
        for (int k = 0; k < 3; ++k) {
            const __m128i sv = Load16(s + 16 * k), dv = Load16(d + 16 * k);
            const __m128i faded = MixBytesConst16(dv, Op::Vec(sv, dv), a7);
            __m128i out = dset == 0 ? dv : _mm_blendv_epi8(dv, faded, _mm_shuffle_epi8(dnz, PixelOfByte(k)));
            if (bset) {
                const __m128i av = Load16(r.alpha + 48 * b + 16 * k);
                const __m128i blended = Op::kIsCopy ? MixBytesConst16(dv, MixBytes(dv, sv, av), a7)
                                                    : MixBytes(dv, faded, av);
                out = bset == 0xFFFF ? blended : _mm_blendv_epi8(out, blended, _mm_shuffle_epi8(bnz, PixelOfByte(k)));
            }
            Store16(d + 16 * k, out);
        }
    }
}

// FadeMaskBlocks on pairs of blocks.
template <class Op, bool kMasked>
ORVELLA_AVX2 void FadeMaskBlockPairs(const BlitRow& r, int32_t pairs) {
    const __m256i a7 = _mm256_set1_epi16(int16_t(r.level << 7));
    for (int32_t p = 0; p < pairs; ++p) {
        const __m128i dnz[2] = {NonZero(Load16(r.draw_mask + 32 * p)), NonZero(Load16(r.draw_mask + 32 * p + 16))};
        __m128i bnz[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
        if (kMasked) {
            bnz[0] = NonZero(Load16(r.blend_mask + 32 * p));
            bnz[1] = NonZero(Load16(r.blend_mask + 32 * p + 16));
        }
        const uint32_t dset = uint32_t(_mm_movemask_epi8(dnz[0])) | uint32_t(_mm_movemask_epi8(dnz[1])) << 16;
        const uint32_t bset = uint32_t(_mm_movemask_epi8(bnz[0])) | uint32_t(_mm_movemask_epi8(bnz[1])) << 16;
        if ((dset | bset) == 0) continue;
        uint8_t* d = r.dst + 96 * p;
        const uint8_t* s = r.src + 96 * p;
        for (int K = 0; K < 3; ++K) {
            const __m256i sv = Load32(s + 32 * K), dv = Load32(d + 32 * K);
            const __m256i faded = MixBytesConst(dv, Op::Op32::Vec(sv, dv), a7);
            __m256i out = dset == 0 ? dv : dset == 0xFFFFFFFFu ? faded : _mm256_blendv_epi8(dv, faded, PairMask(dnz, K));
            if (bset) {
                const __m256i av = Load32(r.alpha + 96 * p + 32 * K);
                const __m256i blended = Op::kIsCopy ? MixBytesConst(dv, MixBytes32(dv, sv, av), a7)
                                                    : MixBytes32(dv, faded, av);
                out = bset == 0xFFFFFFFFu ? blended : _mm256_blendv_epi8(out, blended, PairMask(bnz, K));
            }
            Store32(d + 32 * K, out);
        }
    }
}

template <class Op, bool kMasked>
ORVELLA_AVX2 int32_t FadeMaskBlocksOfRow(const BlitRow& r) {
    const int32_t blocks = r.pixels / 16;
    const int32_t pairs = blocks / 2;
    FadeMaskBlockPairs<Op, kMasked>(r, pairs);
    FadeMaskBlocks<Op, kMasked>(TailOf(r, 32 * pairs), blocks - 2 * pairs);
    return blocks * 16;
}

template <class Op, class G>
ORVELLA_AVX2 void FadeKeyedRowAvx2(const BlitRow& r) {
    FadeKeyedRow<ShiftMix, G>(TailOf(r, FadeMaskBlocksOfRow<Op, false>(r)));
}

template <class Op, class G>
ORVELLA_AVX2 void FadeMaskedRowAvx2(const BlitRow& r) {
    FadeMaskedRow<ShiftMix, G, Op::kIsCopy>(TailOf(r, FadeMaskBlocksOfRow<Op, true>(r)));
}

// ---- greyscale: (b + g + r) / 3 for all three channels ----

// Shuffle indexes that gather byte c of each of the 16 pixels of a block from its three
// vectors: pixel p's byte c is byte 3p + c of the block (-128: not in this vector).
struct ChannelGather {
    alignas(16) int8_t index[3][3][16];  // [channel][vector][pixel]
    constexpr ChannelGather() : index() {
        for (int c = 0; c < 3; ++c)
            for (int p = 0; p < 16; ++p) {
                const int at = 3 * p + c;
                for (int v = 0; v < 3; ++v)
                    index[c][v][p] = at >= 16 * v && at < 16 * v + 16 ? int8_t(at - 16 * v) : int8_t(-128);
            }
    }
};
constexpr ChannelGather kGather;

ORVELLA_AVX2 inline __m128i ChannelOf16(__m128i v0, __m128i v1, __m128i v2, int c) {
    auto idx = [c](int v) { return _mm_load_si128(reinterpret_cast<const __m128i*>(kGather.index[c][v])); };
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v0, idx(0)), _mm_shuffle_epi8(v1, idx(1))),
                        _mm_shuffle_epi8(v2, idx(2)));
}

// The grey value of each of the 16 pixels at s. The sum is at most 765, for which the
// high half of sum x 21846 is exactly sum / 3.
ORVELLA_AVX2 inline __m128i GreyOf16(const uint8_t* s) {
    const __m128i v0 = Load16(s), v1 = Load16(s + 16), v2 = Load16(s + 32);
    const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(Wide(ChannelOf16(v0, v1, v2, 0)), Wide(ChannelOf16(v0, v1, v2, 1))),
                                         Wide(ChannelOf16(v0, v1, v2, 2)));
    return Narrow(_mm256_mulhi_epu16(sum, _mm256_set1_epi16(21846)));
}

// kMasks 0: every pixel grey; 1: draw-mask pixels; 2: blend pixels mixed towards grey by
// their own alpha, solid pixels grey.
template <int kMasks>
ORVELLA_AVX2 void GreyBlocks(const BlitRow& r, int32_t blocks) {
    for (int32_t b = 0; b < blocks; ++b) {
        const __m128i dnz = kMasks ? NonZero(Load16(r.draw_mask + 16 * b)) : _mm_set1_epi8(char(0xFF));
        const __m128i bnz = kMasks == 2 ? NonZero(Load16(r.blend_mask + 16 * b)) : _mm_setzero_si128();
        const int dset = _mm_movemask_epi8(dnz), bset = _mm_movemask_epi8(bnz);
        if ((dset | bset) == 0) continue;
        uint8_t* d = r.dst + 48 * b;
        const __m128i grey = GreyOf16(r.src + 48 * b);
        for (int k = 0; k < 3; ++k) {
            const __m128i g = _mm_shuffle_epi8(grey, PixelOfByte(k));
            if (kMasks == 0) {
                Store16(d + 16 * k, g);
                continue;
            }
            const __m128i dv = Load16(d + 16 * k);
            __m128i out = dset == 0xFFFF ? g : _mm_blendv_epi8(dv, g, _mm_shuffle_epi8(dnz, PixelOfByte(k)));
            if (bset) {
                const __m128i mixed = MixBytes(dv, g, Load16(r.alpha + 48 * b + 16 * k));
                out = _mm_blendv_epi8(out, mixed, _mm_shuffle_epi8(bnz, PixelOfByte(k)));
            }
            Store16(d + 16 * k, out);
        }
    }
}

ORVELLA_AVX2 void OpaqueGreyRowAvx2(const BlitRow& r) {
    const int32_t blocks = r.pixels / 16;
    GreyBlocks<0>(r, blocks);
    OpaqueGreyRow(TailOf(r, blocks * 16));
}
ORVELLA_AVX2 void KeyedGreyRowAvx2(const BlitRow& r) {
    const int32_t blocks = r.pixels / 16;
    GreyBlocks<1>(r, blocks);
    KeyedGreyRow(TailOf(r, blocks * 16));
}
ORVELLA_AVX2 void MaskedGreyRowAvx2(const BlitRow& r) {
    const int32_t blocks = r.pixels / 16;
    GreyBlocks<2>(r, blocks);
    MaskedGreyRow<ShiftMix>(TailOf(r, blocks * 16));
}

struct Copy32Fn {
    static uint8_t Value(uint32_t s, uint32_t) { return uint8_t(s); }
};

BlitKernels Make() {
    BlitKernels k = FastScalarBlitKernels();
    k.name = "avx2";
    k.opaque[1] = OpaqueStreamRow<BurnOrScreen32, PictureFn<1>>;
    k.opaque[2] = OpaqueStreamRow<Screen32, PictureFn<2>>;
    k.opaque[3] = OpaqueStreamRow<Multiply32, PictureFn<3>>;
    k.keyed[0] = KeyedRowAvx2<Copy16, PictureFn<0>>;
    k.keyed[1] = KeyedRowAvx2<BurnOrScreen16, PictureFn<1>>;
    k.keyed[2] = KeyedRowAvx2<Screen16, PictureFn<2>>;
    k.keyed[3] = KeyedRowAvx2<Multiply16, PictureFn<3>>;
    k.masked[0] = MaskedCopyRowAvx2;
    k.masked_level = MaskedLevelRowAvx2;
    k.opaque_grey = OpaqueGreyRowAvx2;
    k.keyed_grey = KeyedGreyRowAvx2;
    k.masked_grey = MaskedGreyRowAvx2;
    k.masked[1] = MaskedRowAvx2<BurnOrScreen16, PictureFn<1>>;
    k.masked[2] = MaskedRowAvx2<Screen16, PictureFn<2>>;
    k.masked[3] = MaskedRowAvx2<Multiply16, PictureFn<3>>;
    k.fade[0] = FadeStreamRow<Copy32, Copy32Fn>;
    k.fade[1] = FadeLanesRow<ScreenLanes, FadeFn<1>>;
    k.fade[2] = FadeLanesRow<MultiplyLanes, FadeFn<2>>;
    k.fade[3] = FadeStreamRow<ThresholdDodge32, FadeFn<3>>;
    k.fade_keyed[0] = FadeKeyedRowAvx2<Copy16, Copy32Fn>;
    k.fade_keyed[1] = FadeKeyedRowAvx2<Screen16, FadeFn<1>>;
    k.fade_keyed[2] = FadeKeyedRowAvx2<Multiply16, FadeFn<2>>;
    k.fade_keyed[3] = FadeKeyedRowAvx2<ThresholdDodge16, FadeFn<3>>;
    k.fade_masked[0] = FadeMaskedRowAvx2<Copy16, Copy32Fn>;
    k.fade_masked[1] = FadeMaskedRowAvx2<Screen16, FadeFn<1>>;
    k.fade_masked[2] = FadeMaskedRowAvx2<Multiply16, FadeFn<2>>;
    k.fade_masked[3] = FadeMaskedRowAvx2<ThresholdDodge16, FadeFn<3>>;
    return k;
}

}  // namespace

const BlitKernels* Avx2BlitKernels() {
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2")) return nullptr;
    static const BlitKernels k = Make();
    return &k;
}

#else

const BlitKernels* Avx2BlitKernels() { return nullptr; }

#endif
