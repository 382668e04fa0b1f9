// The cell, dither, cross-fade and band kinds: every pixel copied exactly as often as the
// patterns say, small frames checked byte for byte (a slot window 11 pixels wide, so that
// the column phase runs on across rows), and the band order.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "compositor/compositor_test_support.h"
#include "compositor/transition_golden.h"

namespace {

void Old(int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 0x10; }
// Every pixel of the new look differs, so a pixel from the wrong place shows.
void NewLook(int32_t x, int32_t row, uint8_t* p) {
    p[0] = uint8_t(100 + x);
    p[1] = uint8_t(150 + row);
    p[2] = 2;
}

// Per-pixel copy counts of a whole transition: before step k the new look is refilled
// with k + 1 and the frame pixels that show k + 1 afterwards were copied in step k.
std::vector<int> CopyCounts(TransitionRig& rig, int32_t kind, int* steps_run) {
    rig.Start(kind);
    std::vector<int> counts(size_t(rig.frame.Width()) * rig.frame.Height(), 0);
    int k = 0;
    while (rig.t.pending && k < 100) {
        CPicture& p = rig.t.new_screen;
        for (int32_t i = 0; i < p.color.Size(); ++i) p.color.Data()[i] = uint8_t(k + 1);
        EXPECT_TRUE(rig.Step(kind));
        for (size_t i = 0; i < counts.size(); ++i) {
            const uint8_t* px = rig.frame.Data() + i * 3;
            if (px[0] == k + 1 && px[1] == k + 1 && px[2] == k + 1) ++counts[i];
        }
        ++k;
    }
    *steps_run = k;
    return counts;
}

TEST(TransitionCells, EveryPixelIsCopiedAsOftenAsThePatternSays) {
    // A whole 37 x 11 screen (its width not a multiple of 8) and a 13 x 5 slot window.
    const Rect windows[] = {{0, 0, 37, 11}, {9, 3, 22, 8}};
    for (const Rect& w : windows) {
        for (int32_t kind : {1, 3, 4, 5, 6, 7, 8}) {
            TransitionRig rig(37, 11);
            rig.random.Seed(20261218);
            rig.BeginRect(w, [](int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 0; }, NewLook);
            rig.display_pending = 1;
            int steps = 0;
            const std::vector<int> counts = CopyCounts(rig, kind, &steps);
            SCOPED_TRACE("kind " + std::to_string(kind) + " window width " + std::to_string(w.Width()));
            EXPECT_EQ(steps, 8);
            EXPECT_EQ(rig.t.pending, 0);
            for (int32_t f : rig.t.used_patterns) EXPECT_EQ(f, 0);
            // Kinds 1 and 4-8 clear the display list's pending flag at their end.
            EXPECT_EQ(rig.display_pending, kind == 3 ? 1 : 0);
            int wrong = 0;
            for (int32_t row = 0; row < 11; ++row) {
                for (int32_t x = 0; x < 37; ++x) {
                    const int32_t y = 10 - row;  // screen row
                    const bool inside = w.Contains(x, y);
                    // Column phase: the pixel's index in window order (from the bottom row).
                    const int32_t phase = ((w.bottom - 1 - y) * w.Width() + (x - w.left)) & 7;
                    int want = inside ? 1 : 0;
                    if (inside && kind == 6 && phase != 7) want = 2;  // all of row 0 and 7 - r
                    if (inside && kind == 7) want = 2;                // r and 7 - r
                    if (counts[size_t(row) * 37 + x] != want) ++wrong;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// 16 x 6 screen; slot window 11 x 3 at (3, 2): screen rows 2-4, window row 0 at screen
// row 4. '#' = the new look's pixel, '.' = the old frame.
constexpr int32_t kW = 16, kH = 6;
const Rect kSlot{3, 2, 14, 5};

Surface Expected(const std::vector<std::string>& grid, const Rect& w) {
    Surface s(kW, kH);
    FillSurface(s, Old);
    for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
            if (grid[size_t(y)][size_t(x)] != '#') continue;
            NewLook(x - w.left, w.bottom - 1 - y, s.ScreenRow(y) + size_t(x) * 3);
        }
    }
    return s;
}

// Runs steps 0..k of `kind` and returns the frame of step k alone (the frame is put
// back to the old look before it).
Surface StepFrame(TransitionRig& rig, int32_t kind, int32_t k) {
    rig.BeginRect(kSlot, Old, NewLook);
    rig.Start(kind);
    for (int32_t i = 0; i <= k; ++i) {
        if (i == k) FillSurface(rig.frame, Old);
        EXPECT_TRUE(rig.Step(kind));
    }
    return rig.frame;
}

TEST(TransitionCells, SmallSlotWindowFramesByteForByte) {
    struct Row {
        int32_t kind, step;
        std::vector<std::string> grid;
    };
    const std::string none(kW, '.');
    const std::vector<Row> rows = {
        {3, 2, {none, none, ".....#.......#..", ".....#.......#..", ".....#.......#..", none}},
        {4, 0, {none, none, "...#.......#....", ".........#......", "..........#.....", none}},
        {5, 0, {none, none, "........#.......", "..........#.....", "....#.......#...", none}},
        {6, 0, {none, none, ".........#......", ".....#.......#..", ".........#......", none}},
        {6, 6, {none, none, "...#.......#....", "...###########..", "...#.......#....", none}},
        {7, 0, {none, none, "........##......", ".....#....#..#..", "....#....#..#...", none}},
        {8, 0, {none, none, none, none, none, none}},
        {8, 6, {none, none, none, "...###########..", none, none}},
    };
    for (const Row& r : rows) {
        TransitionRig rig(kW, kH);
        const Surface got = StepFrame(rig, r.kind, r.step);
        EXPECT_TRUE(FramesEqual(got, Expected(r.grid, kSlot),
                                "transition-kind" + std::to_string(r.kind) + "-step" + std::to_string(r.step)))
            << "kind " << r.kind << " step " << r.step;
    }
}

TEST(TransitionCells, RandomCellsUseTheDrawnShift) {
    // A seed whose first draw is shift 3.
    MersenneTwister probe;
    uint32_t seed = 1;
    for (;; ++seed) {
        probe.Seed(seed);
        if ((probe.Next() & 7) == 3) break;
    }
    TransitionRig rig(kW, kH);
    rig.random.Seed(seed);
    const Surface got = StepFrame(rig, 1, 0);
    const std::string none(kW, '.');
    // Row r copies column phase (0, 5, 3, 6, 2, 4, 1, 7)[(3 + r) mod 8]: 6, 2, 4.
    EXPECT_TRUE(FramesEqual(
        got, Expected({none, none, ".........#......", "..........#.....", ".........#......", none}, kSlot),
        "transition-kind1-step0"));
    EXPECT_EQ(rig.t.used_patterns[3], 1);
}

TEST(TransitionCells, KindZeroCopiesTheWindowOnly) {
    TransitionRig rig(kW, kH);
    rig.BeginRect(kSlot, Old, NewLook);
    rig.Start(0);
    EXPECT_EQ(rig.t.pending, 0);
    const std::string none(kW, '.'), row = "...###########..";
    EXPECT_TRUE(FramesEqual(rig.frame, Expected({none, none, row, row, row, none}, kSlot), "transition-kind0"));
}

TEST(TransitionCrossFade, StepsMoveEachChannelByTheStepWeight) {
    TransitionRig rig(kW, kH);
    rig.BeginRect(kSlot, Old, NewLook);
    rig.Start(2);
    ASSERT_TRUE(rig.Step(2));
    // Weight 10 at step 0: 16 + ((s - 16) x 10 >> 8), rounding down also below 0.
    const uint8_t* p = rig.frame.ScreenRow(4) + 3 * 3;  // window pixel (0, 0)
    EXPECT_EQ(p[0], 19);  // s = 100: 16 + 840 / 256
    EXPECT_EQ(p[1], 21);  // s = 150: 16 + 1340 / 256
    EXPECT_EQ(p[2], 15);  // s = 2: 16 + floor(-140 / 256)
    EXPECT_EQ(rig.frame.ScreenRow(1)[3 * 3], 0x10);  // outside the window
    // The whole fade, as defined, through 25 steps of weights 10, 20, ..., 250.
    Surface want(kW, kH);
    FillSurface(want, Old);
    for (int32_t k = 0; k < 25; ++k) {
        const int32_t a = 10 * (k + 1);
        for (int32_t y = kSlot.top; y < kSlot.bottom; ++y)
            for (int32_t x = kSlot.left; x < kSlot.right; ++x) {
                uint8_t s[3];
                NewLook(x - kSlot.left, kSlot.bottom - 1 - y, s);
                uint8_t* d = want.ScreenRow(y) + size_t(x) * 3;
                for (int c = 0; c < 3; ++c) d[c] = uint8_t(d[c] + (((s[c] - d[c]) * a) >> 8));
            }
        if (k == 0) continue;
        ASSERT_TRUE(rig.Step(2));
    }
    EXPECT_EQ(rig.t.pending, 0);
    EXPECT_TRUE(FramesEqual(rig.frame, want, "transition-kind2-end"));
    // No final copy, yet every channel has come within 2 of the new look.
    uint8_t s[3];
    NewLook(10, 2, s);
    const uint8_t* d = rig.frame.ScreenRow(kSlot.bottom - 1 - 2) + size_t(kSlot.left + 10) * 3;
    for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(int(d[c]) - int(s[c])), 2);
}

// The columns (or rows) that each step of a band kind copies on a whole screen.
std::vector<std::set<int32_t>> BandSteps(int32_t kind, int32_t w, int32_t h) {
    TransitionRig rig(w, h);
    rig.BeginWhole(Old, NewLook);
    rig.Start(kind);
    std::vector<std::set<int32_t>> out;
    while (rig.t.pending && out.size() < 1000) {
        FillSurface(rig.frame, Old);
        EXPECT_TRUE(rig.Step(kind));
        std::set<int32_t> lines;
        for (int32_t row = 0; row < h; ++row)
            for (int32_t x = 0; x < w; ++x)
                if (rig.frame.MemoryRow(row)[size_t(x) * 3 + 2] == 2) lines.insert(kind <= 10 ? x : row);
        out.push_back(lines);
    }
    return out;
}

TEST(TransitionBands, OrderOfColumnsAndRows) {
    using S = std::set<int32_t>;
    // 45 pixels: step count (45 / 20) x 2 = 4.
    EXPECT_EQ(BandSteps(9, 45, 3), (std::vector<S>{{0}, {1}, {2, 22}, {3, 23, 43}}));
    EXPECT_EQ(BandSteps(10, 45, 3), (std::vector<S>{{44}, {43}, {42, 22}, {41, 21, 1}}));
    EXPECT_EQ(BandSteps(12, 3, 45), (std::vector<S>{{0}, {1}, {2, 22}, {3, 23, 43}}));
    // Counted from the top, and one step more: step numbers 0 to 4.
    EXPECT_EQ(BandSteps(11, 3, 45), (std::vector<S>{{44}, {43}, {42, 22}, {41, 21, 1}, {40, 20, 0}}));
    // Step 21 on a 440-wide screen: columns 21, 41, ..., 421.
    const std::vector<S> wide = BandSteps(9, 440, 1);
    ASSERT_EQ(wide.size(), 44u);
    S step21;
    for (int32_t x = 21; x <= 421; x += 20) step21.insert(x);
    EXPECT_EQ(wide[21], step21);
}

TEST(TransitionBands, ASlotWindowGetsOnlyItsPartOfTheScreensLines) {
    // 45 x 45 screen, window x 3..13, screen rows 20..43 (memory rows 1..24).
    const Rect w{3, 20, 14, 44};
    struct Row {
        int32_t kind, step;
        std::function<bool(int32_t x, int32_t row)> copied;
    };
    const Row rows[] = {
        {9, 3, [](int32_t x, int32_t) { return x == 3; }},     // columns 3, 23, 43
        {10, 2, [](int32_t x, int32_t) { return x == 22 || x == 42; }},  // none inside
        {12, 2, [](int32_t, int32_t r) { return r == 2 || r == 22; }},
        {11, 2, [](int32_t, int32_t r) { return r == 22; }},   // memory rows 42 and 22
    };
    for (const Row& r : rows) {
        TransitionRig rig(45, 45);
        rig.BeginRect(w, Old, NewLook);
        rig.Start(r.kind);
        for (int32_t i = 0; i <= r.step; ++i) {
            if (i == r.step) FillSurface(rig.frame, Old);
            ASSERT_TRUE(rig.Step(r.kind));
        }
        Surface want(45, 45);
        FillSurface(want, Old);
        for (int32_t row = 0; row < 45; ++row)
            for (int32_t x = 0; x < 45; ++x)
                if (w.Contains(x, 44 - row) && r.copied(x, row))
                    NewLook(x - w.left, row - 1, want.MemoryRow(row) + size_t(x) * 3);
        EXPECT_TRUE(FramesEqual(rig.frame, want, "transition-band-window-kind" + std::to_string(r.kind)))
            << "kind " << r.kind;
    }
}

TEST(TransitionBands, AScreenTooSmallForAnyBandFinishesAtOnce) {
    // (16 / 20) x 2 = 0 steps: a step count the band could never reach.
    for (int32_t kind : {9, 10, 11, 12}) {
        TransitionRig rig(16, 6);
        rig.BeginWhole(Old, NewLook);
        rig.Start(kind);
        ASSERT_TRUE(rig.Step(kind));
        EXPECT_EQ(rig.t.pending, 0) << kind;
        EXPECT_EQ(rig.frame.MemoryRow(5)[15 * 3], 100 + 15) << kind;
    }
}

}  // namespace
