// The window image's row conversions: every vector form gives the scalar reference's
// pixels, for every row length up to past the vector loops' widths, at every start
// offset, straight and through column maps (enlarging, 1:1, shrinking, with black).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/qt/xrgb_rows.h"

namespace {

std::vector<const XrgbKernels*> VectorForms() {
    std::vector<const XrgbKernels*> forms;
    for (const XrgbKernels* k : {Ssse3XrgbKernels(), Avx2XrgbKernels()})
        if (k) forms.push_back(k);
    return forms;
}

}  // namespace

TEST(XrgbRows, VectorRowsMatchTheReference) {
    ASSERT_EQ(ScalarXrgbKernels().row != nullptr, true);
    std::mt19937 rng(5);
    std::vector<uint8_t> bgr(3 * 200 + 3);
    for (uint8_t& b : bgr) b = uint8_t(rng());
    // One known pixel: B G R bytes 0x10 0x20 0x30.
    bgr[0] = 0x10, bgr[1] = 0x20, bgr[2] = 0x30;
    uint32_t one = 0;
    ScalarXrgbKernels().row(bgr.data(), &one, 1);
    EXPECT_EQ(one, 0xFF302010u);
    for (const XrgbKernels* k : VectorForms()) {
        for (size_t start = 0; start < 3; ++start) {
            for (size_t n = 0; n <= 200; ++n) {
                // The row is the last bytes of its buffer: nothing may be read past it.
                std::vector<uint8_t> row(bgr.begin() + ptrdiff_t(start), bgr.begin() + ptrdiff_t(start + 3 * n));
                std::vector<uint32_t> want(n + 1, 0x12345678u), got(n + 1, 0x12345678u);
                ScalarXrgbKernels().row(row.data(), want.data(), n);
                k->row(row.data(), got.data(), n);
                ASSERT_EQ(got, want) << k->name << " start " << start << " length " << n;
            }
        }
    }
}

TEST(XrgbRows, VectorStretchesMatchTheReference) {
    std::mt19937 rng(9);
    std::vector<uint32_t> source(300);
    for (uint32_t& p : source) p = rng() | 0xFF000000u;
    struct Map {
        const char* what;
        size_t from, to;  // source and destination widths
        bool black_ends;
    };
    const Map maps[] = {{"3:4 enlargement", 240, 320, false}, {"1:1", 300, 300, false},
                        {"1:2 enlargement", 150, 300, false}, {"2:1 shrink", 300, 150, false},
                        {"odd sizes", 97, 131, false},        {"with black at both ends", 200, 261, true}};
    for (const Map& m : maps) {
        std::vector<int32_t> columns(m.to);
        for (size_t x = 0; x < m.to; ++x) columns[x] = int32_t(x * m.from / m.to);
        if (m.black_ends) columns.front() = columns.back() = columns[m.to / 2] = -1;
        const bool spread = IsSpreadColumnMap(columns.data(), columns.size());
        EXPECT_EQ(spread, m.from <= m.to && !m.black_ends) << m.what;
        std::vector<uint32_t> want(m.to);
        ScalarXrgbKernels().stretch(source.data(), m.from, columns.data(), want.data(), m.to, spread);
        for (size_t x = 0; x < m.to; ++x)
            ASSERT_EQ(want[x], columns[x] < 0 ? 0xFF000000u : source[size_t(columns[x])]) << m.what;
        for (const XrgbKernels* k : VectorForms()) {
            std::vector<uint32_t> got(m.to);
            k->stretch(source.data(), m.from, columns.data(), got.data(), m.to, spread);
            EXPECT_EQ(got, want) << k->name << ": " << m.what;
        }
    }
}
