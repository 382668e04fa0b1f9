// One animation-timeline frame at 1280 x 720: the screen cleared to the background and
// eight 400 x 600 slot pictures with masks and alpha drawn over it (one plainly, the
// others at constant alpha in the four blend modes), beside a memcpy of the frame. The
// frame redraws the whole screen every 10 ms of play, so its time against a 16 ms frame
// is what counts; the rates are given in frame bytes per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/picture_cache.h"
#include "compositor/cdraw.h"
#include "gamedata/animation_builder.h"
#include "gamedata/picture_builder.h"

namespace {

constexpr int32_t kW = 1280, kH = 720;
constexpr int64_t kFrameBytes = int64_t(kW) * kH * 3;
constexpr int32_t kSlots = 8;

// Picture entries from memory.
class MemoryPictures : public PictureEntrySource {
public:
    std::vector<std::string> entries;
    std::vector<uint8_t> ReadPictureEntry(int32_t n) override {
        const std::string& e = entries[size_t(n)];
        return std::vector<uint8_t>(e.begin(), e.end());
    }
};

struct Bench {
    CDraw draw;
    PictureCache cache;
    MemoryPictures pictures;
    std::string timeline;

    Bench() {
        draw.InitDrawSurface(kW, kH, 3);
        std::mt19937 rng(7);
        for (int32_t k = 0; k < kSlots; ++k) {
            RgbaImage image(400, 600);
            for (int32_t y = 0; y < 600; ++y)
                for (int32_t x = 0; x < 400; ++x)
                    image.Set(x, y, uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), x < 20 ? 0 : (x < 60 ? 128 : 255));
            pictures.entries.push_back(BuildPngPictureEntry(EncodePng(image)));
        }
        cache.Reset(kSlots);
        draw.SetSlotPictureServices(&cache, &pictures);
        draw.BuildAnimationSlots(kSlots, 0, [](char category, int32_t n, std::vector<uint8_t>& out) {
            if (category != 'f') return false;
            SlotDefinitionSpec slot;
            slot.pictures = {n};
            slot.poses = {{0, 0, 1, 0}};
            const std::string bytes = BuildSlotDefinition(slot);
            out.assign(bytes.begin(), bytes.end());
            return true;
        });
        TimelineSpec spec;
        spec.total_time = 100000;
        for (int32_t r = 0; r < 10000; ++r) {
            TimelineRowSpec row{r, {}};
            for (int32_t k = 0; k < kSlots; ++k)
                row.entries.push_back({k, 1, k == 0 ? 255 : 200, 100 * k + (r % 50), 60, k % 4, 0});
            spec.rows.push_back(row);
        }
        timeline = BuildTimeline(spec);
        Restart();
    }
    void Restart() {
        draw.Timeline().Parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(timeline.data()), timeline.size()));
        draw.PlayTimelineRow(10);  // pictures resident from here on
    }
};

void BM_TimelineFrame(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        if (b.draw.Timeline().Finished()) {
            state.PauseTiming();
            b.Restart();
            state.ResumeTiming();
        }
        b.draw.PlayTimelineRow(10);
        benchmark::DoNotOptimize(b.draw.FrameBuffer().Data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFrameBytes);
}
BENCHMARK(BM_TimelineFrame)->Unit(benchmark::kMillisecond);

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint8_t> a(size_t(kFrameBytes), 1);
    std::vector<uint8_t> b(size_t(kFrameBytes), 0);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFrameBytes);
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
