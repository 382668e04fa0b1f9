// Repainting a five-layer scene at 1280 x 720 through the display list: a full-screen
// background, two character sprites (keyed and with a blended rim), a translucent
// message window and a small keyed icon. Reports the frame bytes repainted per second
// beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/picture_cache.h"
#include "compositor/cdraw.h"
#include "gamedata/picture_builder.h"

namespace {

constexpr int32_t kW = 1280;
constexpr int32_t kH = 720;

struct Spec {
    int32_t w, h;
    uint32_t flags;
    bool translucent;  // every pixel blended (alpha 160)
};

// 0 background, 1 keyed sprite, 2 sprite with a blended rim, 3 message window, 4 icon.
const Spec kPictures[] = {{kW, kH, 0, false}, {420, 640, 3, false}, {420, 640, 7, false}, {1200, 220, 7, true},
                          {64, 64, 3, false}};

class SceneSource : public PictureEntrySource {
public:
    std::vector<uint8_t> ReadPictureEntry(int32_t n) override {
        const Spec& s = kPictures[n];
        std::mt19937 rng(uint32_t(n) + 1);
        OwnPicture p(s.w, s.h, s.flags);
        for (auto& b : p.bgr) b = uint8_t(rng());
        const int64_t cx = s.w / 2, cy = s.h / 2, r2 = int64_t(s.w / 2 - 2) * (s.w / 2 - 2);
        for (int32_t y = 0; y < s.h; ++y)
            for (int32_t x = 0; x < s.w; ++x) {
                const size_t i = size_t(y) * size_t(s.w) + size_t(x);
                const int64_t dx = x - cx, dy = (y - cy) / 2, d2 = dx * dx + dy * dy;
                if (s.translucent) {
                    p.plane2[i] = 1;
                    p.alpha3[3 * i] = p.alpha3[3 * i + 1] = p.alpha3[3 * i + 2] = 160;
                } else if (d2 < r2 * 8 / 10) {
                    p.plane1[i] = 1;
                } else if (d2 < r2) {
                    if (s.flags & 4) {
                        p.plane2[i] = 1;
                        p.alpha3[3 * i] = p.alpha3[3 * i + 1] = p.alpha3[3 * i + 2] = uint8_t(rng());
                    } else {
                        p.plane1[i] = 1;
                    }
                }
            }
        const std::string bytes = BuildOwnPictureEntry(p);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
};

struct Scene {
    PictureCache cache;
    SceneSource source;
    CDraw draw;
    Scene() {
        cache.Reset(5);
        draw.InitDrawSurface(kW, kH, 5);
        const Point places[] = {{0, 0}, {100, 80}, {700, 60}, {40, 490}, {1180, 630}};
        for (int32_t n = 0; n < 5; ++n)
            draw.AddDisplayEntry(cache, source, n, places[n], n, -1, 1, -1, -1);
    }
};

void BM_RedrawAll(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.draw.RedrawAll();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 3);
}
BENCHMARK(BM_RedrawAll);

// An area: a 256 x 256 square over both sprites and the window, and the window itself.
void BM_RedrawArea(benchmark::State& state) {
    Scene scene;
    const Rect area = state.range(0) == 0 ? Rect{400, 400, 656, 656} : Rect{40, 490, 1240, 710};
    CPicture region;
    region.x = area.left;
    region.y = area.top;
    region.width = area.Width();
    region.height = area.Height();
    for (auto _ : state) {
        scene.draw.RedrawArea(region);
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) == 0 ? "256 x 256" : "message window");
    state.SetBytesProcessed(int64_t(state.iterations()) * area.Width() * area.Height() * 3);
}
BENCHMARK(BM_RedrawArea)->Arg(0)->Arg(1);

void BM_Memcpy(benchmark::State& state) {
    const size_t bytes = size_t(state.range(0));
    std::vector<uint8_t> src(bytes, 7), dst(bytes, 0);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_Memcpy)->Arg(kW * kH * 3)->Arg(256 * 256 * 3)->Arg(1200 * 220 * 3);

}  // namespace

BENCHMARK_MAIN();
