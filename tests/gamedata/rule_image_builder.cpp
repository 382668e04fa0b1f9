/*
 * Computes rule bytes from pattern functions and packs a byte array into the colour plane of a
 * picture entry.
 */
#include "gamedata/rule_image_builder.h"

#include <algorithm>
#include <cmath>

#include "gamedata/picture_builder.h"

std::vector<uint8_t> RuleBytes(int32_t w, int32_t h, const RuleFunction& rule) {
    std::vector<uint8_t> bytes(size_t(std::max(w, 0)) * size_t(std::max(h, 0)));
    for (int32_t r = 0; r < h; ++r)
        for (int32_t x = 0; x < w; ++x) bytes[size_t(r) * size_t(w) + size_t(x)] = rule(x, r);
    return bytes;
}

std::string BuildRuleImageEntry(const std::vector<uint8_t>& bytes, int32_t picture_width) {
    const size_t row_bytes = size_t(std::max(picture_width, 1)) * 3;
    // Rounds up to whole rows: at width 2 a row holds 6 bytes, so 10 bytes need (10 + 5) / 6 = 2
    // rows.
    const int32_t rows = int32_t((bytes.size() + row_bytes - 1) / row_bytes);
    OwnPicture picture(std::max(picture_width, 1), std::max(rows, 1), 0);
    std::copy(bytes.begin(), bytes.end(), picture.bgr.begin());
    return BuildOwnPictureEntry(picture);
}

RuleFunction HorizontalRampRule(int32_t w) {
    // Column 0 gives 0 and column w - 1 gives 255; the test for width 1 avoids a division by zero.
    return [w](int32_t x, int32_t) { return uint8_t(w > 1 ? x * 255 / (w - 1) : 0); };
}

RuleFunction RadialRule(int32_t w, int32_t h) {
    return [w, h](int32_t x, int32_t r) {
        const double dx = x - w / 2.0, dy = r - h / 2.0;
        // Divides by the distance from centre to corner, so pixel (0, 0) reaches 1 and maps to
        // 255.
        const double d = std::sqrt(dx * dx + dy * dy) / std::sqrt(w * w / 4.0 + h * h / 4.0);
        return uint8_t(std::min(255.0, d * 255.0));
    };
}

RuleFunction NoiseRule(uint32_t seed) {
    return [seed](int32_t x, int32_t r) {
        uint32_t v = seed ^ (uint32_t(x) * 0x9E3779B1u) ^ (uint32_t(r) * 0x85EBCA77u);
        v ^= v >> 15;
        v *= 0x2C1B3C6Du;
        v ^= v >> 12;
        return uint8_t(v);
    };
}
