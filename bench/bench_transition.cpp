// One step of each screen-transition kind at 1280 x 720, beside a memcpy of the bytes it
// moves. A cross-fade step streams three frames (reads the frame and the new screen,
// writes the frame): compare it with Memcpy/4147200 (1.5 frames copied = three frame
// streams). Cell and dither steps copy an eighth of the frame; a mosaic step reads one
// frame and writes one (Memcpy/2764800).
//
// The rule, wave and geometric kinds (BM_RuleStep, BM_WaveStep, BM_GeometricStep) each
// produce one frame from the captures; their bytes per second count that frame. Compare
// with Memcpy/2764800 (the copy of the new screen into the frame), and the rule and wave
// blends, which read the frame and a capture and write the frame (three frame streams,
// the rule steps a third of a frame of rule bytes more), also with Memcpy/4147200 as the
// cross-fade is.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/mersenne_twister.h"
#include "compositor/rule_wave_kernels.h"
#include "compositor/screen_transition.h"
#include "compositor/transition_geometry.h"
#include "compositor/transition_rule_wave.h"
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

const RuleWaveKernels* RuleWaveVariant(int64_t v) {
    return v == 0 ? &ScalarRuleWaveKernels() : v == 1 ? Sse2RuleWaveKernels() : Avx2RuleWaveKernels();
}

// The frame, the two captures and a noise rule image at 1280 x 720.
struct Screens {
    std::vector<uint8_t> frame, old_screen, new_screen, rule;
    Screens() : frame(kFrameBytes), old_screen(kFrameBytes), new_screen(kFrameBytes), rule(size_t(kW) * kH) {
        std::mt19937 rng(5);
        for (auto* v : {&frame, &old_screen, &new_screen, &rule})
            for (uint8_t& b : *v) b = uint8_t(rng());
    }
    TransitionScreens View() { return {frame.data(), old_screen.data(), new_screen.data(), kW, kH}; }
};

// args: 0 soft / 1 hard, variant (0 scalar, 1 SSE2, 2 AVX2), step, rule (0 noise: every
// block mixed, the worst case; 1 a smooth ramp from the centre, as game rule images are)
void BM_RuleStep(benchmark::State& state) {
    const RuleWaveKernels* k = RuleWaveVariant(state.range(1));
    if (!k) {
        state.SkipWithError("not supported here");
        return;
    }
    Screens s;
    if (state.range(3) == 1)
        for (int32_t r = 0; r < kH; ++r)
            for (int32_t x = 0; x < kW; ++x) {
                const double dx = x - kW / 2.0, dy = r - kH / 2.0;
                s.rule[size_t(r) * kW + size_t(x)] = uint8_t(std::min(255.0, std::sqrt(dx * dx + dy * dy) / 734.0 * 255.0));
            }
    TransitionArea a;
    a.dst = s.frame.data();
    a.src = s.new_screen.data();
    a.dst_stride = a.src_stride = kW * 3;
    a.columns = kW;
    a.rows = kH;
    for (auto _ : state) {
        transition_kinds::RuleStep(a, s.rule.data(), kW, int32_t(state.range(2)), state.range(0) == 0, *k);
        benchmark::DoNotOptimize(s.frame.data());
    }
    state.SetLabel(std::string(state.range(0) == 0 ? "soft " : "hard ") + k->name +
                   (state.range(3) == 1 ? " ramp" : " noise"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}
BENCHMARK(BM_RuleStep)
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {128}, {0, 1}})
    ->ArgNames({"hard", "variant", "step", "rule"});

// args: kind, step, variant (the row blend of 16 and 20)
void BM_WaveStep(benchmark::State& state) {
    const RuleWaveKernels* k = RuleWaveVariant(state.range(2));
    if (!k) {
        state.SkipWithError("not supported here");
        return;
    }
    Screens s;
    std::vector<int32_t> offsets(kW);
    const int32_t kind = int32_t(state.range(0)), step = int32_t(state.range(1));
    for (auto _ : state) {
        switch (kind) {
            case 16: transition_kinds::RowWaveStep(s.View(), step, offsets.data(), *k); break;
            case 18: transition_kinds::ColumnWaveStep(s.View(), step, offsets.data()); break;
            case 19: transition_kinds::TanWaveStep(s.View(), step, offsets.data()); break;
            default: transition_kinds::WaveFadeStep(s.View(), step, offsets.data(), *k); break;
        }
        benchmark::DoNotOptimize(s.frame.data());
    }
    state.SetLabel(k->name);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}
BENCHMARK(BM_WaveStep)
    ->Args({16, 120, 0})->Args({16, 120, 1})->Args({16, 120, 2})
    ->Args({18, 90, 0})->Args({19, 90, 0})
    ->Args({20, 90, 0})->Args({20, 90, 1})->Args({20, 90, 2})
    ->ArgNames({"kind", "step", "variant"});

// args: kind, step (s for 17, 22, 23, 24; degrees for 21; 2000 the scripted zoom at g = 0.75)
void BM_GeometricStep(benchmark::State& state) {
    Screens s;
    TransitionTables tables;
    TransitionFill fill;
    const int32_t kind = int32_t(state.range(0)), step = int32_t(state.range(1));
    for (auto _ : state) {
        switch (kind) {
            case 17: transition_kinds::ShrinkGrowStep(s.View(), step, fill, tables, ActiveRuleWaveKernels()); break;
            case 21: transition_kinds::RotateStep(s.View(), step, tables); break;
            case 22: transition_kinds::SqueezeStep(s.View(), step, false, fill, tables, ActiveRuleWaveKernels()); break;
            case 23: transition_kinds::SqueezeStep(s.View(), step, true, fill, tables, ActiveRuleWaveKernels()); break;
            case 24: transition_kinds::CentreZoomStep(s.View(), step, fill, tables, ActiveRuleWaveKernels()); break;
            default: transition_kinds::ScriptedZoomStep(s.View(), s.old_screen.data(), 0.75, 640, 360, tables); break;
        }
        benchmark::DoNotOptimize(s.frame.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}
BENCHMARK(BM_GeometricStep)
    ->Args({17, 10})->Args({21, 45})->Args({22, 10})->Args({23, 10})->Args({24, 10})->Args({2000, 0})
    ->ArgNames({"kind", "step"});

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
