/*
 * Widens rows of 3-byte pixels to opaque 32-bit pixels and resamples widened rows through a column
 * map. Callers take a table of two kernels from ActiveXrgbKernels, widen a row first, then stretch
 * it. The vector kernels work in blocks and leave to the scalar code the row ends where a wide
 * load would run past the input, so no padding is needed after a row.
 */
#include "platform/qt/xrgb_rows.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORVELLA_X86 1
#endif

namespace {

// Bytes 10 20 30 (hex) in memory become 0xFF302010.
inline uint32_t Pixel(const uint8_t* p) {
    return 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[0]);
}

void RowScalar(const uint8_t* bgr, uint32_t* out, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, bgr += 3) out[i] = Pixel(bgr);
}

// Takes the unused count and spread so that its parameters match the kernel type; it looks at each
// column by itself.
void StretchScalar(const uint32_t* pixels, size_t /*count*/, const int32_t* columns, uint32_t* out, size_t n,
                   bool /*spread*/ = false) {
    for (size_t i = 0; i < n; ++i) out[i] = columns[i] >= 0 ? pixels[columns[i]] : 0xFF000000u;
}

#ifdef ORVELLA_X86

#define ORVELLA_SSSE3 __attribute__((target("ssse3")))
#define ORVELLA_AVX2 __attribute__((target("avx2")))

// Four pixels (12 bytes) of a 16-byte load into four 32-bit pixels, alpha byte set.
ORVELLA_SSSE3 inline __m128i Expand4(__m128i v) {
    // An index of -1 makes the shuffle write a zero byte, which the OR below then fills with the
    // alpha value FF.
    const __m128i shuffle = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    return _mm_or_si128(_mm_shuffle_epi8(v, shuffle), _mm_set1_epi32(int32_t(0xFF000000u)));
}

ORVELLA_SSSE3 void RowSsse3(const uint8_t* bgr, uint32_t* out, size_t pixels) {
    size_t i = 0;
    // Each load reads 16 bytes for 12: the last one of an iteration ends 4 bytes past its
    // 16 pixels, which must still be pixels of the row.
    for (; i + 18 <= pixels; i += 16) {
        const uint8_t* p = bgr + 3 * i;
        __m128i* o = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(o + 0, Expand4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 0))));
        _mm_storeu_si128(o + 1, Expand4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12))));
        _mm_storeu_si128(o + 2, Expand4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 24))));
        _mm_storeu_si128(o + 3, Expand4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 36))));
    }
    // At most 17 pixels are left here. A row of 20 takes one block of 16 and leaves 4; a row of 17
    // is done wholly by the scalar code.
    RowScalar(bgr + 3 * i, out + i, pixels - i);
}

// Reads 28 bytes for 24. Two overlapping loads are needed because the AVX2 byte shuffle can't move
// bytes from one 128-bit lane to the other.
ORVELLA_AVX2 inline __m256i Expand8(const uint8_t* p) {
    // Lanes: pixels 0-3 from bytes 0-15, pixels 4-7 from bytes 12-27.
    const __m256i v = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
    const __m256i shuffle = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                             0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    return _mm256_or_si256(_mm256_shuffle_epi8(v, shuffle), _mm256_set1_epi32(int32_t(0xFF000000u)));
}

ORVELLA_AVX2 void RowAvx2(const uint8_t* bgr, uint32_t* out, size_t pixels) {
    size_t i = 0;
    // The last load of an iteration ends 4 bytes past its 32 pixels.
    for (; i + 34 <= pixels; i += 32) {
        const uint8_t* p = bgr + 3 * i;
        __m256i* o = reinterpret_cast<__m256i*>(out + i);
        _mm256_storeu_si256(o + 0, Expand8(p + 0));
        _mm256_storeu_si256(o + 1, Expand8(p + 24));
        _mm256_storeu_si256(o + 2, Expand8(p + 48));
        _mm256_storeu_si256(o + 3, Expand8(p + 72));
    }
    // An 8-pixel step reads 28 bytes, which is more than 9 pixels, so 10 must remain. A row of 44
    // goes as 32, then 8, then 4 scalar pixels.
    for (; i + 10 <= pixels; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Expand8(bgr + 3 * i));
    RowScalar(bgr + 3 * i, out + i, pixels - i);
}

ORVELLA_AVX2 void StretchAvx2(const uint32_t* pixels, size_t count, const int32_t* columns, uint32_t* out,
                              size_t n, bool spread) {
    // Eight outputs whose sources lie within eight pixels from the first one's (an
    // enlargement or 1:1) are one load and one permutation; others are gathered.
    const __m256i seven = _mm256_set1_epi32(7);
    size_t i = 0;
    if (spread) {
        // In a spread, eight columns rise by at most 7 in total, so they fit one 8-pixel load
        // without a check. The loop stops once that load would pass the row's end; the general
        // loop takes over from the same i.
        for (; i + 8 <= n && size_t(columns[i]) + 8 <= count; i += 8) {
            const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i));
            const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + columns[i]));
            // Columns 5 5 6 6 7 7 8 8 become window positions 0 0 1 1 2 2 3 3.
            const __m256i v = _mm256_permutevar8x32_epi32(window, _mm256_sub_epi32(at, _mm256_set1_epi32(columns[i])));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), v);
        }
    }
    for (; i + 8 <= n; i += 8) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i));
        const int32_t first = columns[i];
        const int32_t last = columns[i + 7];
        // A negative column means black and must not be used as an index, so the whole block goes
        // through the scalar form.
        if (first < 0 || last < 0 || _mm256_movemask_epi8(_mm256_cmpgt_epi32(_mm256_setzero_si256(), at)) != 0) {
            StretchScalar(pixels, count, columns + i, out + i, 8);
            continue;
        }
        const __m256i offsets = _mm256_sub_epi32(at, _mm256_set1_epi32(first));
        __m256i v;
        // The window is used only if it ends inside the row and all offsets are 0 to 7. A halving
        // map with offsets 0, 2, up to 14 fails this and is gathered.
        if (size_t(first) + 8 <= count &&
            _mm256_movemask_epi8(_mm256_cmpgt_epi32(offsets, seven)) == 0 &&
            _mm256_movemask_epi8(_mm256_cmpgt_epi32(_mm256_setzero_si256(), offsets)) == 0) {
            const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + first));
            v = _mm256_permutevar8x32_epi32(window, offsets);
        } else {
            v = _mm256_i32gather_epi32(reinterpret_cast<const int*>(pixels), at, 4);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), v);
    }
    StretchScalar(pixels, count, columns + i, out + i, n - i);
}

#endif  // ORVELLA_X86

}  // namespace

// 3 3 4 is a spread; 3 5 skips a column and 4 3 goes back, so neither is. An empty map counts as
// one.
bool IsSpreadColumnMap(const int32_t* columns, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (columns[i] < 0) return false;
        if (i > 0 && (columns[i] < columns[i - 1] || columns[i] > columns[i - 1] + 1)) return false;
    }
    return true;
}

const XrgbKernels& ScalarXrgbKernels() {
    static const XrgbKernels k{"scalar", RowScalar, [](const uint32_t* p, size_t c, const int32_t* col, uint32_t* o,
                                                       size_t n, bool) { StretchScalar(p, c, col, o, n); }};
    return k;
}

const XrgbKernels* Ssse3XrgbKernels() {
#ifdef ORVELLA_X86
    // Only the row kernel is vectorised here; the stretch is the scalar one.
    static const XrgbKernels k{"ssse3", RowSsse3, ScalarXrgbKernels().stretch};
    // Must come before the feature test if this runs during static initialisation, ahead of the
    // runtime's own setup.
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") ? &k : nullptr;
#else
    return nullptr;
#endif
}

const XrgbKernels* Avx2XrgbKernels() {
#ifdef ORVELLA_X86
    static const XrgbKernels k{"avx2", RowAvx2, StretchAvx2};
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? &k : nullptr;
#else
    return nullptr;
#endif
}

const XrgbKernels& ActiveXrgbKernels() {
    // The static reference is set on the first call, and later calls skip the processor tests.
    static const XrgbKernels& k = []() -> const XrgbKernels& {
        if (const XrgbKernels* avx2 = Avx2XrgbKernels()) return *avx2;
        if (const XrgbKernels* ssse3 = Ssse3XrgbKernels()) return *ssse3;
        return ScalarXrgbKernels();
    }();
    return k;
}
