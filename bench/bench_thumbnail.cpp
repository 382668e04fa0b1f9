// The save thumbnail of a 1280 x 720 frame beside a memcpy of the frame. The thumbnail
// reads every frame byte once for the block sums and the block's first column sixteen
// more times for the vertical runs; the rate is given in frame bytes per second so the
// two lines compare directly.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "compositor/cdraw.h"

namespace {

constexpr int32_t kW = 1280, kH = 720;
constexpr int64_t kFrameBytes = int64_t(kW) * kH * 3;

void BM_SaveThumbnail(benchmark::State& state) {
    CDraw draw;
    draw.InitDrawSurface(kW, kH, 1);
    std::mt19937 rng(7);
    Surface& f = draw.FrameBuffer();
    for (size_t i = 0; i < f.ByteSize(); ++i) f.Data()[i] = uint8_t(rng());
    for (auto _ : state) {
        draw.MakeSaveThumbnail();
        benchmark::DoNotOptimize(draw.Thumbnail().Data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFrameBytes);
}
BENCHMARK(BM_SaveThumbnail);

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint8_t> a(size_t(kFrameBytes), 1);
    std::vector<uint8_t> b(size_t(kFrameBytes), 0);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFrameBytes * 2);
}
BENCHMARK(BM_MemcpyFrame);

}  // namespace

BENCHMARK_MAIN();
