// The blend step and the value functions of the blits.
#include <gtest/gtest.h>

#include "compositor/blend_functions.h"
#include "compositor/blend_table.h"
#include "compositor/value_tables.h"

// The table form d + (T[v - d + 256][a] >> 8), the multiply-shift form
// (d (256 - a) + v a) >> 8 and the high-half form d + (2 (v - d) 128 a >> 16) agree for
// every d, v and a, so kernels may use any of them.
TEST(BlendMath, TableAndMultiplyShiftAgreeForEveryInput) {
    const BlendTable& t = BlendTable::Shared();
    int64_t mismatches = 0;
    for (uint32_t d = 0; d < 256; ++d)
        for (uint32_t v = 0; v < 256; ++v)
            for (uint32_t a = 0; a < 256; ++a)
            {
                const int32_t want = t.Mix(int32_t(d), int32_t(v), int32_t(a));
                mismatches += want != MixChannel(d, v, a);
                mismatches += want != MixChannelHighHalf(int32_t(d), int32_t(v), int32_t(a));
            }
    EXPECT_EQ(mismatches, 0);
    // The table is (i - 256) x a.
    EXPECT_EQ(t.Entry(0, 255), -256 * 255);
    EXPECT_EQ(t.Entry(511, 255), 255 * 255);
    EXPECT_EQ(t.Entry(300, 7), 44 * 7);
    // Rounding is towards minus infinity on both sides of d, and 255 never reaches s.
    EXPECT_EQ(t.Mix(0, 255, 255), 254);
    EXPECT_EQ(t.Mix(255, 0, 1), 254);
    EXPECT_EQ(t.Mix(100, 100, 77), 100);
}

TEST(BlendMath, ValueFunctionsAtTheirEdges) {
    struct Case {
        const char* what;
        int value;
        int want;
    } cases[] = {
        {"burn-or-screen, sum 300: burn 255 - 155 / 200", BurnOrScreenValue(200, 100), 255},
        {"burn-or-screen, sum 200: screen", BurnOrScreenValue(100, 100), 162},
        {"burn-or-screen, sum 255, s 5: 255 - 5 / 5", BurnOrScreenValue(5, 250), 254},
        {"burn-or-screen, s 0 sum 255", BurnOrScreenValue(0, 255), 255},
        {"burn-or-screen, sum 254", BurnOrScreenValue(0, 254), 255 - ((255 * 1) >> 8)},
        {"screen of 0 over 100", ScreenValue(0, 100), 101},
        {"screen of 255 over 0", ScreenValue(255, 0), 255},
        {"multiply 255 x 255", MultiplyValue(255, 255), 254},
        {"multiply 128 x 2", MultiplyValue(128, 2), 1},
        {"threshold dodge above 255", ThresholdDodgeValue(200, 100), 255},
        {"threshold dodge, s 0", ThresholdDodgeValue(0, 100), 0},
        {"threshold dodge, d / (255 - d)", ThresholdDodgeValue(55, 200), 3},
        {"threshold dodge at sum 255", ThresholdDodgeValue(1, 254), 254},
        {"grey of (10, 20, 31)", [] { const uint8_t p[3] = {10, 20, 31}; return int(GreyValue(p)); }(), 20},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value, c.want) << c.what;
}

// The vector kernels read the dividing functions from tables built from them.
TEST(BlendMath, DividingTablesMatchTheirFunctions) {
    const ValueTables& t = ValueTables::Shared();
    int mismatches = 0;
    for (uint32_t s = 0; s < 256; ++s)
        for (uint32_t d = 0; d < 256; ++d) {
            mismatches += t.burn_or_screen[s << 8 | d] != BurnOrScreenValue(s, d);
            mismatches += t.threshold_dodge[s << 8 | d] != ThresholdDodgeValue(s, d);
        }
    EXPECT_EQ(mismatches, 0);
    // Modes outside 0..3 are the copy.
    EXPECT_EQ(PictureBlendOrCopy(7), kPictureCopy);
    EXPECT_EQ(PictureBlendOrCopy(-1), kPictureCopy);
    EXPECT_EQ(PictureBlendOrCopy(3), kPictureMultiply);
}
