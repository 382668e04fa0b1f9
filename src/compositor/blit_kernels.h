// Row kernels of the blits: each draws `pixels` pixels of one picture row into one
// frame-buffer row. A blit computes its BlitWindow, checks the planes, and calls one
// kernel per visible row. Kernels neither allocate, lock nor use floating point.
//
// Several variants of the table exist: the scalar reference, written as the blits are
// defined (every alpha step through BlendTable), and vector variants checked against it
// byte for byte by the tests. ActiveBlitKernels() is the fastest the processor runs.
#pragma once

#include <cstdint>

struct BlitRow {
    uint8_t* dst = nullptr;                // frame buffer, 3 bytes per pixel
    const uint8_t* src = nullptr;          // colour plane, 3 bytes per pixel
    const uint8_t* draw_mask = nullptr;    // 1 byte per pixel
    const uint8_t* blend_mask = nullptr;   // 1 byte per pixel
    const uint8_t* alpha = nullptr;        // 3 bytes per pixel (B, G, R alpha)
    int32_t pixels = 0;
    // The constant-alpha level of the picture (masked_level) or the constant alpha
    // 1..255 (fade kernels).
    int32_t level = 0;
};

using RowKernel = void (*)(const BlitRow&);

struct BlitKernels {
    const char* name;
    // Picture blits, indexed by PictureBlend (blend_functions.h).
    RowKernel opaque[4];       // every pixel d = f(s, d)
    RowKernel opaque_grey;     // every pixel: all channels the grey value
    RowKernel keyed[4];        // pixels with a draw-mask byte: d = f(s, d)
    RowKernel keyed_grey;
    RowKernel masked[4];       // blend pixels blended by their alpha, solid pixels f(s, d)
    RowKernel masked_grey;     // blend pixels blended towards grey, solid pixels grey
    RowKernel masked_level;    // masked with a constant-alpha level (the blend mode unused)
    // Constant-alpha blits, indexed by FadeValue: d = mix(d, g(s, d), level).
    RowKernel fade[4];         // every pixel
    RowKernel fade_keyed[4];   // pixels with a draw-mask byte
    RowKernel fade_masked[4];  // blend pixels through both alphas, solid pixels as fade
};

// The reference: exactly the arithmetic of the blit definitions.
const BlitKernels& ScalarBlitKernels();
// The same computations with the multiply-shift blend and tables; no vector code.
const BlitKernels& FastScalarBlitKernels();
// Vector variants; null when not built for this processor family or not supported by
// the processor the program runs on.
const BlitKernels* Sse2BlitKernels();
const BlitKernels* Avx2BlitKernels();
// The fastest variant the processor supports, chosen once.
const BlitKernels& ActiveBlitKernels();

// Fills `pixels` pixels with one B G R colour.
void FillPixels(uint8_t* dst, int32_t pixels, uint8_t blue, uint8_t green, uint8_t red);
