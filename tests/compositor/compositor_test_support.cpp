#include "compositor/compositor_test_support.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void RandomMask(ByteBuffer& mask, int64_t n, std::mt19937& rng) {
    uint8_t* p = mask.Data();
    int64_t i = 0;
    while (i < n) {
        const int64_t run = 1 + rng() % 40;
        const int kind = int(rng() % 3);  // 0 clear run, 1 set run, 2 random run
        for (int64_t k = 0; k < run && i < n; ++k, ++i)
            p[i] = kind == 0 ? 0 : kind == 1 ? uint8_t(1 + rng() % 255) : uint8_t(rng() % 2 ? rng() : 0);
    }
}

bool WritePng(const Surface& s, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, uint32_t(s.Width()), uint32_t(s.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(s.Width()) * 3);
    for (int32_t y = 0; y < s.Height(); ++y) {
        const uint8_t* p = s.ScreenRow(y);
        for (int32_t x = 0; x < s.Width(); ++x) {
            row[3 * x] = p[3 * x + 2];
            row[3 * x + 1] = p[3 * x + 1];
            row[3 * x + 2] = p[3 * x];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

}  // namespace

CPicture MakeRandomPicture(int32_t w, int32_t h, uint8_t flags, std::mt19937& rng, int32_t x, int32_t y) {
    CPicture p;
    p.Allocate(w, h, flags);
    const int64_t n = p.PixelCount();
    for (int64_t i = 0; i < n * 3; ++i) p.color.Data()[i] = uint8_t(rng());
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

std::string TestOutputPath(const std::string& file) {
    const char* dir = std::getenv("TEST_OUTPUT_DIR");
    return (dir && *dir ? std::string(dir) + "/" : std::string()) + file;
}

bool FramesEqual(const Surface& got, const Surface& want, const std::string& name) {
    if (got.Width() == want.Width() && got.Height() == want.Height() &&
        std::memcmp(got.Data(), want.Data(), got.ByteSize()) == 0)
        return true;
    WritePng(got, TestOutputPath(name + "-got.png"));
    WritePng(want, TestOutputPath(name + "-want.png"));
    return false;
}
