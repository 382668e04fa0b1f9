// Every vector and fast scalar kernel computes the same bytes as the scalar reference:
// row by row on random data of every width up to a few blocks, and as whole blits of
// random pictures at clipped positions.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "compositor/blit_kernels.h"
#include "compositor/cdraw.h"
#include "compositor/compositor_test_support.h"

namespace {

// The SSE2 and AVX2 getters may return null; such a set is left out, so the tests cover just the
// sets that can be had on the running machine.
std::vector<const BlitKernels*> Variants() {
    std::vector<const BlitKernels*> v = {&FastScalarBlitKernels()};
    if (const BlitKernels* k = Sse2BlitKernels()) v.push_back(k);
    if (const BlitKernels* k = Avx2BlitKernels()) v.push_back(k);
    return v;
}

// Names one kernel of a BlitKernels set through a member pointer, so the same slot can be looked
// up in the reference and in a variant. Either single is set, or array together with index.
struct Slot {
    std::string name;
    RowKernel BlitKernels::*single = nullptr;
    RowKernel (BlitKernels::*array)[4] = nullptr;
    int index = 0;
    bool fade = false;
    // A non-null single wins; otherwise array must be set, as it is dereferenced unchecked.
    RowKernel Get(const BlitKernels& k) const { return single ? k.*single : (k.*array)[index]; }
};

// Gives 28 slots: six families with four modes each, and four kernels without a mode. A kernel
// member added to BlitKernels is not tested by rows until it is listed here.
std::vector<Slot> Slots() {
    std::vector<Slot> s;
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        s.push_back({"opaque" + n, nullptr, &BlitKernels::opaque, i, false});
        s.push_back({"keyed" + n, nullptr, &BlitKernels::keyed, i, false});
        s.push_back({"masked" + n, nullptr, &BlitKernels::masked, i, false});
        s.push_back({"fade" + n, nullptr, &BlitKernels::fade, i, true});
        s.push_back({"fade_keyed" + n, nullptr, &BlitKernels::fade_keyed, i, true});
        s.push_back({"fade_masked" + n, nullptr, &BlitKernels::fade_masked, i, true});
    }
    s.push_back({"opaque_grey", &BlitKernels::opaque_grey});
    s.push_back({"keyed_grey", &BlitKernels::keyed_grey});
    s.push_back({"masked_grey", &BlitKernels::masked_grey});
    s.push_back({"masked_level", &BlitKernels::masked_level});
    return s;
}

// Masks made of runs: whole 16-pixel blocks set, clear and mixed all occur.
void FillMask(std::vector<uint8_t>& m, std::mt19937& rng) {
    // Runs are 1 to 48 long. A run of 31 or more covers a whole aligned block of 16 wherever it
    // starts, which lets block shortcuts for all-clear and all-set masks be reached; the mixed
    // kind reaches the per-pixel path.
    size_t i = 0;
    while (i < m.size()) {
        const size_t run = 1 + rng() % 48;
        const int kind = int(rng() % 3);
        for (size_t k = 0; k < run && i < m.size(); ++k, ++i)
            m[i] = kind == 0 ? 0 : kind == 1 ? uint8_t(1 + rng() % 255) : uint8_t(rng() % 2 ? 1 + rng() % 255 : 0);
    }
}

}  // namespace

TEST(BlitKernelVariants, RowsMatchTheReference) {
    const BlitKernels& ref = ScalarBlitKernels();
    // The fixed seed gives the same data on each run, so a failure can be repeated.
    std::mt19937 rng(21);
    // Every width up to 70 is used so that row ends of many lengths are left over after the whole
    // vector blocks; 333 adds a long row.
    std::vector<int32_t> widths;
    for (int32_t w = 1; w <= 70; ++w) widths.push_back(w);
    widths.push_back(333);
    for (const BlitKernels* variant : Variants())
        for (const Slot& slot : Slots())
            for (int32_t w : widths)
                for (int round = 0; round < 3; ++round) {
                    const size_t bytes = size_t(w) * 3;
                    std::vector<uint8_t> src(bytes), alpha(bytes), draw(static_cast<size_t>(w)), blend(static_cast<size_t>(w));
                    // dst has 8 bytes beyond the row. They are filled and compared too, so a
                    // kernel that writes past its last pixel is caught.
                    std::vector<uint8_t> dst(bytes + 8), want;
                    for (auto& b : src) b = uint8_t(rng());
                    for (auto& b : dst) b = uint8_t(rng());
                    for (int32_t i = 0; i < w; ++i) {
                        alpha[3 * i] = uint8_t(rng());
                        // At least a third of the pixels get three equal alpha bytes, so both
                        // uniform and per-channel alpha occur within a row.
                        const bool equal = rng() % 3 == 0;
                        alpha[3 * i + 1] = equal ? alpha[3 * i] : uint8_t(rng());
                        alpha[3 * i + 2] = equal ? alpha[3 * i] : uint8_t(rng());
                    }
                    FillMask(draw, rng);
                    FillMask(blend, rng);
                    // Round 1 starts on extreme values, where rounding errors show.
                    if (round == 1)
                        for (size_t i = 0; i < bytes; ++i) {
                            src[i] = rng() % 2 ? 255 : 0;
                            dst[i] = rng() % 2 ? 255 : 0;
                        }
                    // Must be copied before either kernel runs, as the kernels blend into the
                    // destination and need the same starting bytes.
                    want = dst;
                    BlitRow r;
                    r.src = src.data();
                    r.alpha = alpha.data();
                    r.draw_mask = draw.data();
                    r.blend_mask = blend.data();
                    r.pixels = w;
                    // Fade kernels get 1 to 255, never 0; the others get 0 to 199.
                    r.level = slot.fade ? int32_t(1 + rng() % 255) : int32_t(rng() % 200);
                    r.dst = want.data();
                    slot.Get(ref)(r);
                    // Only the destination changes between the two calls; source, masks and level
                    // stay the same.
                    r.dst = dst.data();
                    slot.Get(*variant)(r);
                    ASSERT_EQ(0, std::memcmp(dst.data(), want.data(), dst.size()))
                        << variant->name << " " << slot.name << " width " << w << " level " << r.level;
                }
}

TEST(BlitKernelVariants, WholeBlitsAtClippedPositionsMatchTheReference) {
    std::mt19937 rng(33);
    constexpr int32_t kW = 97, kH = 61;
    const uint8_t kFlags[] = {0, 3, 7};
    for (const BlitKernels* variant : Variants())
        for (int round = 0; round < 120; ++round) {
            const uint8_t flags = kFlags[round % 3];
            const int32_t w = 1 + int32_t(rng() % 80), h = 1 + int32_t(rng() % 50);
            // x runs from 1 - w to kW, and y likewise. With w = 80 that is -79, where one column
            // is visible, to 97, where the picture lies wholly off the right edge.
            const int32_t x = int32_t(rng() % (kW + w)) - w + 1, y = int32_t(rng() % (kH + h)) - h + 1;
            CPicture p = MakeRandomPicture(w, h, flags, rng, x, y);
            p.blend_mode = int32_t(rng() % 4);
            // About three rounds in four keep level 0; the rest take a random one.
            p.alpha_level = rng() % 4 == 0 ? uint8_t(rng()) : 0;
            const int grey = rng() % 5 == 0;
            const int alpha = int(rng() % 256), fn = int(rng() % 4);
            CDraw ref, got;
            ref.InitDrawSurface(kW, kH, 1);
            got.InitDrawSurface(kW, kH, 1);
            FillRandom(ref.FrameBuffer(), rng);
            // Both frames must start from the same background, since blended pixels depend on what
            // lies beneath.
            got.FrameBuffer() = ref.FrameBuffer();
            ref.SetBlitKernels(ScalarBlitKernels());
            got.SetBlitKernels(*variant);
            for (CDraw* d : {&ref, &got}) {
                d->SetGreyscaleFlag(grey);
                // A copy for each CDraw, so the shift by 3 below does not carry over to the second
                // one.
                CPicture q = p;
                d->DrawPictureByFlags(q);
                q.x += 3;
                // Drawn over the first blit and 3 pixels to its right, so it blends with pixels
                // the first call has just written.
                d->DrawPictureBlended(q, alpha, fn);
            }
            // Also names the PNG files written on a difference; variant and round keep them apart.
            const std::string name = std::string("variant-") + variant->name + "-" + std::to_string(round);
            ASSERT_TRUE(FramesEqual(got.FrameBuffer(), ref.FrameBuffer(), name))
                << name << " " << w << "x" << h << " at " << x << "," << y << " flags " << int(flags);
        }
}

// The value functions of the byte-stream kernels (including the closed form of
// burn-or-screen the vector kernels use) over every pair of source and destination byte.
TEST(BlitKernelVariants, ValueFunctionsForEveryBytePair) {
    // Two bytes of padding make the size 65538, a whole 21846 pixels of 3 bytes; 65536 is not
    // divisible by 3, and its last pair would be left out.
    std::vector<uint8_t> src(65536 + 2), dst(65536 + 2);
    for (uint32_t i = 0; i < 65536; ++i) {
        // Index i encodes the pair: i = 0x1234 puts source 0x12 over destination 0x34.
        src[i] = uint8_t(i >> 8);
        dst[i] = uint8_t(i);
    }
    const BlitKernels& ref = ScalarBlitKernels();
    for (const BlitKernels* variant : Variants())
        for (int mode = 1; mode < 4; ++mode)
            for (int family = 0; family < 2; ++family) {
                // Fresh copies each time, so no result of an earlier mode becomes the input of the
                // next.
                std::vector<uint8_t> want = dst, got = dst;
                BlitRow r;
                r.src = src.data();
                r.pixels = int32_t(src.size() / 3);
                r.level = 200;
                r.dst = want.data();
                (family == 0 ? ref.opaque[mode] : ref.fade[mode])(r);
                r.dst = got.data();
                (family == 0 ? variant->opaque[mode] : variant->fade[mode])(r);
                EXPECT_EQ(got, want) << variant->name << (family == 0 ? " opaque " : " fade ") << mode;
            }
}
