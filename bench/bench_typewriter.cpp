// The message window's layout and drawing per character: a page of 60 characters typed at
// once from a text record, and the same page redrawn from the stored message, on the plain
// and the smooth glyph paths, into a 1280 x 720 frame. After the first page every glyph
// comes from the caches, so this measures the layout, the cache look-up and the mask
// writes. The memcpy of one character cell's bytes per character is the floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "archive/script_text.h"
#include "archive/system_settings.h"
#include "platform/cp932.h"
#include "platform/fonts.h"
#include "platform/surface.h"
#include "windows/text_record.h"
#include "windows/text_win.h"

namespace {

class BoxFace : public FontFace {
public:
    explicit BoxFace(int32_t cell) : cell_(cell) {}
    int32_t CellHeight() const override { return cell_; }
    int32_t Ascent() const override { return cell_ - cell_ / 8; }
    void DrawChar(Surface& s, int32_t x, int32_t y, uint32_t code, uint32_t colour) override {
        for (int32_t row = std::max(y + 1, 0); row < std::min(y + cell_ - 1, s.Height()); ++row)
            for (int32_t col = std::max(x + 1, 0); col < std::min(x + cell_ - 1, s.Width()); ++col)
                if ((row * 7 + col * 3 + int32_t(code)) % 5 != 0) {
                    uint8_t* p = s.ScreenRow(row) + col * 3;
                    p[0] = uint8_t(colour >> 16), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour);
                }
    }
    int32_t CharAdvance(uint32_t) override { return cell_; }
    int32_t MeasureText(std::string_view t) override { return int32_t(t.size() / 2) * cell_; }

private:
    int32_t cell_;
};

class BoxFonts : public Fonts {
public:
    std::vector<std::string> JapaneseFaces() override { return {"box"}; }
    std::unique_ptr<FontFace> CreateFace(const std::string&, int32_t height) override {
        return std::make_unique<BoxFace>(height);
    }
};

struct Page {
    Surface frame{1280, 720};
    BoxFonts fonts;
    SystemSettings s;
    CTextWin win;
    ScriptRecordBuffer line;

    explicit Page(bool smooth) {
        s.W = 1280, s.H = 720, s.T = -1, s.F = 28, s.N = 1, s.X = 1, s.Y = 8;
        s.AL = 40, s.AT = 540, s.AR = 1240, s.AB = 720, s.M = 4;
        TextWinSetup setup;
        setup.settings = &s;
        setup.fonts = &fonts;
        win.Initialize(frame, setup);
        win.shown = 1;
        win.smooth = smooth ? 1 : 0;
        std::string text;
        const std::string kana = Sjis("あいうえおかきくけこさしすせそたちつてと");
        for (int k = 0; k < 3; ++k) text += kana;
        line = TextRecordLine(text);
    }
    void TypeOut() {
        win.ResetPage();
        win.FinishMessage();
        win.page.message_started = 0;
        win.page.record_position = 0;
        while (win.StepTypewriter(frame, line, 0) != 0) {
        }
    }
};

void BM_TypeRecord(benchmark::State& state) {
    Page page(state.range(0) != 0);
    page.TypeOut();
    for (auto _ : state) {
        page.TypeOut();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_TypeRecord)->ArgName("smooth")->Arg(0)->Arg(1);

void BM_RedrawMessage(benchmark::State& state) {
    Page page(state.range(0) != 0);
    page.TypeOut();
    for (auto _ : state) {
        page.win.DrawWholeMessage(page.frame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_RedrawMessage)->ArgName("smooth")->Arg(0)->Arg(1);

// The floor: one 29 x 28 cell's bytes copied per character.
void BM_CellMemcpy(benchmark::State& state) {
    std::vector<uint8_t> src(1280 * 720 * 3, 1), dst(src.size());
    for (auto _ : state) {
        for (int k = 0; k < 60; ++k)
            for (int row = 0; row < 28; ++row)
                std::memcpy(dst.data() + size_t(row) * 3840 + size_t(k) * 87, src.data() + size_t(row) * 3840, 29 * 3);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_CellMemcpy);

}  // namespace

BENCHMARK_MAIN();
