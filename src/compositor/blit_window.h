// BlitWindow: the part of a picture that one blit draws and where it lands in the frame
// buffer, computed once per blit. A blit walks rows from row_start up to row_end and, in
// each row, columns from col_start up to col_end; source and destination advance by one
// pixel per column and by their row skips after each row.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

struct BlitWindow {
    int32_t dst_row_skip = 0;        // bytes added to the destination after a row
    int32_t dst_offset = 0;          // frame-buffer byte offset of the first pixel
    int32_t src_offset = 0;          // byte offset in the colour and alpha planes
    int32_t src_index = 0;           // pixel index in the one-byte masks
    int32_t col_end = 0;
    int32_t row_end = 0;
    int32_t row_start = 0;
    int32_t col_start = 0;
    int32_t src_row_skip_bytes = 0;
    int32_t src_row_skip_pixels = 0;
    int32_t spare = 0;

    int32_t Rows() const { return row_end - row_start; }
    int32_t Columns() const { return col_end - col_start; }
    bool IsEmpty() const { return row_start >= row_end || col_start >= col_end; }
    bool operator==(const BlitWindow&) const = default;
};

// The whole picture (w x h at (x, y)) on a W x H screen. Pictures partly or wholly off
// the screen end with only their visible rows and columns (an empty window when none).
BlitWindow ComputeDrawClip(int32_t x, int32_t y, int32_t w, int32_t h, int32_t screen_w,
                           int32_t screen_h);

// The rectangle `r` (screen coordinates) of the picture. The rectangle is limited to the
// screen and to the picture itself, so any rectangle (inverted, off the picture) gives a
// window that lies inside both.
BlitWindow ComputeDrawClipRect(const Rect& r, int32_t x, int32_t y, int32_t w, int32_t h,
                               int32_t screen_w, int32_t screen_h);

// The rectangle (x, y, x + w, y + h), each sum limited to the int32 range.
Rect PlacementRect(int32_t x, int32_t y, int32_t w, int32_t h);

// (max left, max top, min right, min bottom), or (0, 0, 0, 0) when that has no width or
// no height.
Rect IntersectClipRects(const Rect& a, const Rect& b);

// r becomes the union of r and (left, top, right, bottom), limited to (0, 0, width,
// height).
void ExtendRectClipped(Rect& r, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       int32_t width, int32_t height);
