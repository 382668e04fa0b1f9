// Text records through the message window: the input's first four bytes choose the drawing
// options, the key, the text area and the stroke count; the rest is a record's masked text.
// Value markers are expanded, then the typewriter types it (clicking through every page
// wait), the instant layout lays it out again, and the stored message is redrawn, into a
// frame smaller than the text area may reach.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "archive/script_text.h"
#include "archive/system_settings.h"
#include "platform/fonts.h"
#include "platform/surface.h"
#include "windows/text_record.h"
#include "windows/text_win.h"

namespace {

// A face whose characters are filled boxes, drawn clipped like a real one.
class BoxFace : public FontFace {
public:
    explicit BoxFace(int32_t cell) : cell_(cell < 1 ? 1 : cell) {}
    int32_t CellHeight() const override { return cell_; }
    int32_t Ascent() const override { return cell_ - cell_ / 8; }
    void DrawChar(Surface& s, int32_t x, int32_t y, uint32_t code, uint32_t colour) override {
        if (code == 0) return;
        const int64_t w = code < 0x100 ? cell_ / 2 : cell_;
        for (int64_t row = std::max<int64_t>(y, 0); row < std::min<int64_t>(int64_t(y) + cell_, s.Height()); ++row)
            for (int64_t col = std::max<int64_t>(x, 0); col < std::min<int64_t>(int64_t(x) + w, s.Width()); ++col)
                if ((row + col + code) % 3 != 0) {
                    uint8_t* p = s.ScreenRow(int32_t(row)) + col * 3;
                    p[0] = uint8_t(colour >> 16), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour);
                }
    }
    int32_t CharAdvance(uint32_t code) override { return code < 0x100 ? cell_ / 2 : cell_; }
    int32_t MeasureText(std::string_view t) override { return int32_t(t.size()) * cell_ / 2; }

private:
    int32_t cell_;
};

class BoxFonts : public Fonts {
public:
    std::vector<std::string> JapaneseFaces() override { return {"box"}; }
    std::unique_ptr<FontFace> CreateFace(const std::string&, int32_t height) override {
        return std::make_unique<BoxFace>(height > 0 ? std::min(height, 512) : 16);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint8_t options = data[0];
    const uint8_t key = data[1];
    const uint8_t area = data[2];
    const uint8_t strokes = data[3];
    data += 4, size -= 4;

    static BoxFonts fonts;
    SystemSettings s;
    s.W = 200, s.H = 150;
    s.T = -1;
    s.F = 12 + (strokes >> 4);
    s.N = strokes & 3, s.X = 1, s.Y = 3;
    s.AL = 4 + (area & 15), s.AT = 90 + (area >> 4), s.AR = 120 + area, s.AB = 200;
    s.M = 1 + (options >> 6);
    s.NM = 2;
    s.TC = (options >> 5) & 1, s.TX = 500, s.TY = -20;
    const std::string ah = "AH:" + std::string("\x81\x41\x81\x42", 4);
    const std::string al = "AL:" + std::string("\x81\x76", 2);
    const std::string wc = "WC:" + std::string("\x81\x42", 2);

    Surface frame(s.W, s.H);
    CTextWin win;
    TextWinSetup setup;
    setup.settings = &s;
    setup.line_break_records[0] = ah;
    setup.line_break_records[1] = al;
    setup.line_break_records[2] = wc;
    setup.fonts = &fonts;
    win.Initialize(frame, setup);
    win.shown = 1;
    win.smooth = options & 1;
    win.shadow = (options >> 1) & 1;
    win.outline = (options >> 2) & 1;
    win.darken = (options >> 3) & 1;
    win.skip = (options >> 4) & 1;
    win.current_ms_per_char = win.configured_ms_per_char = 0;

    ScriptRecordBuffer line;
    line.data[0] = 'S';
    const size_t n = std::min(size, size_t(ScriptRecordBuffer::kDataSize - 2));
    std::memcpy(line.data + 1, data, n);
    line.data_length = int32_t(n + 1);
    line.text_key = key;
    const int32_t registers[10] = {0, 7, 123, -45, 2147483647, -2147483647 - 1, 99, 1000, 5, 10};
    ExpandValueMarkers(line, registers, 10);

    for (int pass = 0; pass < 2000; ++pass) {
        if (win.page.wait_for_click) {
            win.page.wait_for_click = 0;
            win.ResetPage();
            win.FinishMessage();
        }
        if (win.StepTypewriter(frame, line, 16) == 0) break;
    }
    win.DrawWholeMessage(frame);
    win.page.record_position = 0;
    for (int pass = 0; pass < 2000 && win.LayoutRecordInstant(line, 16) != 0; ++pass) {
    }
    win.DrawWholeMessage(frame);
    return 0;
}
