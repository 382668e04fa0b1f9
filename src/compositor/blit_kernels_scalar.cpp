// The scalar kernel tables: the reference (BlendTable, value functions computed) and the
// fast scalar one (multiply-shift blend, dividing value functions from tables).
#include "compositor/blit_kernels_generic.h"
#include "compositor/value_tables.h"

namespace {

using namespace blit_generic;

// Both arguments must be bytes, since the pair forms one index with the source in the high half: s
// = 1 and d = 2 read entry 258.
struct BurnOrScreenLut {
    static uint8_t Value(uint32_t s, uint32_t d) {
        return ValueTables::Shared().burn_or_screen[s << 8 | d];
    }
};
struct ThresholdDodgeLut {
    static uint8_t Value(uint32_t s, uint32_t d) {
        return ValueTables::Shared().threshold_dodge[s << 8 | d];
    }
};

// The mode numbers differ between families: burn-or-screen is entry 1 of opaque, keyed and masked,
// while threshold dodge is entry 3 of the fades. Entries not replaced here keep the computed value
// functions with ShiftMix.
BlitKernels MakeFast() {
    BlitKernels k = MakeScalarKernels<ShiftMix>("scalar-fast");
    k.opaque[1] = OpaqueRow<BurnOrScreenLut>;
    k.keyed[1] = KeyedRow<BurnOrScreenLut>;
    k.masked[1] = MaskedRow<ShiftMix, BurnOrScreenLut>;
    k.fade[3] = FadeRow<ShiftMix, ThresholdDodgeLut>;
    k.fade_keyed[3] = FadeKeyedRow<ShiftMix, ThresholdDodgeLut>;
    k.fade_masked[3] = FadeMaskedRow<ShiftMix, ThresholdDodgeLut, false>;
    return k;
}

}  // namespace

const BlitKernels& ScalarBlitKernels() {
    static const BlitKernels k = MakeScalarKernels<TableMix>("scalar");
    return k;
}

const BlitKernels& FastScalarBlitKernels() {
    static const BlitKernels k = MakeFast();
    return k;
}

const BlitKernels& ActiveBlitKernels() {
    // The lambda runs once, on the first call, so the chosen table stays the same afterwards. A
    // null pointer from a getter passes the choice on to the next one.
    static const BlitKernels* const active = [] {
        if (const BlitKernels* k = Avx2BlitKernels()) return k;
        if (const BlitKernels* k = Sse2BlitKernels()) return k;
        return &FastScalarBlitKernels();
    }();
    return *active;
}

void FillPixels(uint8_t* dst, int32_t pixels, uint8_t blue, uint8_t green, uint8_t red) {
    // A negative count must stop here, as the conversion to size_t below would turn it into a huge
    // length.
    if (pixels <= 0) return;
    // 16 pixels of the colour, then whole blocks of it.
    uint8_t pattern[48];
    for (int i = 0; i < 16; ++i) {
        pattern[3 * i] = blue;
        pattern[3 * i + 1] = green;
        pattern[3 * i + 2] = red;
    }
    const size_t bytes = size_t(pixels) * 3;
    size_t i = 0;
    // 48 is a multiple of 3, so every block and the tail start on a blue byte. 20 pixels are 60
    // bytes: one block, then 12 bytes.
    for (; i + 48 <= bytes; i += 48) std::memcpy(dst + i, pattern, 48);
    std::memcpy(dst + i, pattern, bytes - i);
}
