#include "compositor/transition_golden.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

void FillSurface(Surface& s, const PixelFunction& f) {
    for (int32_t r = 0; r < s.Height(); ++r)
        for (int32_t x = 0; x < s.Width(); ++x) f(x, r, s.MemoryRow(r) + size_t(x) * 3);
}

void MakeCapture(CPicture& p, const Rect& r, const PixelFunction& f) {
    p.Allocate(r.Width(), r.Height(), 0);
    p.color_only = 1;
    p.x = r.left;
    p.y = r.top;
    p.screen_rect = r;
    for (int32_t row = 0; row < p.height; ++row)
        for (int32_t x = 0; x < p.width; ++x) f(x, row, p.ColorRow(row) + size_t(x) * 3);
}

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

bool HashMatches(const Surface& s, uint64_t want, const std::string& name) {
    const uint64_t got = FrameHash(s);
    if (got == want) return true;
    const char* dir = std::getenv("TEST_OUTPUT_DIR");
    const std::string path = (dir && *dir ? std::string(dir) + "/" : std::string()) + name + "-got.png";
    WriteSurfacePng(s, path);
    std::printf("%s: hash 0x%016llxull, frame written to %s\n", name.c_str(), (unsigned long long)got,
                path.c_str());
    return false;
}

void TransitionRig::BeginWhole(const PixelFunction& old_look, const PixelFunction& new_look) {
    FillSurface(frame, old_look);
    display_pending = 1;
    ScreenChangeSteps steps;
    steps.commit = [&] { FillSurface(frame, new_look); };
    t.BeginScreen(1, steps);
}

void TransitionRig::BeginRect(const Rect& r, const PixelFunction& old_look, const PixelFunction& new_look) {
    FillSurface(frame, old_look);
    MakeCapture(t.new_screen, r, new_look);
    MakeCapture(t.old_screen, r, [](int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 0; });
    t.CaptureScreen(t.old_screen);
    t.Prepare();
}

void TransitionRig::Start(int32_t number, int32_t speed) {
    t.pending = 1;
    t.Start(number, speed, clock, TransitionStart{});
}

bool TransitionRig::Step(int32_t number) {
    clock.Advance(uint32_t(t.step_delay));
    return t.Tick(number, clock, random);
}
