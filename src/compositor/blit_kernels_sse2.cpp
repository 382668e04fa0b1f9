// SSE2 kernels (the x86-64 baseline). Rows are handled as byte streams where every
// channel is computed alike (opaque screen and multiply, the constant-alpha fades), and
// in blocks of 16 pixels with whole-block fast paths where pixels depend on masks.
#include "compositor/blit_kernels.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include "compositor/blit_kernels_generic.h"
#include "compositor/value_tables.h"

namespace {

using namespace blit_generic;

// Widens the low 8 bytes to 16-bit lanes by interleaving zeros; Hi16 does the same for the high 8.
// A product of two bytes is at most 65025, so it fits a lane as an unsigned number.
inline __m128i Lo16(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline __m128i Hi16(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }

// 255 - ((255 - s) x (255 - d) >> 8) per byte.
inline __m128i ScreenBytes(__m128i s, __m128i d) {
    const __m128i ff = _mm_set1_epi8(char(0xFF));
    // XOR with 0xFF is 255 - x for each byte.
    const __m128i ns = _mm_xor_si128(s, ff), nd = _mm_xor_si128(d, ff);
    // The shift must be the logical one: products from 32768 up have the top bit set, and an
    // arithmetic shift would smear it. The results are at most 254, so the pack below never
    // saturates.
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(Lo16(ns), Lo16(nd)), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(Hi16(ns), Hi16(nd)), 8);
    // For s = d = 128: 127 x 127 = 16129, shifted 63, and 255 - 63 = 192.
    return _mm_xor_si128(_mm_packus_epi16(lo, hi), ff);
}

// (s x d) >> 8 per byte.
inline __m128i MultiplyBytes(__m128i s, __m128i d) {
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(Lo16(s), Lo16(d)), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(Hi16(s), Hi16(d)), 8);
    return _mm_packus_epi16(lo, hi);
}

// (d x (256 - A) + v x A) >> 8 per byte with one alpha for all bytes.
inline __m128i MixBytesConst(__m128i d, __m128i v, __m128i a16, __m128i na16) {
    // The two weights add up to 256, so the sum is at most 255 x 256 = 65280 and cannot overflow
    // an unsigned 16-bit lane. This holds only for an alpha from 0 to 256.
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(Lo16(d), na16), _mm_mullo_epi16(Lo16(v), a16)), 8);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(Hi16(d), na16), _mm_mullo_epi16(Hi16(v), a16)), 8);
    return _mm_packus_epi16(lo, hi);
}

// Burn-or-screen: the screen value below a sum of 255; from 255 on 254 where s + d is
// exactly 255 and s > 0 (the burn quotient (255 - d) / s is then 1), else 255.
inline __m128i BurnOrScreenBytes(__m128i s, __m128i d) {
    const __m128i ff = _mm_set1_epi8(char(0xFF)), zero = _mm_setzero_si128();
    // The saturating add stops at 255, so equality with 255 marks every sum of 255 or more. SSE2
    // has no unsigned byte comparison that would test this directly.
    const __m128i at_top = _mm_cmpeq_epi8(_mm_adds_epu8(s, d), ff);
    const __m128i exact = _mm_andnot_si128(_mm_cmpeq_epi8(s, zero), _mm_cmpeq_epi8(d, _mm_xor_si128(s, ff)));
    // A true comparison is 0xFF, that is -1 in byte arithmetic, so the add gives 254 where exact
    // is set and leaves 255 elsewhere. s = 100, d = 155 gives 254; s = 100, d = 156 gives 255; s =
    // 0, d = 255 gives 255.
    const __m128i burn = _mm_add_epi8(ff, exact);
    return _mm_or_si128(_mm_and_si128(at_top, burn), _mm_andnot_si128(at_top, ScreenBytes(s, d)));
}

struct CopyOp {
    static __m128i Vec(__m128i s, __m128i) { return s; }
};
struct ScreenOp {
    static __m128i Vec(__m128i s, __m128i d) { return ScreenBytes(s, d); }
};
struct BurnOrScreenOp {
    static __m128i Vec(__m128i s, __m128i d) { return BurnOrScreenBytes(s, d); }
};
struct MultiplyOp {
    static __m128i Vec(__m128i s, __m128i d) { return MultiplyBytes(s, d); }
};

// Op computes 16 bytes at a time and F the tail, so the two must agree for every byte pair, or the
// right end of a row would differ from the rest.
template <class Op, class F>
void OpaqueStreamRow(const BlitRow& r) {
    // Counted in bytes: each channel is computed alone, so a block may end in the middle of a
    // pixel. Up to 15 bytes are left for the scalar loop.
    const int32_t n = r.pixels * 3;
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r.dst + i), Op::Vec(s, d));
    }
    for (; i < n; ++i) r.dst[i] = F::Value(r.src[i], r.dst[i]);
}

// Fades 16 * count bytes from offset 0.
template <class Op>
inline void FadeBlocks(uint8_t* dst, const uint8_t* src, int32_t count, __m128i a16, __m128i na16) {
    for (int32_t k = 0; k < count; ++k) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16 * k));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + 16 * k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16 * k),
                         MixBytesConst(d, Op::Vec(s, d), a16, na16));
    }
}

// Whole blocks go through FadeBlocks, the remaining bytes through MixChannel with G, which must
// match Op. For 100 pixels, 300 bytes make 18 blocks (288 bytes) and a tail of 12.
template <class Op, class G>
void FadeStreamRow(const BlitRow& r) {
    const int32_t n = r.pixels * 3;
    const __m128i a16 = _mm_set1_epi16(int16_t(r.level));
    const __m128i na16 = _mm_set1_epi16(int16_t(256 - r.level));
    FadeBlocks<Op>(r.dst, r.src, n / 16, a16, na16);
    const uint32_t A = uint32_t(r.level);
    for (int32_t i = n / 16 * 16; i < n; ++i)
        r.dst[i] = MixChannel(r.dst[i], G::Value(r.src[i], r.dst[i]), A);
}

// Bit j set: mask byte j of the 16 at p is zero.
inline int ZeroBits(const uint8_t* p) {
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // The comparison turns zero bytes into 0xFF and movemask collects their top bits, so 0xFFFF
    // means that all 16 are zero and 0 that none is. Any nonzero mask byte counts as set.
    return _mm_movemask_epi8(_mm_cmpeq_epi8(m, _mm_setzero_si128()));
}

inline void Copy48(uint8_t* d, const uint8_t* s) {
    for (int k = 0; k < 3; ++k)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16 * k),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * k)));
}

inline void CopyPixel(uint8_t* d, const uint8_t* s) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

// One block of 16 pixels drawn by the draw mask, whose zero bits are `zero`.
inline void KeyedCopyBlock(uint8_t* d, const uint8_t* s, int zero) {
    // A mask that is the same over the whole block needs no test per pixel: all zero leaves the
    // destination alone, all set copies 48 bytes. Only mixed blocks, such as those on a picture's
    // outline, take the loop.
    if (zero == 0xFFFF) return;
    if (zero == 0) {
        Copy48(d, s);
        return;
    }
    for (int j = 0; j < 16; ++j)
        if (!(zero >> j & 1)) CopyPixel(d + 3 * j, s + 3 * j);
}

void KeyedCopyRow(const BlitRow& r) {
    int32_t i = 0;
    for (; i + 16 <= r.pixels; i += 16)
        KeyedCopyBlock(r.dst + 3 * i, r.src + 3 * i, ZeroBits(r.draw_mask + i));
    for (; i < r.pixels; ++i)
        if (r.draw_mask[i]) CopyPixel(r.dst + 3 * i, r.src + 3 * i);
}

// Where the blend mask is zero over a whole block the alpha plane isn't read and the draw mask
// alone decides. One nonzero blend byte sends all 16 pixels through MaskedCopyPixel, so that
// function must treat a zero blend byte as a keyed copy for both paths to agree.
void MaskedCopyRowSse2(const BlitRow& r) {
    int32_t i = 0;
    for (; i + 16 <= r.pixels; i += 16) {
        if (ZeroBits(r.blend_mask + i) == 0xFFFF) {
            KeyedCopyBlock(r.dst + 3 * i, r.src + 3 * i, ZeroBits(r.draw_mask + i));
            continue;
        }
        for (int32_t j = i; j < i + 16; ++j)
            MaskedCopyPixel<ShiftMix>(r.dst + 3 * j, r.src + 3 * j, r.alpha + 3 * j,
                                      r.blend_mask[j], r.draw_mask[j]);
    }
    for (; i < r.pixels; ++i)
        MaskedCopyPixel<ShiftMix>(r.dst + 3 * i, r.src + 3 * i, r.alpha + 3 * i, r.blend_mask[i],
                                  r.draw_mask[i]);
}

// Fully drawn blocks use the vector fade; mixed blocks and the last pixels use the scalar lambda.
// Op and G must give equal values, since the mask alone decides which one a pixel gets.
template <class Op, class G>
void FadeKeyedRowSse2(const BlitRow& r) {
    const __m128i a16 = _mm_set1_epi16(int16_t(r.level));
    const __m128i na16 = _mm_set1_epi16(int16_t(256 - r.level));
    const uint32_t A = uint32_t(r.level);
    auto pixel = [&](int32_t j) {
        uint8_t* d = r.dst + 3 * j;
        const uint8_t* s = r.src + 3 * j;
        for (int c = 0; c < 3; ++c) d[c] = MixChannel(d[c], G::Value(s[c], d[c]), A);
    };
    int32_t i = 0;
    for (; i + 16 <= r.pixels; i += 16) {
        const int zero = ZeroBits(r.draw_mask + i);
        if (zero == 0xFFFF) continue;
        if (zero == 0) {
            // Three vectors are 48 bytes, exactly the 16 pixels that the mask bits cover.
            FadeBlocks<Op>(r.dst + 3 * i, r.src + 3 * i, 3, a16, na16);
            continue;
        }
        for (int j = 0; j < 16; ++j)
            if (!(zero >> j & 1)) pixel(i + j);
    }
    for (; i < r.pixels; ++i)
        if (r.draw_mask[i]) pixel(i);
}

// The scalar partner of CopyOp, for the tails and the mixed blocks of fade mode 0.
struct FadeCopyFn {
    static uint8_t Value(uint32_t s, uint32_t) { return uint8_t(s); }
};

BlitKernels Make() {
    // Starts from the fast scalar table, so every entry not assigned below, such as keyed[1] or
    // fade[3], still points to a working row function.
    BlitKernels k = FastScalarBlitKernels();
    k.name = "sse2";
    k.opaque[1] = OpaqueStreamRow<BurnOrScreenOp, PictureFn<1>>;
    k.opaque[2] = OpaqueStreamRow<ScreenOp, PictureFn<2>>;
    k.opaque[3] = OpaqueStreamRow<MultiplyOp, PictureFn<3>>;
    k.keyed[0] = KeyedCopyRow;
    k.masked[0] = MaskedCopyRowSse2;
    // The fades number their modes differently from the opaque rows: screen is 1 and multiply 2
    // here, but 2 and 3 above.
    k.fade[0] = FadeStreamRow<CopyOp, FadeCopyFn>;
    k.fade[1] = FadeStreamRow<ScreenOp, FadeFn<1>>;
    k.fade[2] = FadeStreamRow<MultiplyOp, FadeFn<2>>;
    k.fade_keyed[0] = FadeKeyedRowSse2<CopyOp, FadeCopyFn>;
    k.fade_keyed[1] = FadeKeyedRowSse2<ScreenOp, FadeFn<1>>;
    k.fade_keyed[2] = FadeKeyedRowSse2<MultiplyOp, FadeFn<2>>;
    return k;
}

}  // namespace

const BlitKernels* Sse2BlitKernels() {
    // Built on the first call. Make takes its base from FastScalarBlitKernels and must not ask
    // ActiveBlitKernels, whose own static initialiser calls this function.
    static const BlitKernels k = Make();
    return &k;
}

#else

// Null tells ActiveBlitKernels to fall back to the scalar table.
const BlitKernels* Sse2BlitKernels() { return nullptr; }

#endif
