// The picture blits and the constant-alpha family on tiny pictures, compared byte for
// byte with a model that draws pixel by pixel in screen coordinates, straight from the
// definitions (no BlitWindow, no kernels).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "compositor/blit_kernels.h"
#include "compositor/cdraw.h"
#include "compositor/compositor_test_support.h"

namespace {

// A 5 x 4 picture fits inside this screen and can also hang over any of its edges, so a small set
// of positions covers the clipping. A frame row is 9 * 3 = 27 bytes, and the offsets computed
// below rely on rows following one another without padding.
constexpr int32_t kW = 9, kH = 7;

// Rounds towards minus infinity, where plain division rounds towards zero: -1 gives -1 here, not
// 0. Without this, darkening blends would come out one too high.
int FloorDiv256(int v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }
// Weight 255 is not quite full. Going up it stops one short of v (d = 100, v = 162 gives 100 + 61
// = 161), while going down the floor makes it land exactly on v (d = 100, v = 0 gives 0).
uint8_t Mix(int d, int v, int a) { return uint8_t(d + FloorDiv256((v - d) * a)); }
// The shift drops the fraction before the subtraction, so 0 over 0 gives 255 - (65025 >> 8) = 1,
// not 0.
int Screen(int s, int d) { return 255 - (((255 - s) * (255 - d)) >> 8); }
int PictureValue(int mode, int s, int d) {
    switch (mode) {
        case 1:
            // From a sum of 255 upwards the quotient below is 0 or 1, so the result is 255 or 254:
            // s = 55, d = 200 gives 254, and s = 56 gives 255. A zero s gets here only with d =
            // 255 and is caught before the division.
            if (s + d < 255) return Screen(s, d);
            return s == 0 ? 255 : 255 - (255 - d) / s;
        case 2: return Screen(s, d);
        case 3: return (s * d) >> 8;
        default: return s;
    }
}
// These numbers do not line up with the picture modes above: screen is 1 here and 2 there,
// multiply is 2 here and 3 there.
int FadeValue(int fn, int s, int d) {
    switch (fn) {
        case 1: return Screen(s, d);
        case 2: return (s * d) >> 8;
        // The s == 0 test also guards the division, since s = 0 with d = 255 does not exceed 255.
        // With s at least 1, d is at most 254 and the divisor at least 1; s = 10, d = 200 gives
        // 200 / 55 = 3.
        case 3: return s + d > 255 ? 255 : s == 0 ? 0 : d / (255 - d);
        default: return s;
    }
}

// Calls fn(pixel index in the planes, frame byte offset) for each picture pixel that
// lies on the screen (and in `limit` when given).
template <class Fn>
void ForEachVisiblePixel(const CPicture& p, const Rect* limit, Fn fn) {
    for (int r = 0; r < p.height; ++r)
        for (int c = 0; c < p.width; ++c) {
            const int sx = p.x + c, sy = p.y + r;
            if (sx < 0 || sy < 0 || sx >= kW || sy >= kH) continue;
            if (limit && !limit->Contains(sx, sy)) continue;
            // Both the planes and the frame are stored bottom row first, so both row numbers are
            // flipped. For a 5 x 4 picture at (2, 1) the top left pixel has index 3 * 5 = 15 and
            // frame offset ((6 - 1) * 9 + 2) * 3 = 141. The index counts pixels: masks use it as
            // is, colour and alpha times 3.
            fn((p.height - 1 - r) * p.width + c, ((kH - 1 - sy) * kW + sx) * 3);
        }
}

// DrawPictureByFlags as defined.
void ModelByFlags(Surface& f, const CPicture& p, bool grey, const Rect* limit) {
    if (p.number == -1) return;
    // A mode outside 0 to 3 draws like mode 0; the test's mode 9 relies on this.
    const int mode = p.blend_mode >= 0 && p.blend_mode <= 3 ? p.blend_mode : 0;
    const bool masks = p.flags & 1, keyed = p.flags & 2, alpha = p.flags & 4;
    // Flags 1 and 5 therefore draw nothing at all, while 0, 3 and 7 reach the pixels.
    if (masks && !keyed) return;
    ForEachVisiblePixel(p, limit, [&](int i, int at) {
        uint8_t* d = f.Data() + at;
        const uint8_t* s = p.color.Data() + 3 * i;
        const int g = (s[0] + s[1] + s[2]) / 3;
        // Takes all pixels of a picture without masks, and the draw-mask pixels of a keyed one
        // without alpha. Grey replaces the blend mode instead of being applied after it.
        if (!masks || (!alpha && p.draw_mask.Data()[i])) {
            for (int ch = 0; ch < 3; ++ch) d[ch] = uint8_t(grey ? g : PictureValue(mode, s[ch], d[ch]));
            return;
        }
        if (!masks || !alpha) return;
        const uint8_t* a = p.alpha.Data() + 3 * i;
        const bool blend = p.blend_mask.Data()[i], solid = p.draw_mask.Data()[i];
        // A pixel in neither mask stays as it is. One in both is blended, because the cases below
        // test the blend mask first.
        if (!blend && !solid) return;
        for (int ch = 0; ch < 3; ++ch) {
            int v;
            if (grey) {
                v = blend ? Mix(d[ch], g, a[ch]) : g;
            } else if (p.alpha_level != 0) {
                // A non-zero level switches the blend mode off: the source colour is used
                // directly.
                if (!blend) {
                    v = s[ch];
                } else if (a[0] == a[1] && a[1] == a[2]) {
                    // Where the three alpha bytes are equal, the level is not subtracted.
                    v = Mix(d[ch], s[ch], a[ch]);
                } else {
                    // One weight, taken from the third alpha byte, serves all three channels. With
                    // level 60 an alpha of 100 mixes at 40, and an alpha of 60 or less leaves the
                    // frame pixel alone.
                    const int reduced = a[2] - p.alpha_level;
                    v = reduced > 0 ? Mix(d[ch], s[ch], reduced) : d[ch];
                }
            } else if (mode == 0) {
                // Mode 0 also uses the third alpha byte for all channels, whereas the other modes
                // below use each channel's own.
                v = blend ? Mix(d[ch], s[ch], a[2]) : s[ch];
            } else {
                const int fv = PictureValue(mode, s[ch], d[ch]);
                v = blend ? Mix(d[ch], fv, a[ch]) : fv;
            }
            d[ch] = uint8_t(v);
        }
    });
}

// The constant-alpha family as defined (alpha already in 1..255).
void ModelFade(Surface& f, const CPicture& p, int fn, int A) {
    const bool masks = p.flags & 1, keyed = p.flags & 2, alpha = p.flags & 4;
    if (masks && !keyed) return;
    ForEachVisiblePixel(p, nullptr, [&](int i, int at) {
        uint8_t* d = f.Data() + at;
        const uint8_t* s = p.color.Data() + 3 * i;
        const bool blend = alpha && p.blend_mask.Data()[i];
        const bool solid = !masks || p.draw_mask.Data()[i];
        if (!blend && !solid) return;
        // Null without the alpha flag. It is read only for blend pixels, which need that flag.
        const uint8_t* a = alpha ? p.alpha.Data() + 3 * i : nullptr;
        for (int ch = 0; ch < 3; ++ch) {
            if (blend && fn == 0) {
                // The order of the two mixes matters because each one rounds down. From d = 0
                // towards 3 with a = 255 and A = 128, the picture's alpha first gives 2, then 1;
                // the constant first, as in the next case, gives 1, then 0.
                d[ch] = Mix(d[ch], Mix(d[ch], s[ch], a[ch]), A);
            } else if (blend) {
                d[ch] = Mix(d[ch], Mix(d[ch], FadeValue(fn, s[ch], d[ch]), A), a[ch]);
            } else {
                d[ch] = Mix(d[ch], FadeValue(fn, s[ch], d[ch]), A);
            }
        }
    });
}

struct Variant {
    const BlitKernels* kernels;
};

// Both tables are held against the model rather than against each other, so a mistake they share
// still shows.
std::vector<const BlitKernels*> KernelTables() {
    std::vector<const BlitKernels*> v = {&ScalarBlitKernels(), &ActiveBlitKernels()};
    return v;
}

// For a 5 x 4 picture: wholly inside, cut at the left, right, top and bottom, cut at the top left
// corner, then just outside at the left, right and bottom.
const Point kPositions[] = {{2, 1}, {-2, 1}, {6, 2}, {1, -2}, {3, 5}, {-1, -1}, {-6, 0}, {9, 0}, {0, 7}};

}  // namespace

TEST(PictureBlits, ByFlagsMatchesTheModelForEveryCase) {
    // The fixed seed makes a failing case come out the same on the next run. Adding or reordering
    // cases changes the random pictures of those after them.
    std::mt19937 rng(7);
    const uint8_t kFlags[] = {0, 3, 7, 1, 5};
    const int32_t kModes[] = {0, 1, 2, 3, 9};
    int cases = 0;
    for (const BlitKernels* kernels : KernelTables())
        for (Point pos : kPositions)
            for (uint8_t flags : kFlags)
                for (int32_t mode : kModes)
                    for (int grey = 0; grey < 2; ++grey)
                        for (int level : {0, 60})
                            for (int limited = 0; limited < 2; ++limited) {
                                // The model reads the level only for flags 7, so other flags would
                                // just repeat the level 0 case.
                                if (level && flags != 7) continue;
                                CDraw draw;
                                draw.InitDrawSurface(kW, kH, 1);
                                draw.SetBlitKernels(*kernels);
                                FillRandom(draw.FrameBuffer(), rng);
                                CPicture p = MakeRandomPicture(5, 4, flags, rng, pos.x, pos.y);
                                p.blend_mode = mode;
                                p.alpha_level = uint8_t(level);
                                // Right and bottom are exclusive: columns 1 to 4 and rows 1 to 3.
                                // Of the picture at (2, 1) this leaves 3 x 3 pixels.
                                const Rect limit{1, 1, 5, 4};
                                if (limited) {
                                    p.has_draw_rect = 1;
                                    p.draw_rect = limit;
                                }
                                // A copy taken before the draw, so model and blit start from the
                                // same random background.
                                Surface want = draw.FrameBuffer();
                                ModelByFlags(want, p, grey, limited ? &limit : nullptr);
                                draw.SetGreyscaleFlag(grey);
                                draw.DrawPictureByFlags(p);
                                const std::string name = std::string("blit-") + kernels->name + "-x" +
                                                         std::to_string(pos.x) + "y" + std::to_string(pos.y) + "-f" +
                                                         std::to_string(flags) + "-m" + std::to_string(mode) + "-g" +
                                                         std::to_string(grey) + "-l" + std::to_string(level) +
                                                         (limited ? "-rect" : "");
                                ASSERT_TRUE(FramesEqual(draw.FrameBuffer(), want, name)) << name;
                                // A draw rectangle limits exactly one blit (flags 1 and 5
                                // run none).
                                const bool blits = flags == 0 || flags == 3 || flags == 7;
                                // This also holds at the positions off the screen: a blit that
                                // ends up with no pixels still uses up the rectangle.
                                EXPECT_EQ(p.has_draw_rect, limited && !blits ? 1 : 0) << name;
                                ++cases;
                            }
    // Guards against loops that silently run empty. The full count is 2 tables * 9 positions * 20
    // mode, grey and rectangle choices * 6 flag and level pairs = 2160.
    EXPECT_GT(cases, 1000);
}

TEST(PictureBlits, ConstantAlphaFamilyMatchesTheModel) {
    std::mt19937 rng(11);
    const uint8_t kFlags[] = {0, 3, 7, 1};
    for (const BlitKernels* kernels : KernelTables())
        for (Point pos : kPositions)
            for (uint8_t flags : kFlags)
                for (int fn = 0; fn < 4; ++fn)
                    for (int alpha : {1, 128, 254, 255, 300, 0, -4}) {
                        CDraw draw;
                        draw.InitDrawSurface(kW, kH, 1);
                        draw.SetBlitKernels(*kernels);
                        FillRandom(draw.FrameBuffer(), rng);
                        CPicture p = MakeRandomPicture(5, 4, flags, rng, pos.x, pos.y);
                        // Cleared so that the check at the end passes only if the draw itself sets
                        // it.
                        p.screen_rect = Rect{};
                        p.has_draw_rect = 1;  // never used by this family
                        p.draw_rect = Rect{0, 0, 1, 1};
                        p.alpha_level = 90;   // nor is the level
                        p.blend_mode = 2;     // nor the picture's own blend mode
                        draw.SetGreyscaleFlag(1);  // nor the greyscale flag
                        Surface want = draw.FrameBuffer();
                        if (alpha > 0) ModelFade(want, p, fn, std::min(alpha, 255));
                        switch (fn) {
                            case 0: draw.DrawPictureAlpha(p, alpha); break;
                            case 1: draw.DrawPictureAlphaMode1(p, alpha); break;
                            case 2: draw.DrawPictureAlphaMode2(p, alpha); break;
                            default: draw.DrawPictureAlphaMode3(p, alpha); break;
                        }
                        const std::string name = std::string("fade-") + kernels->name + "-x" + std::to_string(pos.x) +
                                                 "y" + std::to_string(pos.y) + "-f" + std::to_string(flags) +
                                                 "-fn" + std::to_string(fn) + "-a" + std::to_string(alpha);
                        ASSERT_TRUE(FramesEqual(draw.FrameBuffer(), want, name)) << name;
                        // The rectangle is the whole picture, not its visible part, and is
                        // expected even when the alpha or the flags let nothing be drawn.
                        EXPECT_EQ(p.screen_rect, Rect::FromSize(pos.x, pos.y, 5, 4)) << name;
                    }
}

TEST(PictureBlits, BlendedDispatchesByTimelineMode) {
    std::mt19937 rng(3);
    CPicture p = MakeRandomPicture(6, 5, 7, rng, 1, 1);
    // A mode other than 0 makes the two mode 0 paths differ: drawing by flags applies it, the
    // constant-alpha draw ignores it.
    p.blend_mode = 3;
    CDraw base;
    base.InitDrawSurface(kW, kH, 1);
    FillRandom(base.FrameBuffer(), rng);
    // Each call gets a fresh surface with the same background and its own copy of the picture,
    // because drawing changes fields of the picture such as its screen rectangle.
    auto drawn = [&](auto&& fn) {
        CDraw d;
        d.InitDrawSurface(kW, kH, 1);
        d.FrameBuffer() = base.FrameBuffer();
        CPicture q = p;
        fn(d, q);
        return d.FrameBuffer();
    };
    // The wanted frames come from calling the target methods directly. Their pixels are checked by
    // the two tests above, so this one checks just which method is picked and with what alpha.
    struct Case {
        const char* what;
        int alpha, mode;
        Surface want;
    } cases[] = {
        {"mode 0 at 255: the picture's own flags and blend mode", 255, 0,
         drawn([](CDraw& d, CPicture& q) { d.DrawPictureByFlags(q); })},
        {"mode 0 above 255", 999, 0, drawn([](CDraw& d, CPicture& q) { d.DrawPictureByFlags(q); })},
        {"mode 0 below 255", 100, 0, drawn([](CDraw& d, CPicture& q) { d.DrawPictureAlpha(q, 100); })},
        {"mode 1", 255, 1, drawn([](CDraw& d, CPicture& q) { d.DrawPictureAlphaMode1(q, 255); })},
        {"mode 2", 50, 2, drawn([](CDraw& d, CPicture& q) { d.DrawPictureAlphaMode2(q, 50); })},
        {"mode 3", 77, 3, drawn([](CDraw& d, CPicture& q) { d.DrawPictureAlphaMode3(q, 77); })},
        {"alpha 0", 0, 1, base.FrameBuffer()},
        {"negative alpha", -20, 0, base.FrameBuffer()},
        {"unknown mode", 200, 4, base.FrameBuffer()},
    };
    for (const Case& c : cases) {
        const Surface got = drawn([&](CDraw& d, CPicture& q) { d.DrawPictureBlended(q, c.alpha, c.mode); });
        EXPECT_TRUE(FramesEqual(got, c.want, std::string("blended-") + std::to_string(c.mode))) << c.what;
    }
    // Screen through the table with 255 is one less than the screen value above d.
    CDraw d;
    d.InitDrawSurface(1, 1, 1);
    d.FrameBuffer().SetPixel(0, 0, 0x646464);  // d = 100
    CPicture solid;
    solid.Allocate(1, 1, 0);
    std::memset(solid.color.Data(), 100, 3);
    d.DrawPictureBlended(solid, 255, 1);
    // The mix adds (162 - 100) * 255 / 256, rounded down to 61, to 100.
    EXPECT_EQ(d.FrameBuffer().PixelAt(0, 0), 0xA1A1A1u);  // screen(100, 100) = 162, drawn 161
}

TEST(PictureBlits, EdgeCasesOfTheFrameBuffer) {
    std::mt19937 rng(5);
    CDraw draw;
    draw.InitDrawSurface(120, 40, 1);
    FillRandom(draw.FrameBuffer(), rng);
    const Surface before = draw.FrameBuffer();

    // x = -10, width 100: columns 10..99 land on 0..89, rows from the top of the picture.
    CPicture p = MakeRandomPicture(100, 30, 0, rng, -10, 25);
    draw.DrawPictureOpaque(p);
    for (int y = 25; y < 40; ++y)
        for (int x = 0; x < 90; ++x) {
            // The picture's top row is its last stored one: y = 25 reads row 29 and y = 39 reads
            // row 15. The lower 15 picture rows fall below the screen.
            const uint8_t* s = p.ColorRow(30 - 1 - (y - 25)) + (x + 10) * 3;
            ASSERT_EQ(draw.FrameBuffer().PixelAt(x, y), uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0])
                << x << "," << y;
        }
    // Off the screen and a keyed picture with an empty mask: nothing changes.
    draw.FrameBuffer() = before;
    // 120 is the first column past the right edge, and the y = 40 set below is the first row past
    // the bottom.
    CPicture gone = MakeRandomPicture(10, 10, 0, rng, 120, 0);
    draw.DrawPictureOpaque(gone);
    gone.x = 0;
    gone.y = 40;
    draw.DrawPictureOpaque(gone);
    CPicture keyed = MakeRandomPicture(10, 10, 3, rng, 5, 5);
    std::memset(keyed.draw_mask.Data(), 0, 100);
    draw.DrawPictureKeyed(keyed);
    // Planes smaller than the size says, or a stale (discarded) picture: nothing drawn.
    CPicture short_planes = MakeRandomPicture(10, 10, 7, rng, 0, 0);
    // A 10 x 10 picture needs 300 alpha bytes, three per pixel, so 10 must make the draw give up
    // before it reads past the plane.
    short_planes.alpha.ResizeExact(10);
    draw.DrawPictureMasked(short_planes);
    CPicture stale = MakeRandomPicture(10, 10, 0, rng, 0, 0);
    stale.Discard();
    draw.DrawPictureByFlags(stale);
    draw.DrawPictureAlpha(stale, 128);
    // One comparison covers all six draws since the frame was restored; a failure does not tell
    // which of them drew.
    EXPECT_TRUE(FramesEqual(draw.FrameBuffer(), before, "edge-nothing-drawn"));

    // A fixed picture keeps its draw rectangle for every blit.
    CPicture fixed = MakeRandomPicture(10, 10, 0, rng, 0, 0);
    fixed.fixed_position = 1;
    fixed.has_draw_rect = 1;
    fixed.draw_rect = Rect{2, 2, 4, 4};
    draw.DrawPictureOpaque(fixed);
    EXPECT_EQ(fixed.has_draw_rect, 1);
    // The window is 2 columns wide although the picture has 10, so the rectangle did limit this
    // blit and still stayed set.
    EXPECT_EQ(draw.LastBlitWindow().Columns(), 2);
}

TEST(PictureBlits, ClippedDrawUsesTheClipRectangle) {
    std::mt19937 rng(9);
    CDraw draw;
    draw.InitDrawSurface(kW, kH, 1);
    FillRandom(draw.FrameBuffer(), rng);
    const Surface before = draw.FrameBuffer();
    CPicture p = MakeRandomPicture(6, 5, 0, rng, 1, 1);

    draw.DrawPictureClipped(p);  // clip flag off: nothing
    EXPECT_TRUE(FramesEqual(draw.FrameBuffer(), before, "clipped-off"));

    // Setting the rectangle is also what turns clipping on; no flag is set separately here.
    draw.SetClipRect(Rect{3, 2, 20, 4});
    draw.DrawPictureClipped(p);
    Surface want = before;
    // The picture covers columns 1 to 6 and rows 1 to 5, so its overlap with the clip ends at
    // column 7, well before the clip's own right edge of 20.
    const Rect limit{3, 2, 7, 4};
    ModelByFlags(want, p, false, &limit);
    EXPECT_TRUE(FramesEqual(draw.FrameBuffer(), want, "clipped-area"));

    // A clip beside the picture: the draw-rectangle flag is cleared, nothing drawn.
    draw.FrameBuffer() = before;
    p.has_draw_rect = 1;
    // The picture ends before column 7 and starts at row 1, so this clip meets it in neither
    // direction.
    draw.SetClipRect(Rect{7, 0, 9, 1});
    draw.DrawPictureClipped(p);
    EXPECT_EQ(p.has_draw_rect, 0);
    EXPECT_TRUE(FramesEqual(draw.FrameBuffer(), before, "clipped-beside"));
}

TEST(PictureBlits, CaptureCopiesTheScreenUnderThePicture) {
    std::mt19937 rng(13);
    CDraw draw;
    draw.InitDrawSurface(kW, kH, 1);
    FillRandom(draw.FrameBuffer(), rng);
    CPicture p = MakeRandomPicture(4, 3, 0, rng, 7, -1);  // 2 columns and 1 row off screen
    // Keeps the random bytes from before the capture, because pixels with no screen under them
    // must keep their old colour.
    const CPicture original = p;
    draw.CaptureScreenToPicture(p);
    EXPECT_EQ(p.number, 9999);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            // Picture rows count from the bottom and ScreenRow from the top. Row 2 of the planes
            // lies at screen row -1 and stays unchanged, while row 1 receives screen row 0.
            const uint8_t* got = p.ColorRow(2 - r) + c * 3;
            const int sx = 7 + c, sy = -1 + r;
            const uint8_t* want = (sx < kW && sy >= 0) ? draw.FrameBuffer().ScreenRow(sy) + sx * 3
                                                       : original.ColorRow(2 - r) + c * 3;
            EXPECT_EQ(0, std::memcmp(got, want, 3)) << c << "," << r;
        }
}

TEST(PictureBlits, FillsAreClippedToTheScreen) {
    CDraw draw;
    draw.InitDrawSurface(kW, kH, 1);
    EXPECT_EQ(draw.FrameBuffer().PixelAt(4, 4), 0xFFFFFFu);  // cleared to white
    draw.FillRect(Rect{-3, 5, 4, 99}, 0x00332211);          // COLORREF: red 0x11
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            EXPECT_EQ(draw.FrameBuffer().PixelAt(x, y), (x < 4 && y >= 5) ? 0x112233u : 0xFFFFFFu) << x << "," << y;
}
