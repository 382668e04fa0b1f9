#include "compositor/picture_builders.h"

#include <cstring>
#include <string>

namespace {

// A picture of the given size at (0, 0) with every plane present and zeroed.
PicturePtr CreateBuiltPicture(int32_t width, int32_t height, uint8_t flags) {
    PicturePtr picture = NewPicture();
    picture->Allocate(width, height, CPicture::kFlagMasks | CPicture::kFlagDrawMask | CPicture::kFlagAlpha);
    picture->flags = flags;
    picture->x = 0;
    picture->y = 0;
    picture->screen_rect = Rect{0, 0, picture->width, picture->height};
    return picture;
}

}  // namespace

PicturePtr BuildNumberPicture(const CPicture& strip, int32_t value) {
    constexpr uint8_t kAllPlanes = CPicture::kFlagMasks | CPicture::kFlagDrawMask | CPicture::kFlagAlpha;
    const int32_t digit_width = strip.width / 10;
    const std::string digits = std::to_string(value > 0 ? value : 0);
    if (digit_width <= 0 || strip.height <= 0) return CreateBuiltPicture(0, 0, kAllPlanes);
    PicturePtr number = CreateBuiltPicture(int32_t(digits.size()) * digit_width, strip.height, kAllPlanes);
    CPicture piece;
    piece.Allocate(digit_width, strip.height, kAllPlanes);
    for (size_t k = 0; k < digits.size(); ++k) {
        const int32_t d = digits[k] - '0';
        strip.CopyRectOut(piece, Rect{d * digit_width, 0, d * digit_width + digit_width, strip.height});
        const int32_t left = int32_t(k) * digit_width;
        number->CopyRectIn(piece, Rect{left, 0, left + digit_width, strip.height});
    }
    // The result always draws by both masks and its alpha: a strip without a draw mask
    // is opaque, and one without an alpha plane is never blended.
    if (!strip.HasDrawMask()) std::memset(number->draw_mask.Data(), 1, size_t(number->mask_size));
    if (!strip.HasAlpha()) std::memset(number->blend_mask.Data(), 0, size_t(number->mask_size));
    return number;
}
