/*
 * Turns characters drawn on the glyph surface into masks and paints those masks into a frame. A
 * plain mask goes from BuildGlyphMask to BlitGlyphMask, a coverage mask taken from a fourfold
 * enlarged glyph from BuildCoverageMask to BlendCoverageMask. Masks hold their bottom row first
 * while surfaces are addressed from the top, hence the repeated height - 1 - row. Both painters
 * can draw row colours from Gradient, which has to advance once per row from the bottom up;
 * GradientTables stores its results ahead of time for the blend.
 */
#include "windows/glyph_masks.h"

#include <algorithm>

#include "windows/glyph_tables.h"

namespace {

// Rows and columns of a w x h cell at (x, y) that lie on a surface, as [begin, end).
struct Clip {
    int32_t col0, col1, row0, row1;
};

// Works in 64 bits so that extreme positions cannot overflow. On a surface 640 wide, a 24-wide
// cell at x = 630 gives columns 0 to 10, at x = -5 columns 5 to 24, and at x = 700 the empty range
// 0 to 0.
Clip ClipCell(const Surface& s, int64_t x, int64_t y, int64_t w, int64_t h) {
    Clip c;
    c.col0 = int32_t(std::clamp<int64_t>(-x, 0, std::max<int64_t>(w, 0)));
    c.col1 = int32_t(std::clamp<int64_t>(int64_t(s.Width()) - x, 0, std::max<int64_t>(w, 0)));
    c.row0 = int32_t(std::clamp<int64_t>(-y, 0, std::max<int64_t>(h, 0)));
    c.row1 = int32_t(std::clamp<int64_t>(int64_t(s.Height()) - y, 0, std::max<int64_t>(h, 0)));
    return c;
}

// The whitening colours of the gradient rows: row 0 the colour, row k >= 1 the colour grown
// by k + 1 steps, a step added only while the sum stays below 255.
class Gradient {
public:
    Gradient(uint32_t colour, int32_t count) {
        const uint8_t base[3] = {ColourBlue(colour), ColourGreen(colour), ColourRed(colour)};
        for (int c = 0; c < 3; ++c) {
            value_[c] = float(base[c]);
            // A cell too low to have any gradient rows gives count 0; the zero step then avoids
            // the division and leaves the colour unchanged.
            step_[c] = count > 0 ? float(255 - base[c]) / float(count) : 0.0f;
            row_[c] = base[c];
        }
    }
    // Moves to the next row up.
    void Next() {
        // The first move adds two steps, later ones add one. With h = 24 the count is 19, so a
        // channel of 65 has step 10 and runs 65, 85, 95 and on to 245, where it stays because
        // another step would no longer be below 255.
        for (int i = 0, n = row_index_ == 0 ? 2 : 1; i < n; ++i)
            for (int c = 0; c < 3; ++c)
                if (value_[c] + step_[c] < 255.0f) value_[c] += step_[c];
        for (int c = 0; c < 3; ++c) row_[c] = uint8_t(value_[c]);
        ++row_index_;
    }
    const uint8_t* Row() const { return row_; }
    float Step(int c) const { return step_[c]; }

private:
    float value_[3];
    float step_[3];
    uint8_t row_[3];
    int32_t row_index_ = 0;
};

const uint8_t kWhite[3] = {255, 255, 255};

// One step of partial coverage in a gradient row: a white step, then one gradient step up
// toward the row's channel value, or down when that would reach it.
inline uint8_t GradientStep(uint8_t value, const uint8_t (&white)[256], float step, float target) {
    const float moved = float(white[value]);
    // If the white table gives 195, a step of 10 toward target 200 would overshoot, so the result
    // is 185. Near a low target the subtraction can go below zero, which the clamp catches.
    const float next = moved + step < target ? moved + step : moved - step;
    return uint8_t(std::clamp(next, 0.0f, 255.0f));
}

// The blended gradient and the plain one end at different rows: for h = 24 this gives 18 rows,
// while GradientCount gives 19.
int32_t GradientRows(int32_t h) { return (3 * h + 3) / 4; }  // ceil(trunc(0.75 x 4h) / 4)
int32_t GradientCount(int32_t h) { return h * 4 / 5; }       // trunc(0.8 h)

inline void Put(uint8_t* p, const uint8_t* bgr) {
    p[0] = bgr[0];
    p[1] = bgr[1];
    p[2] = bgr[2];
}

}  // namespace

// The fill has to differ from the colour the character is drawn in, since the mask builders take
// every matching pixel as part of the glyph. For a coverage mask the area read is four times the
// cell in both directions.
void FillGlyphCell(Surface& glyph_surface, int32_t width, int32_t height, uint32_t colour) {
    Clip c = ClipCell(glyph_surface, 0, 0, width, height);
    const uint8_t bgr[3] = {ColourBlue(colour), ColourGreen(colour), ColourRed(colour)};
    for (int32_t row = c.row0; row < c.row1; ++row) {
        uint8_t* p = glyph_surface.ScreenRow(row) + size_t(c.col0) * 3;
        for (int32_t col = c.col0; col < c.col1; ++col, p += 3) Put(p, bgr);
    }
}

void BuildGlyphMask(const Surface& glyph_surface, uint32_t colour, GlyphMask& mask) {
    // Pixels of the cell that fall outside the glyph surface are not visited below, so they keep
    // this zero.
    std::fill(mask.mask.begin(), mask.mask.end(), 0);
    Clip c = ClipCell(glyph_surface, 0, 0, mask.width, mask.height);
    const uint8_t b = ColourBlue(colour), g = ColourGreen(colour), r = ColourRed(colour);
    for (int32_t row = c.row0; row < c.row1; ++row) {
        const uint8_t* p = glyph_surface.ScreenRow(row) + size_t(c.col0) * 3;
        uint8_t* m = mask.Row(mask.height - 1 - row);
        for (int32_t col = c.col0; col < c.col1; ++col, p += 3) m[col] = p[0] == b && p[1] == g && p[2] == r;
    }
}

void BlitGlyphMask(Surface& frame, int32_t x, int32_t y, const GlyphMask& mask, uint32_t colour, bool gradient) {
    const int32_t h = mask.height;
    Clip c = ClipCell(frame, x, y, mask.width, h);
    if (c.col0 >= c.col1) return;
    const uint8_t bgr[3] = {ColourBlue(colour), ColourGreen(colour), ColourRed(colour)};
    const bool fade = gradient && !IsPureWhite(colour);
    const int32_t count = GradientCount(h);
    Gradient rows(colour, count);
    for (int32_t k = 0; k < h; ++k) {  // k counts rows from the bottom of the cell
        // Advances before the clip test, so a cell whose lower rows are off the screen still shows
        // the right colours in its visible rows.
        if (k > 0 && fade) rows.Next();
        const int32_t row = h - 1 - k;  // row of the cell from its top
        if (row < c.row0 || row >= c.row1) continue;
        // The k > 0 test matters for a one-row cell: its count is 0, yet its only row keeps the
        // text colour instead of turning white.
        const uint8_t* write = !fade ? bgr : (k >= count && k > 0 ? kWhite : rows.Row());
        const uint8_t* m = mask.Row(k);
        uint8_t* p = frame.ScreenRow(int32_t(int64_t(y) + row)) + (int64_t(x) + c.col0) * 3;
        for (int32_t col = c.col0; col < c.col1; ++col, p += 3)
            if (m[col] == 1) Put(p, write);
    }
}

void BuildCoverageMask(const Surface& glyph_surface, uint32_t colour, GlyphMask& mask) {
    std::fill(mask.mask.begin(), mask.mask.end(), 0);
    Clip c = ClipCell(glyph_surface, 0, 0, int64_t(mask.width) * 4, int64_t(mask.height) * 4);
    const uint8_t b = ColourBlue(colour), g = ColourGreen(colour), r = ColourRed(colour);
    for (int32_t row = c.row0; row < c.row1; ++row) {
        const uint8_t* p = glyph_surface.ScreenRow(row) + size_t(c.col0) * 3;
        // Four glyph rows share one mask row: for a height of 24, rows 0 to 3 add to mask row 23
        // and rows 92 to 95 to mask row 0. Columns group the same way, so a byte reaches at most
        // 16.
        uint8_t* m = mask.Row(mask.height - 1 - row / 4);
        for (int32_t col = c.col0; col < c.col1; ++col, p += 3) m[col >> 2] += p[0] == b && p[1] == g && p[2] == r;
    }
}

void BlendCoverageMask(Surface& frame, int32_t x, int32_t y, const GlyphMask& mask, uint32_t colour,
                       int32_t threshold, const ColourStepTables& tables, StepTables which, bool gradient,
                       const GradientTables* prepared) {
    const auto& repeated = which == StepTables::Text ? tables.text_repeated : tables.shadow_repeated;
    const uint8_t(&white)[256] = tables.white;
    const auto& white_repeated = tables.white_repeated;
    const int32_t h = mask.height;
    Clip c = ClipCell(frame, x, y, mask.width, h);
    if (c.col0 >= c.col1) return;
    const uint8_t bgr[3] = {ColourBlue(colour), ColourGreen(colour), ColourRed(colour)};
    // Without a whitening gradient the colour is the same in every row, so rows can be taken from
    // the top and no row state is needed.
    if (!gradient || IsPureWhite(colour)) {
        for (int32_t row = c.row0; row < c.row1; ++row) {
            const uint8_t* m = mask.Row(h - 1 - row);
            uint8_t* p = frame.ScreenRow(int32_t(int64_t(y) + row)) + (int64_t(x) + c.col0) * 3;
            for (int32_t col = c.col0; col < c.col1; ++col, p += 3) {
                const int32_t v = m[col];
                if (v == 0) continue;
                if (v >= threshold) {
                    Put(p, bgr);
                    continue;
                }
                // v < threshold, and coverage never exceeds 16.
                const int32_t n = std::min(v, ColourStepTables::kMaxRepeat);
                // One lookup gives the byte after n steps, with a separate table for each channel;
                // the limit on n keeps the index inside the table.
                p[0] = repeated[0][n][p[0]];
                p[1] = repeated[1][n][p[1]];
                p[2] = repeated[2][n][p[2]];
            }
        }
        return;
    }

    const int32_t gradient_rows = GradientRows(h);
    // Tables made for another colour or height are ignored, and the rows are then worked out
    // directly.
    if (prepared && !prepared->Matches(colour, h)) prepared = nullptr;
    Gradient rows(colour, GradientCount(h));
    for (int32_t k = 0; k < h; ++k) {
        if (k > 0 && !prepared) rows.Next();
        const int32_t row = h - 1 - k;
        if (row < c.row0 || row >= c.row1) continue;
        const bool in_gradient = k < gradient_rows;
        const uint8_t* row_colour = !in_gradient ? kWhite : prepared ? prepared->RowColour(k) : rows.Row();
        if (in_gradient && prepared) {
            const uint8_t* step[3] = {prepared->Step(k, 0), prepared->Step(k, 1), prepared->Step(k, 2)};
            const uint8_t* m = mask.Row(k);
            uint8_t* p = frame.ScreenRow(int32_t(int64_t(y) + row)) + (int64_t(x) + c.col0) * 3;
            for (int32_t col = c.col0; col < c.col1; ++col, p += 3) {
                const int32_t v = m[col];
                if (v == 0) continue;
                if (v >= threshold) {
                    Put(p, row_colour);
                    continue;
                }
                for (int ch = 0; ch < 3; ++ch) {
                    uint8_t value = p[ch];
                    // Steps are applied one by one because each starts from the byte the previous
                    // one left, and a step may go up or down.
                    for (int32_t i = 0; i < v; ++i) value = step[ch][value];
                    p[ch] = value;
                }
            }
            continue;
        }
        const uint8_t* m = mask.Row(k);
        uint8_t* p = frame.ScreenRow(int32_t(int64_t(y) + row)) + (int64_t(x) + c.col0) * 3;
        for (int32_t col = c.col0; col < c.col1; ++col, p += 3) {
            const int32_t v = m[col];
            if (v == 0) continue;
            if (v >= threshold) {
                Put(p, row_colour);
                continue;
            }
            for (int ch = 0; ch < 3; ++ch) {
                uint8_t value = p[ch];
                if (in_gradient) {
                    const float step = rows.Step(ch);
                    const float target = float(row_colour[ch]);
                    for (int32_t i = 0; i < v; ++i) value = GradientStep(value, white, step, target);
                } else {
                    // Above the gradient the target is plain white for every row, so the repeated
                    // steps come from a single lookup.
                    value = white_repeated[std::min(v, ColourStepTables::kMaxRepeat)][value];
                }
                p[ch] = value;
            }
        }
    }
}

void GradientTables::Prepare(uint32_t colour, int32_t height) {
    // Drops the top byte, as Matches does, so colours that differ only there share the same
    // tables.
    colour &= 0x00FFFFFF;
    if (height_ >= 0 && height == height_ && colour == colour_) return;
    if (height < 0 || height > kMaxHeight) {
        // A height of -1 makes Matches fail for every request, so the blend falls back to direct
        // computation. The limit of 512 means at most 384 gradient rows, or 294,912 bytes of step
        // tables.
        height_ = -1;
        return;
    }
    uint8_t white[256];
    // The prepared and direct paths agree only while these values equal the white table passed to
    // BlendCoverageMask.
    for (uint32_t i = 0; i < 256; ++i) white[i] = ColourStep(uint8_t(i), 255);
    const int32_t rows = GradientRows(height);
    colours_.resize(size_t(rows) * 3);
    steps_.resize(size_t(rows) * 3 * 256);
    Gradient g(colour, GradientCount(height));
    for (int32_t k = 0; k < rows; ++k) {
        if (k > 0) g.Next();
        for (int ch = 0; ch < 3; ++ch) {
            colours_[size_t(k) * 3 + size_t(ch)] = g.Row()[ch];
            uint8_t* table = &steps_[(size_t(k) * 3 + size_t(ch)) * 256];
            // A step depends on nothing but the byte, the row and the channel, so 256 entries for
            // each row and channel cover it completely.
            for (uint32_t i = 0; i < 256; ++i) table[i] = GradientStep(uint8_t(i), white, g.Step(ch), float(g.Row()[ch]));
        }
    }
    colour_ = colour;
    height_ = height;
}

// The effect accumulates: a byte of 201 becomes 100, and a second call on the same cell makes it
// 50. A rectangle with its edges reversed clips to nothing.
void DarkenCell(Surface& frame, const Rect& cell) {
    Clip c = ClipCell(frame, cell.left, cell.top, int64_t(cell.right) - cell.left, int64_t(cell.bottom) - cell.top);
    for (int32_t row = c.row0; row < c.row1; ++row) {
        uint8_t* p = frame.ScreenRow(int32_t(int64_t(cell.top) + row)) + (int64_t(cell.left) + c.col0) * 3;
        for (int32_t i = 0, n = (c.col1 - c.col0) * 3; i < n; ++i) p[i] >>= 1;
    }
}
