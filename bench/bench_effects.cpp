// One step of each timed screen effect at 1280 x 720, beside a memcpy of the bytes it
// moves. The first step of a flash captures the screen and then fills (or zooms) the
// frame: two frames copied and one written (compare Memcpy/2764800 x 2); a later flash
// step writes one frame (a fill, a zoom frame) or copies one (the capture drawn back):
// Memcpy/2764800. The quake moves no pixel; its step is the gate and the offset alone.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "compositor/cdraw.h"
#include "platform/headless/headless_clock.h"

namespace {

constexpr int32_t kW = 1280, kH = 720;
constexpr int64_t kFrameBytes = int64_t(kW) * kH * 3;

enum Effect { kWhite = 0, kQuake = 1, kColour = 2, kZoom = 3 };

struct Bench {
    CDraw draw;
    HeadlessClock clock{1000};

    Bench(int32_t effect, int32_t zoom) {
        draw.InitDrawSurface(kW, kH, 1);
        std::mt19937 rng(7);
        Surface& f = draw.FrameBuffer();
        for (size_t i = 0; i < f.ByteSize(); ++i) f.Data()[i] = uint8_t(rng());
        Start(effect, zoom);
        Step();  // step 0: the capture exists for later steps
    }
    void Start(int32_t effect, int32_t zoom) {
        switch (effect) {
            case kWhite: draw.StartWhiteFlash(); break;
            case kQuake: draw.StartQuake(); break;
            case kColour: draw.StartColourFlash(1000, 1000, 0x0000FF); break;
            default: draw.StartZoomFlash(1000, 1000, zoom); break;
        }
    }
    void Step() {
        clock.Advance(uint32_t(draw.Transition().step_delay) + 1);
        draw.TickScreenEffect(clock, 16);
    }
};

// args: effect, step, zoom, bytes the step moves
void BM_EffectStep(benchmark::State& state) {
    const int32_t effect = int32_t(state.range(0)), step = int32_t(state.range(1));
    Bench b(effect, int32_t(state.range(2)));
    for (auto _ : state) {
        b.Start(effect, int32_t(state.range(2)));
        b.draw.Transition().step = step;
        b.Step();
        benchmark::DoNotOptimize(b.draw.FrameBuffer().Data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(3));
}
BENCHMARK(BM_EffectStep)
    ->Args({kWhite, 0, 0, 3 * kFrameBytes})   // capture, white
    ->Args({kWhite, 1, 0, kFrameBytes})       // the capture drawn back
    ->Args({kWhite, 2, 0, kFrameBytes})       // white
    ->Args({kQuake, 1, 0, 0})
    ->Args({kColour, 0, 0, 3 * kFrameBytes})  // capture, colour
    ->Args({kColour, 2, 0, kFrameBytes})
    ->Args({kZoom, 0, 1500, 3 * kFrameBytes}) // capture, zoom frame
    ->Args({kZoom, 2, 1000, kFrameBytes})
    ->Args({kZoom, 2, 1500, kFrameBytes})
    ->Args({kZoom, 2, 3000, kFrameBytes})
    ->Args({kZoom, 2, 500, kFrameBytes})      // shrunk: a quarter of the frame is written
    ->ArgNames({"effect", "step", "zoom", "bytes"});

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t> src(size_t(state.range(0)), 1), dst(size_t(state.range(0)));
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Memcpy)->Arg(kFrameBytes);

}  // namespace

BENCHMARK_MAIN();
