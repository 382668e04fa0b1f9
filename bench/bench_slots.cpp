// One pass of the slot animation on a 1280 x 720 scene: a full-screen background and
// eight slots whose frame programs show a new 200 x 300 keyed frame on every pass (with
// and without a base picture under the frames). Every pass removes each slot's frame,
// adds the next and repaints both areas through the display list. Reports the repainted
// frame bytes per second beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/picture_cache.h"
#include "compositor/cdraw.h"
#include "compositor/dirty_rect_queue.h"
#include "compositor/slot_services.h"
#include "gamedata/animation_builder.h"
#include "gamedata/picture_builder.h"

namespace {

constexpr int32_t kW = 1280;
constexpr int32_t kH = 720;
constexpr int32_t kSlots = 8;
constexpr int32_t kFrameW = 200;
constexpr int32_t kFrameH = 300;

// Picture 0 the background; 1 to 4 keyed frames (an ellipse of colour).
class SceneSource : public PictureEntrySource {
public:
    std::vector<uint8_t> ReadPictureEntry(int32_t n) override {
        std::mt19937 rng(uint32_t(n) + 7);
        const bool background = n == 0;
        OwnPicture p(background ? kW : kFrameW, background ? kH : kFrameH, background ? 0 : 3);
        for (auto& b : p.bgr) b = uint8_t(rng());
        if (!background) {
            for (int32_t y = 0; y < p.height; ++y)
                for (int32_t x = 0; x < p.width; ++x) {
                    const int64_t dx = x - p.width / 2, dy = (y - p.height / 2) * 2 / 3;
                    p.plane1[size_t(y) * size_t(p.width) + size_t(x)] = dx * dx + dy * dy < 95 * 95 ? 1 : 0;
                }
        }
        const std::string bytes = BuildOwnPictureEntry(p);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
};

struct Scene {
    explicit Scene(bool with_base) {
        cache.Reset(8);
        draw.InitDrawSurface(kW, kH, 3);
        draw.SetSlotPictureServices(&cache, &source);
        FrameProgramSpec program;
        if (with_base) program.base_picture = 4;
        // A new frame on every 16 ms pass.
        program.rows = {{ShowRecord(1, 16), ShowRecord(2, 16), ShowRecord(3, 16)}};
        const std::string prog = BuildFrameProgram(program);
        std::vector<std::string> defs;
        for (int32_t i = 0; i < kSlots; ++i)
            defs.push_back(BuildSlotDefinition({{}, {0}, {{20 + i * 150, 60 + (i % 2) * 300, 1, 0}}}));
        draw.BuildAnimationSlots(kSlots, 1, [&](char c, int32_t n, std::vector<uint8_t>& out) {
            const std::string& s = c == 'p' ? prog : defs[size_t(n)];
            out.assign(s.begin(), s.end());
            return true;
        });
        draw.AddDisplayEntry(cache, source, 0, Point{0, 0}, 0, -1, 1, DisplayEntry::kCommitted, -1);
        for (int32_t i = 0; i < kSlots; ++i) {
            AnimationSlot& s = *draw.Slot(i);
            const int32_t picture = s.SelectFrame(1);
            s.SelectPose(0);
            s.ExpandFrames(draw.Random());
            const SlotPosition at = s.PosePosition(0);
            draw.AddDisplayEntry(cache, source, picture == -1 ? 1 : picture, Point{at.x, at.y}, 1, i, 1,
                                 DisplayEntry::kCommitted, -1);
        }
        draw.RedrawAll();
        services.dirty = &dirty;
        for (int i = 0; i < 4; ++i) draw.TickAnimations(services, 16);  // pictures resident
    }
    PictureCache cache;
    SceneSource source;
    CDraw draw;
    DirtyRectQueue dirty;
    SlotDrawServices services;
};

// Each slot repaints its old and its new frame area.
constexpr int64_t kBytesPerPass = int64_t(kSlots) * 2 * kFrameW * kFrameH * 3;

void BM_SlotPass(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.draw.TickAnimations(scene.services, 16));
        scene.dirty.Clear();
    }
    state.SetBytesProcessed(state.iterations() * kBytesPerPass);
}
BENCHMARK(BM_SlotPass)->Arg(0)->Arg(1)->ArgName("base");

void BM_SlotPassMemcpy(benchmark::State& state) {
    std::vector<uint8_t> a(static_cast<size_t>(kBytesPerPass)), b(static_cast<size_t>(kBytesPerPass), 1);
    for (auto _ : state) {
        std::memcpy(a.data(), b.data(), a.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytesPerPass);
}
BENCHMARK(BM_SlotPassMemcpy);

}  // namespace

BENCHMARK_MAIN();
