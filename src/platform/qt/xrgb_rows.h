// Rows of the frame's B G R bytes turned into the window image's 32-bit pixels
// (0xFFRRGGBB, the image's RGB32 format): straight, and through a column map for the
// stretched presents. The scalar forms are the reference; the vector forms, chosen once
// for the processor the program runs on, give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// `pixels` pixels of `bgr` into `out`.
using XrgbRowKernel = void (*)(const uint8_t* bgr, uint32_t* out, size_t pixels);
// out[i] = pixels[columns[i]] (a row already turned into 32-bit pixels; every column
// below `count`), or black where columns[i] is negative. `spread`: every column is 0 or
// more and each is the one before or the next (an enlargement or 1:1).
using XrgbStretchKernel = void (*)(const uint32_t* pixels, size_t count, const int32_t* columns, uint32_t* out,
                                   size_t n, bool spread);
// Whether a column map is such a spread.
bool IsSpreadColumnMap(const int32_t* columns, size_t n);

struct XrgbKernels {
    const char* name;
    XrgbRowKernel row;
    XrgbStretchKernel stretch;
};

const XrgbKernels& ScalarXrgbKernels();
// Null when the processor lacks the instructions (or the build is not for x86-64).
const XrgbKernels* Ssse3XrgbKernels();
const XrgbKernels* Avx2XrgbKernels();
// The fastest the processor supports, chosen once.
const XrgbKernels& ActiveXrgbKernels();
