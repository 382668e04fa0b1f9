/*
 * Fingerprints a frame with one 64-bit number and dumps it as an 8-bit RGB PNG. The hash takes in
 * bytes alone, so width and height do not affect it. TestOutputPath only builds a name and creates
 * no folder.
 */
#include "gamedata/golden_frames.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

uint64_t FrameHash(const Surface& s) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < s.ByteSize(); ++i) h = (h ^ s.Data()[i]) * 1099511628211ull;
    return h;
}

bool WriteSurfacePng(const Surface& s, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Later libpng errors jump back here, so one branch frees both structs and closes the file.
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
            // Surface pixels are stored B, G, R and PNG wants R, G, B, so the outer bytes swap.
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

std::string TestOutputPath(const std::string& name) {
    const char* dir = std::getenv("TEST_OUTPUT_DIR");
    return (dir && *dir ? std::string(dir) + "/" : std::string()) + name;
}
