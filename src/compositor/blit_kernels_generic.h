// Scalar row kernels as templates over the alpha step, shared by the reference table
// (BlendTable) and the fast scalar table (multiply-shift), and used by the vector
// variants for the rows and cases they do not vectorise. Internal to the compositor.
#pragma once

#include <cstring>

#include "compositor/blend_functions.h"
#include "compositor/blend_table.h"
#include "compositor/blit_kernels.h"

namespace blit_generic {

struct TableMix {
    static uint8_t Mix(uint32_t d, uint32_t v, uint32_t a) {
        return uint8_t(BlendTable::Shared().Mix(int32_t(d), int32_t(v), int32_t(a)));
    }
};

struct ShiftMix {
    static uint8_t Mix(uint32_t d, uint32_t v, uint32_t a) { return MixChannel(d, v, a); }
};

// The value functions as types, so that each kernel is compiled for one of them.
template <int Mode>
struct PictureFn {
    static uint8_t Value(uint32_t s, uint32_t d) { return PictureBlendValue(Mode, s, d); }
};
template <int Fn>
struct FadeFn {
    static uint8_t Value(uint32_t s, uint32_t d) { return FadeValueOf(Fn, s, d); }
};

inline void OpaqueCopyRow(const BlitRow& r) { std::memcpy(r.dst, r.src, size_t(r.pixels) * 3); }

template <class F>
void OpaqueRow(const BlitRow& r) {
    const int32_t n = r.pixels * 3;
    for (int32_t i = 0; i < n; ++i) r.dst[i] = F::Value(r.src[i], r.dst[i]);
}

inline void OpaqueGreyRow(const BlitRow& r) {
    for (int32_t i = 0; i < r.pixels; ++i) {
        const uint8_t g = GreyValue(r.src + 3 * i);
        r.dst[3 * i] = r.dst[3 * i + 1] = r.dst[3 * i + 2] = g;
    }
}

template <class F>
void KeyedRow(const BlitRow& r) {
    for (int32_t i = 0; i < r.pixels; ++i) {
        if (!r.draw_mask[i]) continue;
        uint8_t* d = r.dst + 3 * i;
        const uint8_t* s = r.src + 3 * i;
        for (int c = 0; c < 3; ++c) d[c] = F::Value(s[c], d[c]);
    }
}

inline void KeyedGreyRow(const BlitRow& r) {
    for (int32_t i = 0; i < r.pixels; ++i) {
        if (!r.draw_mask[i]) continue;
        const uint8_t g = GreyValue(r.src + 3 * i);
        r.dst[3 * i] = r.dst[3 * i + 1] = r.dst[3 * i + 2] = g;
    }
}

// Blend mode 0: blend pixels mixed by the third alpha byte, solid pixels copied.
template <class M>
void MaskedCopyPixel(uint8_t* d, const uint8_t* s, const uint8_t* a, uint8_t blend, uint8_t draw) {
    if (blend) {
        for (int c = 0; c < 3; ++c) d[c] = M::Mix(d[c], s[c], a[2]);
    } else if (draw) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

template <class M>
void MaskedCopyRow(const BlitRow& r) {
    for (int32_t i = 0; i < r.pixels; ++i)
        MaskedCopyPixel<M>(r.dst + 3 * i, r.src + 3 * i, r.alpha + 3 * i, r.blend_mask[i],
                           r.draw_mask[i]);
}

// Blend modes 1 to 3: blend pixels mixed towards f(s, d) by their own alpha per channel,
// solid pixels f(s, d).
template <class M, class F>
void MaskedRow(const BlitRow& r) {
    for (int32_t i = 0; i < r.pixels; ++i) {
        uint8_t* d = r.dst + 3 * i;
        const uint8_t* s = r.src + 3 * i;
        const uint8_t* a = r.alpha + 3 * i;
        if (r.blend_mask[i]) {
            for (int c = 0; c < 3; ++c) d[c] = M::Mix(d[c], F::Value(s[c], d[c]), a[c]);
        } else if (r.draw_mask[i]) {
            for (int c = 0; c < 3; ++c) d[c] = F::Value(s[c], d[c]);
        }
    }
}

template <class M>
void MaskedGreyRow(const BlitRow& r) {
    for (int32_t i = 0; i < r.pixels; ++i) {
        uint8_t* d = r.dst + 3 * i;
        const uint8_t* a = r.alpha + 3 * i;
        if (r.blend_mask[i]) {
            const uint8_t g = GreyValue(r.src + 3 * i);
            for (int c = 0; c < 3; ++c) d[c] = M::Mix(d[c], g, a[c]);
        } else if (r.draw_mask[i]) {
            d[0] = d[1] = d[2] = GreyValue(r.src + 3 * i);
        }
    }
}

// Constant-alpha level L: a blend pixel with three equal alpha bytes is mixed by them;
// otherwise by a2 - L when that is above 0, else left alone. Solid pixels are copied.
template <class M>
void MaskedLevelRow(const BlitRow& r) {
    for (int32_t i = 0; i < r.pixels; ++i) {
        uint8_t* d = r.dst + 3 * i;
        const uint8_t* s = r.src + 3 * i;
        const uint8_t* a = r.alpha + 3 * i;
        if (r.blend_mask[i]) {
            if (a[0] == a[1] && a[1] == a[2]) {
                for (int c = 0; c < 3; ++c) d[c] = M::Mix(d[c], s[c], a[c]);
            } else {
                const int32_t reduced = int32_t(a[2]) - r.level;
                if (reduced > 0)
                    for (int c = 0; c < 3; ++c) d[c] = M::Mix(d[c], s[c], uint32_t(reduced));
            }
        } else if (r.draw_mask[i]) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
}

template <class M, class G>
void FadeRow(const BlitRow& r) {
    const int32_t n = r.pixels * 3;
    const uint32_t A = uint32_t(r.level);
    for (int32_t i = 0; i < n; ++i) r.dst[i] = M::Mix(r.dst[i], G::Value(r.src[i], r.dst[i]), A);
}

template <class M, class G>
void FadeKeyedRow(const BlitRow& r) {
    const uint32_t A = uint32_t(r.level);
    for (int32_t i = 0; i < r.pixels; ++i) {
        if (!r.draw_mask[i]) continue;
        uint8_t* d = r.dst + 3 * i;
        const uint8_t* s = r.src + 3 * i;
        for (int c = 0; c < 3; ++c) d[c] = M::Mix(d[c], G::Value(s[c], d[c]), A);
    }
}

// Blend pixels: the copy function mixes by the pixel's alpha first and then by the
// constant alpha; the other functions the other way round. Solid pixels as FadeRow.
template <class M, class G, bool kCopy>
void FadeMaskedRow(const BlitRow& r) {
    const uint32_t A = uint32_t(r.level);
    for (int32_t i = 0; i < r.pixels; ++i) {
        uint8_t* d = r.dst + 3 * i;
        const uint8_t* s = r.src + 3 * i;
        const uint8_t* a = r.alpha + 3 * i;
        if (r.blend_mask[i]) {
            for (int c = 0; c < 3; ++c) {
                if (kCopy) {
                    const uint8_t t = M::Mix(d[c], s[c], a[c]);
                    d[c] = M::Mix(d[c], t, A);
                } else {
                    const uint8_t t = M::Mix(d[c], G::Value(s[c], d[c]), A);
                    d[c] = M::Mix(d[c], t, a[c]);
                }
            }
        } else if (r.draw_mask[i]) {
            for (int c = 0; c < 3; ++c) d[c] = M::Mix(d[c], G::Value(s[c], d[c]), A);
        }
    }
}

template <class M>
BlitKernels MakeScalarKernels(const char* name) {
    BlitKernels k{};
    k.name = name;
    k.opaque[0] = OpaqueCopyRow;
    k.opaque[1] = OpaqueRow<PictureFn<1>>;
    k.opaque[2] = OpaqueRow<PictureFn<2>>;
    k.opaque[3] = OpaqueRow<PictureFn<3>>;
    k.opaque_grey = OpaqueGreyRow;
    k.keyed[0] = KeyedRow<PictureFn<0>>;
    k.keyed[1] = KeyedRow<PictureFn<1>>;
    k.keyed[2] = KeyedRow<PictureFn<2>>;
    k.keyed[3] = KeyedRow<PictureFn<3>>;
    k.keyed_grey = KeyedGreyRow;
    k.masked[0] = MaskedCopyRow<M>;
    k.masked[1] = MaskedRow<M, PictureFn<1>>;
    k.masked[2] = MaskedRow<M, PictureFn<2>>;
    k.masked[3] = MaskedRow<M, PictureFn<3>>;
    k.masked_grey = MaskedGreyRow<M>;
    k.masked_level = MaskedLevelRow<M>;
    k.fade[0] = FadeRow<M, FadeFn<0>>;
    k.fade[1] = FadeRow<M, FadeFn<1>>;
    k.fade[2] = FadeRow<M, FadeFn<2>>;
    k.fade[3] = FadeRow<M, FadeFn<3>>;
    k.fade_keyed[0] = FadeKeyedRow<M, FadeFn<0>>;
    k.fade_keyed[1] = FadeKeyedRow<M, FadeFn<1>>;
    k.fade_keyed[2] = FadeKeyedRow<M, FadeFn<2>>;
    k.fade_keyed[3] = FadeKeyedRow<M, FadeFn<3>>;
    k.fade_masked[0] = FadeMaskedRow<M, FadeFn<0>, true>;
    k.fade_masked[1] = FadeMaskedRow<M, FadeFn<1>, false>;
    k.fade_masked[2] = FadeMaskedRow<M, FadeFn<2>, false>;
    k.fade_masked[3] = FadeMaskedRow<M, FadeFn<3>, false>;
    return k;
}

}  // namespace blit_generic
