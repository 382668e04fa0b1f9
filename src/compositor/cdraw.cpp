/*
 * Sizes the frame buffer, fills rectangles in it and keeps the clip and greyscale state. Clearing
 * is a fill of the whole screen, clipped like any other. The stored clip rectangle and grey flag
 * don't affect fills.
 */
#include "compositor/cdraw.h"

#include <algorithm>
#include <cstring>

CDraw::CDraw() : kernels_(&ActiveBlitKernels()) {}

CDraw::~CDraw() = default;

void CDraw::InitDrawSurface(int32_t width, int32_t height, int32_t layers) {
    frame_.Resize(width, height);
    width_ = frame_.Width();
    height_ = frame_.Height();
    layers_ = std::max(layers, 0);
    // Must follow the size assignments, because the fill clips to width_ and height_.
    ClearScreenToBackground();
}

void CDraw::ClearScreenToBackground() { FillRect(Rect{0, 0, width_, height_}, background_); }

void CDraw::FillRect(const Rect& r, uint32_t colorref) {
    const Rect c = ::IntersectClipRects(r, Rect{0, 0, width_, height_});
    if (c.IsEmpty()) return;
    // Red is the low byte: 0x00FF8000 gives blue 255, green 128, red 0.
    const uint8_t red = uint8_t(colorref), green = uint8_t(colorref >> 8),
                  blue = uint8_t(colorref >> 16);
    const size_t bytes = size_t(c.Width()) * 3;
    const uint8_t* first = frame_.ScreenRow(c.top) + size_t(c.left) * 3;
    FillPixels(frame_.ScreenRow(c.top) + size_t(c.left) * 3, c.Width(), blue, green, red);
    // The first row is already filled, so the rest are plain copies of it.
    for (int32_t y = c.top + 1; y < c.bottom; ++y)
        std::memcpy(frame_.ScreenRow(y) + size_t(c.left) * 3, first, bytes);
}

void CDraw::SetClipRectFromPicture(const CPicture& picture) {
    clip_rect_ = PlacementRect(picture.x, picture.y, picture.width, picture.height);
    clip_flag_ = 1;
}

void CDraw::SetClipRect(const Rect& r) {
    clip_rect_ = r;
    clip_flag_ = 1;
}

void CDraw::UpdateGreyscaleFlag(int32_t layer) {
    // With limit 2, layer 2 gives 1 and layer 3 gives 0.
    grey_flag_ = grey_limit_ != -1 && layer <= grey_limit_ ? 1 : 0;
}
