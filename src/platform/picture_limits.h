// The one size limit of every picture the program decodes, whatever its form: the pixel
// count, and the bytes the decoded picture holds with any whole-image buffer its decoder
// needs. Sizes come from data, so they are checked in 64 bits before anything is
// allocated.
#pragma once

#include <cstdint>

constexpr int64_t kMaxPicturePixels = int64_t(1) << 24;  // 16 Mi pixels, e.g. 4096 x 4096
constexpr int64_t kMaxPictureBytes = int64_t(1) << 27;   // 128 MiB

// Whether a `width` x `height` picture of `bytes_per_pixel` bytes, plus `extra_bytes`,
// stays inside the limit. Negative sizes never do.
constexpr bool PictureFitsLimit(int64_t width, int64_t height, int64_t bytes_per_pixel,
                                int64_t extra_bytes = 0) {
    if (width < 0 || height < 0 || extra_bytes < 0 || bytes_per_pixel < 0) return false;
    if (width > kMaxPicturePixels || height > kMaxPicturePixels) return false;
    const int64_t pixels = width * height;  // at most 2^48
    return pixels <= kMaxPicturePixels && extra_bytes <= kMaxPictureBytes &&
           pixels * bytes_per_pixel <= kMaxPictureBytes - extra_bytes;
}
