// The mosaic kinds and the vector kernels: the block-row mosaic against the block-by-block
// definition, the fade kernels against the blend table, hand-computed pixels of a
// 1280 x 720 mosaic and hash goldens of its steps.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "compositor/compositor_test_support.h"
#include "compositor/transition_golden.h"

namespace {

using namespace transition_kinds;

std::vector<const TransitionKernels*> Variants() {
    std::vector<const TransitionKernels*> v;
    if (const TransitionKernels* k = Sse2TransitionKernels()) v.push_back(k);
    if (const TransitionKernels* k = Avx2TransitionKernels()) v.push_back(k);
    v.push_back(&ActiveTransitionKernels());
    return v;
}

TEST(TransitionKernels, VectorFadeAndSumsMatchTheScalarForm) {
    std::mt19937 rng(7);
    const size_t n = 3 * 1280 + 7;  // a tail after the vector blocks
    std::vector<uint8_t> s(n), d(n), want, got;
    for (auto& b : s) b = uint8_t(rng());
    for (auto& b : d) b = uint8_t(rng());
    s[0] = 255, d[0] = 0, s[1] = 0, d[1] = 255;
    for (const TransitionKernels* k : Variants()) {
        for (uint32_t a = 0; a < 256; ++a) {
            want = d;
            got = d;
            ScalarTransitionKernels().fade(want.data(), s.data(), n, a);
            k->fade(got.data(), s.data(), n, a);
            ASSERT_EQ(got, want) << k->name << " weight " << a;
        }
        std::vector<uint16_t> acc_want(n, 65000), acc_got(n, 65000);
        for (size_t i = 0; i < n; ++i) acc_want[i] = acc_got[i] = uint16_t(i * 31);
        ScalarTransitionKernels().accumulate(acc_want.data(), s.data(), n);
        k->accumulate(acc_got.data(), s.data(), n);
        EXPECT_EQ(acc_got, acc_want) << k->name;
    }
}

TEST(TransitionMosaic, BlockRowsMatchTheBlockByBlockDefinition) {
    std::mt19937 rng(11);
    struct Case {
        int32_t frame_w, frame_h;  // the frame around the area
        int32_t left, bottom, columns, rows;
    };
    const Case cases[] = {
        {1280, 60, 0, 0, 1280, 60},  // whole frame, 1280 not a multiple of 25 or 40
        {53, 47, 0, 0, 53, 47},      // rows and columns not multiples of the block
        {60, 40, 7, 3, 37, 29},      // a window inside a wider frame (row skips)
        {30, 30, 2, 2, 11, 13},      // narrower than the largest blocks
    };
    for (const Case& c : cases) {
        for (int32_t n : {2, 3, 4, 8, 20, 25, 40, 200}) {
            for (int32_t target : {-1, 0, 255}) {
                Surface source(c.frame_w, c.frame_h), base(c.frame_w, c.frame_h);
                FillRandom(source, rng);
                FillRandom(base, rng);
                Surface want = base, got = base;
                auto area = [&](Surface& dst) {
                    TransitionArea a;
                    const size_t offset = (size_t(c.bottom) * c.frame_w + c.left) * 3;
                    a.dst = dst.Data() + offset;
                    a.src = source.Data() + offset;
                    a.dst_stride = a.src_stride = c.frame_w * 3;
                    a.columns = c.columns;
                    a.rows = c.rows;
                    return a;
                };
                const int32_t weight = target < 0 ? 0 : 60;
                MosaicReference(area(want), n, target, weight);
                std::vector<uint16_t> scratch(size_t(c.columns) * 3);
                for (const TransitionKernels* k : Variants()) {
                    got = base;
                    Mosaic(area(got), n, target, weight, scratch.data(), *k);
                    ASSERT_TRUE(FramesEqual(got, want, "transition-mosaic-block-rows"))
                        << k->name << " " << c.columns << " x " << c.rows << " n " << n << " target " << target;
                }
            }
        }
    }
}

TEST(TransitionMosaic, BlockSizeAndWeightTables) {
    EXPECT_EQ(MosaicBlockSize(1280, 4), 25);
    EXPECT_EQ(MosaicBlockSize(800, 8), 200);
    EXPECT_EQ(MosaicBlockSize(1024, 3), 20);  // other widths of 800 and more: the 1280 table
    EXPECT_EQ(MosaicBlockSize(640, 3), 16);
    EXPECT_EQ(MosaicBlockSize(320, 8), 160);  // below 800: the 640 table
    EXPECT_EQ(MosaicBlockSize(1280, 18), 1);
    EXPECT_EQ(MosaicFadeWeight(0), 2);
    EXPECT_EQ(MosaicFadeWeight(4), 30);
    EXPECT_EQ(MosaicFadeWeight(9), 160);
}

// Old look: grey 100 with the five rightmost columns (1275..1279) red 250; new look: a
// gradient. Step 4 uses 25-pixel blocks: 1280 = 51 x 25 + 5, so the last block of each
// block row starts 5 pixels before the right edge and runs on into the next row.
void OldLook(int32_t x, int32_t, uint8_t* p) {
    if (x >= 1275) {
        p[0] = p[1] = 0;
        p[2] = 250;
    } else {
        p[0] = p[1] = p[2] = 100;
    }
}
void Gradient(int32_t x, int32_t row, uint8_t* p) {
    p[0] = uint8_t(x * 255 / 1279);
    p[1] = uint8_t(row * 255 / 719);
    p[2] = uint8_t((x ^ row) & 0xFF);
}

uint32_t Bgr(const Surface& s, int32_t x, int32_t row) {
    const uint8_t* p = s.MemoryRow(row) + size_t(x) * 3;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}
constexpr uint32_t B(uint32_t b, uint32_t g, uint32_t r) { return b << 16 | g << 8 | r; }

TEST(TransitionMosaic, HandComputedPixelsOfThe25PixelStep) {
    struct Row {
        int32_t kind;
        uint32_t plain, wrapped, top, top_wrapped;
    };
    // Block averages, then for 14 and 15 moved by weight 30 towards 255 or 0:
    //   plain 100; wrapped (5 x 250 + 20 x 100) / 25 = 130 red, 2000 / 25 = 80 blue and
    //   green; the top block row has 20 of its 25 rows: 100 x 20 x 25 / 625 = 80; its
    //   wrapped block 20 rows of 5 red pixels and 19 rows of 20 grey ones:
    //   (25000 + 38000) / 625 = 100 red, 38000 / 625 = 60 blue and green.
    //   Kind 14: (v x 256 + (255 - v) x 30) >> 8: 100 -> 118, 80 -> 100, 130 -> 144,
    //   60 -> 82. Kind 15: (v x 256 - v x 30) >> 8: 100 -> 88, 80 -> 70, 130 -> 114, 60 -> 52.
    const Row rows[] = {
        {13, B(100, 100, 100), B(80, 80, 130), B(80, 80, 80), B(60, 60, 100)},
        {14, B(118, 118, 118), B(100, 100, 144), B(100, 100, 100), B(82, 82, 118)},
        {15, B(88, 88, 88), B(70, 70, 114), B(70, 70, 70), B(52, 52, 88)},
    };
    for (const Row& r : rows) {
        TransitionRig rig(1280, 720);
        rig.BeginWhole(OldLook, Gradient);
        rig.Start(r.kind);
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(rig.Step(r.kind));
        const Surface& f = rig.frame;
        SCOPED_TRACE("kind " + std::to_string(r.kind));
        EXPECT_EQ(Bgr(f, 600, 300), r.plain);
        EXPECT_EQ(Bgr(f, 1277, 0), r.wrapped);     // the last block of block row 0
        EXPECT_EQ(Bgr(f, 5, 1), r.wrapped);        // ... running on into the next row
        EXPECT_EQ(Bgr(f, 19, 24), r.wrapped);
        EXPECT_EQ(Bgr(f, 22, 1), r.plain);         // past its 20 pixels of that row
        EXPECT_EQ(Bgr(f, 5, 0), r.plain);          // the first block of row 0 is its own
        EXPECT_EQ(Bgr(f, 5, 25), r.plain);         // the next block row draws over row 25
        EXPECT_EQ(Bgr(f, 0, 700), r.top);
        EXPECT_EQ(Bgr(f, 22, 719), r.top);
        EXPECT_EQ(Bgr(f, 0, 719), r.top_wrapped);  // spilled into by the wrapped block
        EXPECT_EQ(Bgr(f, 1279, 700), r.top_wrapped);
        EXPECT_EQ(Bgr(f, 1275, 719), r.top_wrapped);
    }
}

TEST(TransitionMosaic, GoldenStepsAt1280x720) {
    struct Golden {
        int32_t kind, step;
        uint64_t hash;
    };
    const Golden goldens[] = {
        {13, 0, 0x8c1f8d2f9ca0fb83ull}, {13, 4, 0x2e70070e16afeb6cull}, {13, 9, 0xf2154c20d1bc34c3ull}, {13, 13, 0xfb2ae447da98dae2ull},
        {14, 3, 0xec03eca4ba4cd723ull}, {14, 9, 0x885fea631a550743ull}, {14, 16, 0xb2d75660a44d6c43ull},
        {15, 5, 0x8f250e34b2947983ull}, {15, 8, 0x20103f08261a55d3ull}, {15, 12, 0x0632b7697e4b5e43ull},
    };
    auto old_look = [](int32_t x, int32_t row, uint8_t* p) {
        p[0] = uint8_t((x * 7 + row * 3) & 0xFF);
        p[1] = uint8_t(((x / 40) + (row / 40)) & 1 ? 230 : 20);
        p[2] = uint8_t(row * 255 / 719);
    };
    for (int32_t kind : {13, 14, 15}) {
        TransitionRig rig(1280, 720);
        rig.BeginWhole(old_look, Gradient);
        Surface new_look(1280, 720);
        FillSurface(new_look, Gradient);
        rig.Start(kind);
        for (int32_t step = 0; step < 19; ++step) {
            ASSERT_TRUE(rig.Step(kind));
            for (const Golden& g : goldens) {
                if (g.kind != kind || g.step != step) continue;
                EXPECT_TRUE(HashMatches(rig.frame, g.hash,
                                        "transition-mosaic-kind" + std::to_string(kind) + "-step" +
                                            std::to_string(step)));
            }
        }
        // The last step (block size 1) shows the new look exactly, without the fade.
        EXPECT_EQ(rig.t.pending, 0);
        EXPECT_TRUE(FramesEqual(rig.frame, new_look, "transition-mosaic-end-kind" + std::to_string(kind)));
    }
}

}  // namespace
