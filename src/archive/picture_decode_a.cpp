// The engine's own picture format ('a'): seven coded numbers, two bit planes, an
// optional alpha block and a sparse colour block.
#include <cstring>
#include <string>

#include "archive/picture.h"
#include "archive/script_exception.h"
#include "platform/cp932.h"

namespace {

[[noreturn]] void FailShort() {
    static const std::string kText = Sjis("画像データが途中で切れています");
    throw ScriptException(kText);
}

struct Codes {
    uint8_t base;
    uint8_t end;
    uint8_t zero;
};

// One coded number: a first digit d0, then bytes up to and including the terminator, in
// which each base byte counts one and any other byte sets the second digit d1 (the last
// one wins); value = d0 + 233 d1 + 233^2 count. The zero byte stands for digit 0.
int64_t ReadCodedNumber(const uint8_t* data, size_t length, size_t& pos, const Codes& codes) {
    if (pos >= length) FailShort();
    const uint8_t first = data[pos++];
    const int64_t d0 = first == codes.zero ? 0 : first;
    int64_t d1 = 0;
    int64_t count = 0;
    for (;;) {
        if (pos >= length) FailShort();
        const uint8_t b = data[pos++];
        if (b == codes.end) break;
        if (b == codes.base) {
            ++count;
        } else {
            d1 = b == codes.zero ? 0 : b;
        }
    }
    return d0 + 233 * d1 + 233 * 233 * count;
}

}  // namespace

void CPicture::DecodeOwnFormat(const uint8_t* data, size_t length) {
    Codes codes{code_base, code_end, code_zero};
    if (codes.base == 0 && codes.end == 0 && codes.zero == 0) {
        codes = {kCodeBase, kCodeEnd, kCodeZero};
    }
    size_t pos = 2;
    if (length < pos) FailShort();
    const int64_t color_block = ReadCodedNumber(data, length, pos, codes);
    const int64_t plane_size = ReadCodedNumber(data, length, pos, codes);
    const int64_t format = ReadCodedNumber(data, length, pos, codes);
    const int64_t alpha_block = ReadCodedNumber(data, length, pos, codes);
    const int64_t w = ReadCodedNumber(data, length, pos, codes);
    const int64_t h = ReadCodedNumber(data, length, pos, codes);
    ReadCodedNumber(data, length, pos, codes);  // not used

    const uint8_t format_flags = uint8_t(format & 0xFF);
    const bool masked = (format_flags & kFlagDrawMask) != 0;
    const bool with_alpha = (format_flags & kFlagAlpha) != 0;

    // The picture must pass the picture limit and every block must lie inside the
    // entry before anything is allocated.
    CheckSize(w, h, format_flags);
    const int64_t pixels = w * h;
    const int64_t planes_at = int64_t(pos);
    const int64_t alpha_at = planes_at + 2 * plane_size;
    const int64_t color_at = alpha_at + (with_alpha ? alpha_block : 0);
    if (color_at + color_block > int64_t(length)) FailShort();
    if (masked && plane_size * 8 < pixels) FailShort();
    if (!masked && color_block < pixels * 3) FailShort();

    Allocate(int32_t(w), int32_t(h), format_flags);
    flags = format_flags;
    if (pixels == 0) return;
    if (!masked) {
        std::memcpy(color.Data(), data + color_at, size_t(pixels * 3));
        return;
    }

    const uint8_t* plane1 = data + planes_at;
    const uint8_t* plane2 = plane1 + plane_size;
    const uint8_t* colors = data + color_at;
    const uint8_t* colors_end = colors + color_block;
    const uint8_t* alphas = data + alpha_at;
    const uint8_t* alphas_end = alphas + (with_alpha ? alpha_block : 0);
    uint8_t* draw = draw_mask.Data();
    uint8_t* blend = blend_mask.Data();
    uint8_t* out_color = color.Data();
    uint8_t* out_alpha = with_alpha ? alpha.Data() : nullptr;

    const int64_t whole_bytes = (pixels + 7) / 8;
    for (int64_t i = 0; i < whole_bytes; ++i) {
        const uint8_t bits1 = plane1[i];
        const uint8_t bits2 = plane2[i];
        if ((bits1 | bits2) == 0) continue;  // eight transparent pixels, already zero
        const int64_t first = i * 8;
        const int n = int(pixels - first < 8 ? pixels - first : 8);
        if (bits1 == 0xFF && bits2 == 0 && n == 8) {
            // Eight drawn pixels in a row: their colours are consecutive.
            if (colors_end - colors < 24) FailShort();
            std::memset(draw + first, 1, 8);
            std::memcpy(out_color + first * 3, colors, 24);
            colors += 24;
            continue;
        }
        for (int bit = 0; bit < n; ++bit) {
            const bool in1 = (bits1 >> bit) & 1;
            const bool in2 = (bits2 >> bit) & 1;
            const int64_t k = first + bit;
            const bool drawn = in1 && !in2;
            if (drawn) draw[k] = 1;
            if (in2) blend[k] = 1;
            // Keyed pictures carry colours for drawn pixels only; alpha pictures for
            // drawn and blended ones, and an alpha value for each blended one.
            if (drawn || (with_alpha && in2)) {
                if (colors_end - colors < 3) FailShort();
                std::memcpy(out_color + k * 3, colors, 3);
                colors += 3;
            }
            if (with_alpha && in2) {
                if (alphas_end - alphas < 3) FailShort();
                std::memcpy(out_alpha + k * 3, alphas, 3);
                alphas += 3;
            }
        }
    }
}
