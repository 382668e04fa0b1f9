// One step of each screen-transition kind at 1280 x 720, beside a memcpy of the bytes it
// moves. A cross-fade step streams three frames (reads the frame and the new screen,
// writes the frame): compare it with Memcpy/4147200 (1.5 frames copied = three frame
// streams). Cell and dither steps copy an eighth of the frame; a mosaic step reads one
// frame and writes one (Memcpy/2764800).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "archive/mersenne_twister.h"
#include "compositor/screen_transition.h"
#include "platform/headless/headless_clock.h"

namespace {

constexpr int32_t kW = 1280, kH = 720;
constexpr size_t kFrameBytes = size_t(kW) * kH * 3;

struct Bench {
    Surface frame{kW, kH};
    int32_t display_pending = 1;
    ScreenTransition t{frame, display_pending};
    HeadlessClock clock;
    MersenneTwister random;

    Bench() {
        std::mt19937 rng(3);
        for (size_t i = 0; i < frame.ByteSize(); ++i) frame.Data()[i] = uint8_t(rng());
        ScreenChangeSteps steps;
        steps.commit = [&] {
            for (size_t i = 0; i < frame.ByteSize(); ++i) frame.Data()[i] = uint8_t(rng());
        };
        t.BeginScreen(1, steps);
        random.Seed(1);
    }
};

// args: kind, step, bytes the step copies or streams
void BM_TransitionStep(benchmark::State& state) {
    const int32_t kind = int32_t(state.range(0)), step = int32_t(state.range(1));
    Bench b;
    b.t.pending = 1;
    b.t.Start(kind, 1, b.clock, TransitionStart{});
    const BlitWindow window = b.t.window;
    for (auto _ : state) {
        b.t.pending = 1;
        b.t.step = step;
        b.t.window = window;
        std::fill(std::begin(b.t.used_patterns), std::end(b.t.used_patterns), 0);
        b.clock.Advance(uint32_t(b.t.step_delay));
        b.t.Tick(kind, b.clock, b.random);
        benchmark::DoNotOptimize(b.frame.Data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(2));
}

void StepArgs(benchmark::internal::Benchmark* bm) {
    const int64_t eighth = int64_t(kFrameBytes / 8);
    for (int kind : {1, 3, 4, 5, 6, 7, 8}) bm->Args({kind, 0, eighth});
    bm->Args({2, 12, int64_t(kFrameBytes)});
    bm->Args({9, 64, 64 * kH * 3});   // step 64 copies 64 columns
    bm->Args({10, 64, 64 * kH * 3});
    bm->Args({11, 36, 36 * kW * 3});  // step 36 copies 36 rows
    bm->Args({12, 36, 36 * kW * 3});
    for (int step : {0, 4, 9, 17}) bm->Args({13, step, int64_t(kFrameBytes)});
    for (int step : {0, 8}) bm->Args({14, step, int64_t(kFrameBytes)});
    bm->Args({15, 4, int64_t(kFrameBytes)});
}
BENCHMARK(BM_TransitionStep)->Apply(StepArgs)->ArgNames({"kind", "step", "bytes"});

// The cross-fade kernel alone in each variant: 0 scalar (blend table), 1 SSE2, 2 AVX2.
void BM_CrossFadeKernel(benchmark::State& state) {
    const TransitionKernels* k = state.range(0) == 0   ? &ScalarTransitionKernels()
                                 : state.range(0) == 1 ? Sse2TransitionKernels()
                                                       : Avx2TransitionKernels();
    if (!k) {
        state.SkipWithError("not supported here");
        return;
    }
    std::vector<uint8_t> d(kFrameBytes, 17), s(kFrameBytes, 200);
    for (auto _ : state) {
        k->fade(d.data(), s.data(), kFrameBytes, 120);
        benchmark::DoNotOptimize(d.data());
    }
    state.SetLabel(k->name);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}
BENCHMARK(BM_CrossFadeKernel)->Arg(0)->Arg(1)->Arg(2);

void BM_Memcpy(benchmark::State& state) {
    const size_t n = size_t(state.range(0));
    std::vector<uint8_t> a(n, 1), b(n, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), n);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(BM_Memcpy)->Arg(int64_t(kFrameBytes / 8))->Arg(int64_t(kFrameBytes))->Arg(int64_t(kFrameBytes * 3 / 2));

}  // namespace

BENCHMARK_MAIN();
