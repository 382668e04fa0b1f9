/*
 * Draws and measures characters as solid boxes sized by arithmetic. BoxFace keeps a face index and
 * a cell height and takes its metrics from the static functions of HeadlessFonts, so a test
 * calling those gets the numbers the drawing uses. CreateFace turns a name and height into that
 * pair and logs the request.
 */
#include "platform/headless/headless_fonts.h"

#include <algorithm>

#include "platform/cp932.h"
#include "platform/surface.h"

namespace {

bool IsLeadByte(uint32_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Checks the form of the code, not whether a character is assigned to it.
bool IsCharacter(uint32_t code) {
    if (code < 0x100) return !IsLeadByte(code);
    if (code > 0xFFFF) return false;
    uint32_t trail = code & 0xFF;
    return IsLeadByte(code >> 8) && trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
}

class BoxFace : public FontFace {
public:
    BoxFace(int32_t face_index, int32_t cell) : face_index_(face_index), cell_(cell) {}

    int32_t CellHeight() const override { return cell_; }
    int32_t Ascent() const override { return HeadlessFonts::AscentFor(cell_); }

    void DrawChar(Surface& surface, int32_t x, int32_t y, uint32_t code, uint32_t colour) override {
        Rect box = HeadlessFonts::GlyphBox(face_index_, cell_, code);
        if (box.IsEmpty()) return;
        // Summed in 64 bits so that a position near the int32_t limits cannot overflow before
        // clipping.
        int64_t x0 = std::max<int64_t>(int64_t(x) + box.left, 0);
        int64_t x1 = std::min<int64_t>(int64_t(x) + box.right, surface.Width());
        int64_t y0 = std::max<int64_t>(int64_t(y) + box.top, 0);
        int64_t y1 = std::min<int64_t>(int64_t(y) + box.bottom, surface.Height());
        for (int64_t row = y0; row < y1; ++row) {
            uint8_t* p = surface.ScreenRow(int32_t(row)) + x0 * 3;
            for (int64_t col = x0; col < x1; ++col, p += 3) {
                // Bytes are stored blue, green, red: colour 0x00112233 writes 11, 22, 33.
                p[0] = uint8_t(colour >> 16);
                p[1] = uint8_t(colour >> 8);
                p[2] = uint8_t(colour);
            }
        }
    }

    int32_t CharAdvance(uint32_t code) override { return HeadlessFonts::AdvanceFor(cell_, code); }

    int32_t MeasureText(std::string_view sjis) override {
        int32_t width = 0;
        for (size_t i = 0; i < sjis.size();) {
            uint32_t b0 = uint8_t(sjis[i]);
            if (IsLeadByte(b0)) {
                if (i + 1 >= sjis.size()) break;
                width += CharAdvance(b0 << 8 | uint8_t(sjis[i + 1]));
                i += 2;
            } else {
                width += CharAdvance(b0);
                ++i;
            }
        }
        return width;
    }

private:
    int32_t face_index_;
    int32_t cell_;
};

}  // namespace

HeadlessFonts::HeadlessFonts() : faces_{Sjis("テスト ゴシック"), Sjis("テスト 明朝")} {}

int32_t HeadlessFonts::CellFor(int32_t height) {
    int64_t h = height == 0 ? 16 : height;
    // The clamp bounds the result: the most negative height gives 2048 + 256 = 2304.
    h = std::clamp<int64_t>(h, -2048, 2048);
    if (h > 0) return int32_t(h);
    return int32_t(-h + -h / 8);  // the em plus one eighth of internal leading
}

int32_t HeadlessFonts::AdvanceFor(int32_t cell, uint32_t code) {
    if (!IsCharacter(code)) return 0;
    return code < 0x100 ? cell / 2 : cell;
}

Rect HeadlessFonts::GlyphBox(int32_t face_index, int32_t cell, uint32_t code) {
    if (!IsCharacter(code) || code == 0 || code == 0x20 || code == 0x8140) return Rect{};
    int32_t advance = AdvanceFor(cell, code);
    // Code 0x41 (65) in a cell of 16 has advance 8, so width is 8 - 2 - 2 = 4 and height 16 - 2 -
    // 0 = 14, or 13 for face 1. The minimum of 1 keeps tiny cells from giving an empty box.
    int32_t width = std::max(1, advance - 2 - int32_t(code % 3));
    int32_t height = std::max(1, cell - 2 - int32_t((code / 3) % 3) - (face_index & 1));
    return Rect::FromSize(1, 1, width, height);
}

std::unique_ptr<FontFace> HeadlessFonts::CreateFace(const std::string& face_name, int32_t height) {
    if (faces_.empty()) return nullptr;
    auto it = std::find(faces_.begin(), faces_.end(), face_name);
    int32_t index = it == faces_.end() ? 0 : int32_t(it - faces_.begin());
    // Logs the height as requested, so -16 is recorded although the cell becomes 18.
    created_.push_back(Created{index, height});
    return std::make_unique<BoxFace>(index, CellFor(height));
}
