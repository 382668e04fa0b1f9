// The glyph mask kernels: masks built by exact colour match from the glyph surface (where
// a character was drawn unsmoothed at the top-left), and written or blended into the frame
// buffer. Every read and write is clipped to its surface.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry.h"
#include "platform/surface.h"
#include "windows/glyph_cache.h"
#include "windows/glyph_tables.h"

// Fills the top-left width x height pixels of the glyph surface with `colour`.
void FillGlyphCell(Surface& glyph_surface, int32_t width, int32_t height, uint32_t colour);

// Plain mask: 1 where the pixel of the cell (mask.width x mask.height at the top-left of
// the glyph surface) equals `colour` in all three bytes, else 0.
void BuildGlyphMask(const Surface& glyph_surface, uint32_t colour, GlyphMask& mask);

// Writes `colour` into every pixel of the screen cell at (x, y) whose mask is 1. With the
// gradient (and a colour that is not pure white) the colour whitens toward the top: the
// bottom row in the colour, row k (1 <= k < count, count = trunc(0.8 h)) grown by k + 1
// steps of (255 - channel) / count, the rows from count upward white.
void BlitGlyphMask(Surface& frame, int32_t x, int32_t y, const GlyphMask& mask, uint32_t colour, bool gradient);

// Smooth mask: each mask pixel counts the pixels equal to `colour` in its 4 x 4 block of
// the 4x glyph at the top-left of the glyph surface (coverage 0..16).
void BuildCoverageMask(const Surface& glyph_surface, uint32_t colour, GlyphMask& mask);

// Blends `colour` into the screen cell at (x, y) by coverage v: v >= threshold writes the
// colour, 1 <= v < threshold steps each byte v times through its step table (of the text or
// the shadow colour), 0 leaves the pixel. With the gradient (and a colour that is not pure white) the lower rows take the
// whitening row colours and partial coverage moves through the white table, the upper rows
// are white.
class GradientTables;
void BlendCoverageMask(Surface& frame, int32_t x, int32_t y, const GlyphMask& mask, uint32_t colour,
                       int32_t threshold, const ColourStepTables& tables, StepTables which, bool gradient,
                       const GradientTables* prepared = nullptr);

// The gradient of one colour and cell height, worked out once for every glyph drawn with
// them: per gradient row its colour and, per channel, where one step of partial coverage
// takes each value. BlendCoverageMask uses it when it matches its colour and height and
// gives the same pixels as without it.
class GradientTables {
public:
    // Builds the tables unless they are already those of `colour` and `height`. Heights above
    // kMaxHeight are left to the direct computation.
    void Prepare(uint32_t colour, int32_t height);
    bool Matches(uint32_t colour, int32_t height) const {
        return height_ >= 0 && height == height_ && (colour & 0x00FFFFFF) == colour_;
    }
    const uint8_t* RowColour(int32_t k) const { return &colours_[size_t(k) * 3]; }
    const uint8_t* Step(int32_t k, int channel) const { return &steps_[(size_t(k) * 3 + size_t(channel)) * 256]; }

    static constexpr int32_t kMaxHeight = 512;

private:
    uint32_t colour_ = 0;
    int32_t height_ = -1;
    std::vector<uint8_t> colours_;
    std::vector<uint8_t> steps_;
};

// Halves every byte of the rectangle (screen coordinates).
void DarkenCell(Surface& frame, const Rect& cell);
