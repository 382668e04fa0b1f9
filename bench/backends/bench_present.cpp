// Presenting: the frame buffer copied into the window's client image, whole and as the
// dirty rectangles of a typical pass, beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/qt/qt_application.h"
#include "platform/qt/qt_window.h"
#include "platform/surface.h"

namespace {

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
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.ByteSize()));
}
BENCHMARK(BM_PresentWholeFrame);

void BM_PresentMessageWindowArea(benchmark::State& state) {
    QtWindow& window = Window();
    Surface frame = Frame();
    const Rect area{0, 540, 1280, 720};
    for (auto _ : state) window.Present(frame, area, {0, 540});
    state.SetBytesProcessed(int64_t(state.iterations()) * area.Width() * area.Height() * 3);
}
BENCHMARK(BM_PresentMessageWindowArea);

void BM_PresentStretchedWholeFrame(benchmark::State& state) {
    QtWindow& window = Window();
    Surface frame = Frame();
    for (auto _ : state) window.PresentStretched(frame, {0, 0, 1280, 720}, {0, 0, 1280, 720});
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.ByteSize()));
}
BENCHMARK(BM_PresentStretchedWholeFrame);

void BM_MemcpyFrame(benchmark::State& state) {
    Surface frame = Frame();
    std::vector<uint8_t> out(frame.ByteSize());
    for (auto _ : state) {
        std::memcpy(out.data(), frame.Data(), frame.ByteSize());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.ByteSize()));
}
BENCHMARK(BM_MemcpyFrame);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
