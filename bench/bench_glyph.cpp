// Glyph drawing of the message window at a 24-pixel text size: the plain and smooth paths on
// a cache hit and a miss, the 4 x 4 coverage kernels alone, each beside a memcpy of the
// bytes of the character cells it writes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/fonts.h"
#include "platform/surface.h"
#include "windows/glyph_masks.h"
#include "windows/glyph_renderer.h"

namespace {

constexpr int32_t kW = 1280;
constexpr int32_t kH = 720;
constexpr int32_t kSize = 24;

// A face that draws a ring-shaped character (a box outline two pixels thick per 24 pixels of
// cell), so the masks have edges like real strokes.
class RingFace : public FontFace {
public:
    explicit RingFace(int32_t cell) : cell_(cell) {}
    int32_t CellHeight() const override { return cell_; }
    int32_t Ascent() const override { return cell_ - cell_ / 8; }
    void DrawChar(Surface& s, int32_t x, int32_t y, uint32_t code, uint32_t colour) override {
        const int32_t inset = 1 + int32_t(code % 3);
        const int32_t thick = std::max(1, cell_ / 12);
        for (int32_t yy = inset; yy < cell_ - inset; ++yy)
            for (int32_t xx = inset; xx < cell_ - inset; ++xx) {
                bool edge = yy < inset + thick || yy >= cell_ - inset - thick || xx < inset + thick ||
                            xx >= cell_ - inset - thick || (xx - yy) / thick == 0;
                if (!edge) continue;
                int32_t px = x + xx, py = y + yy;
                if (px < 0 || py < 0 || px >= s.Width() || py >= s.Height()) continue;
                uint8_t* p = s.ScreenRow(py) + px * 3;
                p[0] = uint8_t(colour >> 16);
                p[1] = uint8_t(colour >> 8);
                p[2] = uint8_t(colour);
            }
    }
    int32_t CharAdvance(uint32_t code) override { return code < 0x100 ? cell_ / 2 : cell_; }
    int32_t MeasureText(std::string_view t) override { return int32_t(t.size()) * cell_ / 2; }

private:
    int32_t cell_;
};

struct Setup {
    Setup() {
        for (int c = 0; c < 3; ++c) {
            fonts.plain[c] = std::make_unique<RingFace>(kSize);
            fonts.large[c] = std::make_unique<RingFace>(kSize * 4);
        }
        frame.Resize(kW, kH);
        frame.Fill(0x203040);
        renderer.SetSurfaceSize(kW, kH);
        style.stroke_count = 1;
        style.advance = kSize - 1;
        style.line_height = kSize;
        style.pitch = 1;
        style.outline = true;
        style.text_colour = 0x00FFFFFF;
        style.shadow_colour = 0;
        BuildColourTables(style.text_colour, style.shadow_colour, tables);
    }
    int64_t CellBytes() const { return int64_t(style.stroke_count + style.advance) * style.line_height * 3; }

    GlyphFontSet fonts;
    Surface frame;
    GlyphRenderer renderer;
    GlyphStyle style;
    ColourStepTables tables;
};

// Pen positions over a 40 x 20 page of the frame, as the typewriter walks it.
Point Pen(int64_t i) { return Point{int32_t(40 + (i % 40) * kSize), int32_t(40 + (i / 40 % 20) * kSize)}; }

// Codes cycling through `distinct` kanji; more than 500 means every draw misses the cache.
uint32_t Code(int64_t i, int64_t distinct) { return 0x889F + uint32_t(i % distinct); }

void BM_GlyphPlain(benchmark::State& state) {
    Setup s;
    const int64_t distinct = state.range(0);
    int64_t i = 0;
    for (auto _ : state) {
        uint32_t code = Code(i, distinct);
        s.renderer.RenderGlyphPlain(s.frame, Pen(i), uint8_t(code >> 8), uint8_t(code), s.fonts, s.style);
        ++i;
    }
    benchmark::DoNotOptimize(s.frame.Data());
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * s.CellBytes());
}
BENCHMARK(BM_GlyphPlain)->ArgName("distinct")->Arg(64)->Arg(600);

void BM_GlyphSmooth(benchmark::State& state) {
    Setup s;
    const int64_t distinct = state.range(0);
    if (state.range(1)) {  // a coloured text: the gradient path
        s.style.text_colour = 0x0080C0FF;
        BuildColourTables(s.style.text_colour, s.style.shadow_colour, s.tables);
    }
    int64_t i = 0;
    for (auto _ : state) {
        uint32_t code = Code(i, distinct);
        s.renderer.RenderGlyphSmooth(s.frame, Pen(i), uint8_t(code >> 8), uint8_t(code), s.fonts, s.style, s.tables);
        ++i;
    }
    benchmark::DoNotOptimize(s.frame.Data());
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * s.CellBytes());
}
BENCHMARK(BM_GlyphSmooth)->ArgNames({"distinct", "gradient"})->Args({64, 0})->Args({64, 1})->Args({600, 0});

// The 4 x 4 smoothing alone: the 96 x 96 glyph into a 24 x 24 coverage mask, then the blend
// of a mask with mostly partial coverage (white, and with the gradient of a coloured text).
void BM_BuildCoverageMask(benchmark::State& state) {
    Setup s;
    Surface& glyph = s.renderer.GlyphSurface();
    FillGlyphCell(glyph, 4 * kSize, 4 * kSize, 0x00FFFFFF);
    s.fonts.large[0]->DrawChar(glyph, 0, 0, 0x889F, 0);
    GlyphMask mask;
    mask.width = kSize;
    mask.height = kSize;
    mask.mask.assign(size_t(kSize) * kSize, 0);
    for (auto _ : state) {
        BuildCoverageMask(glyph, 0, mask);
        benchmark::DoNotOptimize(mask.mask.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(4 * kSize) * (4 * kSize) * 3);
}
BENCHMARK(BM_BuildCoverageMask);

void BM_BlendCoverageMask(benchmark::State& state) {
    Setup s;
    // The range picks the colour: 0 white (no gradient), 1 a colour with the gradient worked
    // out per call, 2 prepared tables.
    const uint32_t colour = state.range(0) ? 0x0080C0FF : 0x00FFFFFF;
    BuildColourTables(colour, 0, s.tables);
    GradientTables prepared;
    prepared.Prepare(colour, kSize);
    GlyphMask mask;
    mask.width = kSize;
    mask.height = kSize;
    for (int32_t i = 0; i < kSize * kSize; ++i) mask.mask.push_back(uint8_t((i * 7) % 17));
    int64_t i = 0;
    for (auto _ : state) {
        Point p = Pen(i++);
        BlendCoverageMask(s.frame, p.x, p.y, mask, colour, 16, s.tables, StepTables::Text, true,
                          state.range(0) == 2 ? &prepared : nullptr);
    }
    benchmark::DoNotOptimize(s.frame.Data());
    state.SetBytesProcessed(state.iterations() * int64_t(kSize) * kSize * 3);
}
BENCHMARK(BM_BlendCoverageMask)->ArgName("gradient")->Arg(0)->Arg(1)->Arg(2);

// The physical limit: copying one character cell's rows into the frame.
void BM_MemcpyCell(benchmark::State& state) {
    Setup s;
    std::vector<uint8_t> cell(size_t(s.CellBytes()), 0x7F);
    const size_t row_bytes = size_t(s.style.stroke_count + s.style.advance) * 3;
    int64_t i = 0;
    for (auto _ : state) {
        Point p = Pen(i++);
        for (int32_t r = 0; r < s.style.line_height; ++r)
            std::memcpy(s.frame.ScreenRow(p.y + r) + size_t(p.x) * 3, cell.data() + size_t(r) * row_bytes, row_bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * s.CellBytes());
}
BENCHMARK(BM_MemcpyCell);

}  // namespace

BENCHMARK_MAIN();
