// Screen capture: the frame buffer under a picture's rectangle copied into the picture.
#include <cstring>

#include "compositor/cdraw.h"

// Copies the visible part of a picture's rectangle from the frame into its colour plane, row by
// row; parts off the screen keep their old bytes. The picture gets the runtime number even when
// nothing was copied.
void CDraw::CaptureScreenToPicture(CPicture& picture) {
    const int64_t pixels = picture.PixelCount();
    const Rect on_screen = ::IntersectClipRects(
        PlacementRect(picture.x, picture.y, picture.width, picture.height), Rect{0, 0, width_, height_});
    if (!on_screen.IsEmpty() && frame_.Data() && picture.color.Data() && int64_t(picture.color.Size()) >= pixels * 3) {
        const size_t bytes = size_t(on_screen.Width()) * 3;
        for (int32_t y = on_screen.top; y < on_screen.bottom; ++y) {
            // Picture rows are stored bottom-up: with height 100 and y 10, screen row 10 lands in
            // row 99.
            const int64_t row = int64_t(picture.height) - 1 - (int64_t(y) - picture.y);  // memory row
            const int64_t at = (row * picture.width + (int64_t(on_screen.left) - picture.x)) * 3;
            std::memcpy(picture.color.Data() + at, frame_.ScreenRow(y) + size_t(on_screen.left) * 3, bytes);
        }
    }
    picture.number = CPicture::kRuntimePicture;
}
