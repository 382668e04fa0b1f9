/*
 * Builds random test pictures and surfaces from the caller's generator and compares finished
 * frames. The generator is passed by reference and shared, so each call changes what later calls
 * receive.
 */
#include "compositor/compositor_test_support.h"

#include "gamedata/golden_frames.h"


#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Writes exactly n bytes, so the caller must have checked the mask's size. Set runs never contain
// 0.
void RandomMask(ByteBuffer& mask, int64_t n, std::mt19937& rng) {
    uint8_t* p = mask.Data();
    int64_t i = 0;
    while (i < n) {
        const int64_t run = int64_t(1 + rng() % 40);
        const int kind = int(rng() % 3);  // 0 clear run, 1 set run, 2 random run
        for (int64_t k = 0; k < run && i < n; ++k, ++i)
            p[i] = kind == 0 ? 0 : kind == 1 ? uint8_t(1 + rng() % 255) : uint8_t(rng() % 2 ? rng() : 0);
    }
}

}  // namespace

// The planes are filled in a fixed order; changing it gives seeded tests different pictures.
CPicture MakeRandomPicture(int32_t w, int32_t h, uint8_t flags, std::mt19937& rng, int32_t x, int32_t y) {
    CPicture p;
    p.Allocate(w, h, flags);
    const int64_t n = p.PixelCount();
    for (int64_t i = 0; i < n * 3; ++i) p.color.Data()[i] = uint8_t(rng());
    // Planes smaller than the picture are left alone. An empty picture would pass the size test
    // with n = 0, hence the second condition.
    if (p.draw_mask.Size() >= n && n > 0) RandomMask(p.draw_mask, n, rng);
    if (p.blend_mask.Size() >= n && n > 0) RandomMask(p.blend_mask, n, rng);
    if (p.alpha.Size() >= n * 3 && n > 0) {
        for (int64_t i = 0; i < n; ++i) {
            uint8_t* a = p.alpha.Data() + 3 * i;
            a[0] = uint8_t(rng());
            if (rng() % 3 == 0) {
                a[1] = a[2] = a[0];
            } else {
                a[1] = uint8_t(rng());
                a[2] = uint8_t(rng());
            }
        }
    }
    p.number = 1;
    p.x = x;
    p.y = y;
    p.screen_rect = Rect::FromSize(x, y, w, h);
    return p;
}

void FillRandom(Surface& s, std::mt19937& rng) {
    for (size_t i = 0; i < s.ByteSize(); ++i) s.Data()[i] = uint8_t(rng());
}

bool FramesEqual(const Surface& got, const Surface& want, const std::string& name) {
    // Sizes are compared first, so memcmp runs only when both frames hold the same number of
    // bytes.
    if (got.Width() == want.Width() && got.Height() == want.Height() &&
        std::memcmp(got.Data(), want.Data(), got.ByteSize()) == 0)
        return true;
    WriteSurfacePng(got, TestOutputPath(name + "-got.png"));
    WriteSurfacePng(want, TestOutputPath(name + "-want.png"));
    return false;
}
