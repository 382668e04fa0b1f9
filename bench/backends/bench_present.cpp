// Presenting: the frame buffer copied into the window's client image, whole and as the
// dirty rectangles of a typical pass, and the row conversions alone in each of their
// forms, beside a memcpy of the same bytes. Every rate counts the bytes moved: the 3
// bytes read and the 4 written per pixel, as memcpy's counts what it reads and writes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/qt/qt_application.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/xrgb_rows.h"
#include "platform/surface.h"

namespace {

constexpr int64_t kMovedPerPixel = 3 + 4;

QtWindow& Window() {
    static int argc = 1;
    static char name[] = "bench_present";
    static char* argv[] = {name, nullptr};
    static QtApplication app(argc, argv);
    static QtWindow window;
    static bool sized = false;
    if (!sized) {
        window.SetWindowRect(window.AdjustWindowRect({0, 0, 1280, 720}, true, true));
        sized = true;
    }
    return window;
}

Surface Frame() {
    Surface s(1280, 720);
    for (size_t i = 0; i < s.ByteSize(); ++i) s.Data()[i] = uint8_t(i * 31);
    return s;
}

void BM_PresentWholeFrame(benchmark::State& state) {
    QtWindow& window = Window();
    Surface frame = Frame();
    for (auto _ : state) window.Present(frame, {0, 0, 1280, 720}, {0, 0});
    state.SetBytesProcessed(int64_t(state.iterations()) * kMovedPerPixel * 1280 * 720);
}
BENCHMARK(BM_PresentWholeFrame);

void BM_PresentMessageWindowArea(benchmark::State& state) {
    QtWindow& window = Window();
    Surface frame = Frame();
    const Rect area{0, 540, 1280, 720};
    for (auto _ : state) window.Present(frame, area, {0, 540});
    state.SetBytesProcessed(int64_t(state.iterations()) * kMovedPerPixel * area.Width() * area.Height());
}
BENCHMARK(BM_PresentMessageWindowArea);

void BM_PresentStretchedWholeFrame(benchmark::State& state) {
    QtWindow& window = Window();
    Surface frame = Frame();
    for (auto _ : state) window.PresentStretched(frame, {0, 0, 1280, 720}, {0, 0, 1280, 720});
    state.SetBytesProcessed(int64_t(state.iterations()) * kMovedPerPixel * 1280 * 720);
}
BENCHMARK(BM_PresentStretchedWholeFrame);

// A 960 x 540 mode scaled up to the 1280 x 720 client (rows repeat).
void BM_PresentStretchedEnlarged(benchmark::State& state) {
    QtWindow& window = Window();
    Surface frame = Frame();
    for (auto _ : state) window.PresentStretched(frame, {0, 0, 960, 540}, {0, 0, 1280, 720});
    state.SetBytesProcessed(int64_t(state.iterations()) * kMovedPerPixel * 1280 * 720);
}
BENCHMARK(BM_PresentStretchedEnlarged);

const XrgbKernels* Variant(int index) {
    switch (index) {
        case 0: return &ScalarXrgbKernels();
        case 1: return Ssse3XrgbKernels();
        default: return Avx2XrgbKernels();
    }
}

// The conversion of a whole frame row by row, each form.
void BM_XrgbRows(benchmark::State& state) {
    const XrgbKernels* k = Variant(int(state.range(0)));
    if (!k) {
        state.SkipWithError("not supported here");
        return;
    }
    state.SetLabel(k->name);
    Surface frame = Frame();
    std::vector<uint32_t> out(size_t(1280) * 720);
    for (auto _ : state) {
        for (int32_t y = 0; y < 720; ++y) k->row(frame.ScreenRow(y), out.data() + size_t(y) * 1280, 1280);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kMovedPerPixel * 1280 * 720);
}
BENCHMARK(BM_XrgbRows)->DenseRange(0, 2);

// Every row through a 3:4 column map (960 source pixels to 1280): the row turned into
// image pixels, then spread, each form.
void BM_XrgbStretchRows(benchmark::State& state) {
    const XrgbKernels* k = Variant(int(state.range(0)));
    if (!k) {
        state.SkipWithError("not supported here");
        return;
    }
    state.SetLabel(k->name);
    Surface frame = Frame();
    std::vector<int32_t> columns(1280);
    for (int32_t x = 0; x < 1280; ++x) columns[size_t(x)] = x * 960 / 1280;
    std::vector<uint32_t> row(960), out(size_t(1280) * 720);
    for (auto _ : state) {
        for (int32_t y = 0; y < 720; ++y) {
            k->row(frame.ScreenRow(y * 540 / 720), row.data(), 960);
            k->stretch(row.data(), 960, columns.data(), out.data() + size_t(y) * 1280, 1280, true);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kMovedPerPixel * 1280 * 720);
}
BENCHMARK(BM_XrgbStretchRows)->DenseRange(0, 2);

// The same bytes moved by memcpy: 3.5 bytes copied per frame pixel (read and written).
void BM_MemcpyFrame(benchmark::State& state) {
    const size_t bytes = size_t(kMovedPerPixel) * 1280 * 720 / 2;
    std::vector<uint8_t> in(bytes, 7), out(bytes);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes) * 2);
}
BENCHMARK(BM_MemcpyFrame);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
