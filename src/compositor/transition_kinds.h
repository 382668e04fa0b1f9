// The drawing of the screen-transition kinds 1 to 15, one step at a time, into an area
// of the frame buffer from the same-sized area of a screen capture.
//
// An area is the part of the frame buffer that the new-screen capture covers (the whole
// screen for a screen change, the changed rectangle for a slot change). Area row 0 is
// its bottom row (the frame buffer's rows run bottom-up), area column 0 its left column.
// The capture's pixels map one to one onto the area's, so "copy a pixel" means copying
// its three bytes from the capture to the same place of the area.
#pragma once

#include <cstddef>
#include <cstdint>

struct TransitionArea {
    uint8_t* dst = nullptr;        // frame buffer, first pixel of area row 0
    const uint8_t* src = nullptr;  // capture, first pixel of area row 0
    int32_t dst_stride = 0;        // bytes from one area row to the next
    int32_t src_stride = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t left = 0;    // screen column of area column 0
    int32_t bottom = 0;  // memory row of the frame buffer holding area row 0

    bool IsEmpty() const { return dst == nullptr || src == nullptr || columns <= 0 || rows <= 0; }
    uint8_t* DstRow(int32_t r) const { return dst + ptrdiff_t(r) * dst_stride; }
    const uint8_t* SrcRow(int32_t r) const { return src + ptrdiff_t(r) * src_stride; }
};

// Vector kernels of the transitions, in a scalar, an SSE2 and an AVX2 variant; the tests
// check every variant against the scalar one byte for byte.
struct TransitionKernels {
    const char* name;
    // d = (d x (256 - a) + s x a) >> 8 for each of `n` bytes, a in 0..255: the same
    // value as the blend table's d + ((s - d) x a >> 8).
    void (*fade)(uint8_t* d, const uint8_t* s, size_t n, uint32_t a);
    // acc[i] += row[i] for each of `n` bytes (16-bit sums).
    void (*accumulate)(uint16_t* acc, const uint8_t* row, size_t n);
};

const TransitionKernels& ScalarTransitionKernels();
const TransitionKernels* Sse2TransitionKernels();  // null when not built for x86-64
const TransitionKernels* Avx2TransitionKernels();  // null unless the processor has AVX2
const TransitionKernels& ActiveTransitionKernels();

namespace transition_kinds {

// Cell patterns: eight rows of eight cells, bit c of row r set when column phase c of
// row phase r is copied. The row phase is the area row modulo 8; the column phase counts
// the area's pixels in memory order and is not reset at a new row.
using CellPattern = uint8_t[8];

// Kind 1: the base pattern of the random cells (one cell per row).
extern const CellPattern kRandomCells;
// Kinds 4 to 8: dither masks 1 to 5.
extern const CellPattern kDitherMasks[5];

// Copies every pixel whose column phase is set in row (shift + row phase) mod 8 of
// `pattern` (kinds 1 and 4 to 8).
void CopyCells(const TransitionArea& a, const CellPattern& pattern, int32_t shift);
// Kind 3: copies the pixels whose column (restarting at each row) is k modulo 8.
void CopyColumnCells(const TransitionArea& a, int32_t k);
// Copies the screen columns xs[0 .. count), every row (kinds 9, 10); columns outside
// the area are skipped.
void CopyScreenColumns(const TransitionArea& a, const int32_t* xs, int32_t count);
// Copies one memory row of the frame buffer, every column (kinds 11, 12).
void CopyMemoryRow(const TransitionArea& a, int32_t row);
// Kind 2: one cross-fade step of weight a (0..255) over the area.
void CrossFade(const TransitionArea& a, uint32_t weight, const TransitionKernels& k);
// Copies the whole area.
void CopyArea(const TransitionArea& a);

// Kinds 13 to 15: one mosaic step of block size n (n >= 2) from `a.src`. The blocks of
// n x n pixels tile the area from its first pixel in rows of blocks; each of a block's n
// rows contributes the n pixels that follow its start in memory order (running on into
// the next row past the right edge, stopping at the end of the area); the channel sums
// are divided by n x n and, when `target` is 0 or more, moved towards it by `weight`
// ((v x 256 + (target - v) x weight) >> 8); the result is written to the same pixels of
// the frame buffer. `scratch` holds at least 3 x columns 16-bit words.
void Mosaic(const TransitionArea& a, int32_t n, int32_t target, int32_t weight, uint16_t* scratch,
            const TransitionKernels& k);
// The same, block by block as defined: the reference the tests compare Mosaic with.
void MosaicReference(const TransitionArea& a, int32_t n, int32_t target, int32_t weight);

// Block size of mosaic step k (0..18): the 1280 table for widths of 800 and more, else
// the 640 table.
int32_t MosaicBlockSize(int32_t screen_width, int32_t step);
// Fade weight of mosaic-fade step k (0..18).
int32_t MosaicFadeWeight(int32_t step);

}  // namespace transition_kinds
