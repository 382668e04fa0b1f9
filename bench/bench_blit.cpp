// The compositor's blits at 1280 x 720: the fill, the opaque blit in each blend mode, the
// keyed and masked blits (full screen, and a 256 x 256 sprite cut at each screen edge),
// the constant-alpha family, each beside a memcpy of the same bytes (the physical limit),
// and, when pixman is present, pixman's OVER compositing of the same pictures.
//
// Every benchmark reports the bytes it writes to the frame buffer per second
// (bytes_per_second) and, as "moved", the memcpy-equivalent traffic: half of every byte
// read (picture planes, frame buffer) and written, which is what a memcpy of the same
// bytes counts. The argument picks the kernels: 0 the scalar reference, 1 the fastest
// for this processor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#if defined(ORVELLA_HAVE_PIXMAN)
#include <pixman.h>
#endif

#include "archive/picture.h"
#include "compositor/cdraw.h"

namespace {

constexpr int32_t kW = 1280;
constexpr int32_t kH = 720;
constexpr int32_t kSpriteSide = 256;

enum class Shape { kSolid, kSprite, kTranslucent };

// A picture with random colours. kSprite: a disc, solid inside, an 8-pixel blended rim
// (alpha falling outwards, equal for the three channels), clear outside, as a character
// sprite has; kTranslucent: every pixel blended with a random alpha.
CPicture MakePicture(int32_t w, int32_t h, uint8_t flags, Shape shape, uint32_t seed) {
    std::mt19937 rng(seed);
    CPicture p;
    p.Allocate(w, h, flags);
    p.number = 1;
    for (int32_t i = 0; i < p.color_size; ++i) p.color.Data()[i] = uint8_t(rng());
    if (!(flags & CPicture::kFlagDrawMask)) return p;
    const int64_t cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int64_t i = int64_t(y) * w + x;
            const int64_t dx = x - cx, dy = y - cy;
            const int64_t d2 = dx * dx + dy * dy;
            uint8_t draw = 0, blend = 0, a = 0;
            if (shape == Shape::kTranslucent) {
                blend = 1;
                a = uint8_t(rng());
            } else if (shape == Shape::kSolid || d2 < (r - 8) * (r - 8)) {
                draw = 1;
            } else if (d2 < r * r) {
                if (flags & CPicture::kFlagAlpha) {
                    blend = 1;
                    a = uint8_t(255 - 255 * (d2 - (r - 8) * (r - 8)) / (r * r - (r - 8) * (r - 8)));
                } else {
                    draw = 1;
                }
            }
            p.draw_mask.Data()[i] = draw;
            if (flags & CPicture::kFlagAlpha) {
                p.blend_mask.Data()[i] = blend;
                p.alpha.Data()[3 * i] = p.alpha.Data()[3 * i + 1] = p.alpha.Data()[3 * i + 2] = a;
            }
        }
    return p;
}

const BlitKernels& KernelsFor(int64_t arg) { return arg == 0 ? ScalarBlitKernels() : ActiveBlitKernels(); }

void Label(benchmark::State& state) { state.SetLabel(KernelsFor(state.range(0)).name); }

struct Frame {
    CDraw draw;
    Frame() {
        draw.InitDrawSurface(kW, kH, 5);
        std::mt19937 rng(99);
        for (size_t i = 0; i < draw.FrameBuffer().ByteSize(); ++i) draw.FrameBuffer().Data()[i] = uint8_t(rng());
    }
};

constexpr int64_t kFrameBytes = int64_t(kW) * kH * 3;

// ---- the physical limit ----

void BM_Memcpy(benchmark::State& state) {
    const size_t bytes = size_t(state.range(0));
    std::vector<uint8_t> src(bytes, 7), dst(bytes, 0);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["moved"] = benchmark::Counter(double(state.iterations()) * double(bytes), benchmark::Counter::kIsRate,
                                                 benchmark::Counter::kIs1024);
}
// The memcpy-equivalent bytes of each kind of full-screen blit (kMoved* below times the
// frame's pixels: 3, 4.5, 5 and 7 bytes a pixel), so that each blit's moved rate stands
// beside a memcpy of as many bytes; and of the edge sprites.
BENCHMARK(BM_Memcpy)
    ->Arg(kFrameBytes)
    ->Arg(kFrameBytes * 3 / 2)
    ->Arg(kFrameBytes * 5 / 3)
    ->Arg(kFrameBytes * 7 / 3)
    ->Arg(4 * kSpriteSide * kSpriteSide / 2 * 3);

// ---- fill ----

void BM_Fill(benchmark::State& state) {
    Frame f;
    for (auto _ : state) {
        f.draw.ClearScreenToBackground();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFrameBytes);
}
BENCHMARK(BM_Fill);

// ---- full-screen blits ----

// Memcpy-equivalent bytes per pixel of each kind of blit: (bytes read + written) / 2.
constexpr double kMovedCopy = 3;          // colour in, frame out
constexpr double kMovedBlend = 4.5;       // colour and frame in, frame out
constexpr double kMovedKeyed = 5;         // colour, mask and frame in, frame out
constexpr double kMovedMasked = 7;        // colour, alpha, two masks and frame in, frame out

void SetMoved(benchmark::State& state, int64_t pixels, double per_pixel) {
    state.counters["moved"] = benchmark::Counter(double(state.iterations()) * double(pixels) * per_pixel,
                                                 benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
}

template <class Draw>
void FullScreen(benchmark::State& state, CPicture& p, Draw draw, double moved) {
    Frame f;
    f.draw.SetBlitKernels(KernelsFor(state.range(0)));
    Label(state);
    for (auto _ : state) {
        draw(f.draw, p);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFrameBytes);
    SetMoved(state, int64_t(kW) * kH, moved);
}

void BM_OpaqueCopy(benchmark::State& state) {
    CPicture p = MakePicture(kW, kH, 0, Shape::kSolid, 1);
    FullScreen(state, p, [](CDraw& d, CPicture& q) { d.DrawPictureOpaque(q); }, kMovedCopy);
}
void BM_OpaqueBurnOrScreen(benchmark::State& state) {
    CPicture p = MakePicture(kW, kH, 0, Shape::kSolid, 1);
    p.blend_mode = 1;
    FullScreen(state, p, [](CDraw& d, CPicture& q) { d.DrawPictureOpaque(q); }, kMovedBlend);
}
void BM_OpaqueScreen(benchmark::State& state) {
    CPicture p = MakePicture(kW, kH, 0, Shape::kSolid, 1);
    p.blend_mode = 2;
    FullScreen(state, p, [](CDraw& d, CPicture& q) { d.DrawPictureOpaque(q); }, kMovedBlend);
}
void BM_OpaqueMultiply(benchmark::State& state) {
    CPicture p = MakePicture(kW, kH, 0, Shape::kSolid, 1);
    p.blend_mode = 3;
    FullScreen(state, p, [](CDraw& d, CPicture& q) { d.DrawPictureOpaque(q); }, kMovedBlend);
}
void BM_OpaqueGrey(benchmark::State& state) {
    CPicture p = MakePicture(kW, kH, 0, Shape::kSolid, 1);
    FullScreen(state, p, [](CDraw& d, CPicture& q) {
        d.SetGreyscaleFlag(1);
        d.DrawPictureOpaque(q);
    }, kMovedCopy);
}
void BM_KeyedSprite(benchmark::State& state) {
    CPicture p = MakePicture(kW, kH, 3, Shape::kSprite, 2);
    FullScreen(state, p, [](CDraw& d, CPicture& q) { d.DrawPictureKeyed(q); }, kMovedKeyed);
}
void BM_MaskedSprite(benchmark::State& state) {
    CPicture p = MakePicture(kW, kH, 7, Shape::kSprite, 3);
    FullScreen(state, p, [](CDraw& d, CPicture& q) { d.DrawPictureMasked(q); }, kMovedMasked);
}
void BM_MaskedTranslucent(benchmark::State& state) {
    CPicture p = MakePicture(kW, kH, 7, Shape::kTranslucent, 4);
    FullScreen(state, p, [](CDraw& d, CPicture& q) { d.DrawPictureMasked(q); }, kMovedMasked);
}
void BM_MaskedTranslucentScreen(benchmark::State& state) {
    CPicture p = MakePicture(kW, kH, 7, Shape::kTranslucent, 4);
    p.blend_mode = 2;
    FullScreen(state, p, [](CDraw& d, CPicture& q) { d.DrawPictureMasked(q); }, kMovedMasked);
}
void BM_MaskedWithLevel(benchmark::State& state) {
    CPicture p = MakePicture(kW, kH, 7, Shape::kTranslucent, 4);
    p.alpha_level = 40;
    FullScreen(state, p, [](CDraw& d, CPicture& q) { d.DrawPictureMasked(q); }, kMovedMasked);
}
BENCHMARK(BM_OpaqueCopy)->Arg(0)->Arg(1);
BENCHMARK(BM_OpaqueBurnOrScreen)->Arg(0)->Arg(1);
BENCHMARK(BM_OpaqueScreen)->Arg(0)->Arg(1);
BENCHMARK(BM_OpaqueMultiply)->Arg(0)->Arg(1);
BENCHMARK(BM_OpaqueGrey)->Arg(1);
BENCHMARK(BM_KeyedSprite)->Arg(0)->Arg(1);
BENCHMARK(BM_MaskedSprite)->Arg(0)->Arg(1);
BENCHMARK(BM_MaskedTranslucent)->Arg(0)->Arg(1);
BENCHMARK(BM_MaskedTranslucentScreen)->Arg(0)->Arg(1);
BENCHMARK(BM_MaskedWithLevel)->Arg(1);

// The constant-alpha family over an opaque picture and over the translucent one.
template <int Fn>
void BM_Fade(benchmark::State& state) {
    CPicture p = MakePicture(kW, kH, 0, Shape::kSolid, 5);
    FullScreen(state, p, [](CDraw& d, CPicture& q) { d.DrawPictureBlended(q, 160, Fn); }, kMovedBlend);
}
void BM_FadeMaskedTranslucent(benchmark::State& state) {
    CPicture p = MakePicture(kW, kH, 7, Shape::kTranslucent, 6);
    FullScreen(state, p, [](CDraw& d, CPicture& q) { d.DrawPictureAlpha(q, 160); }, kMovedMasked);
}
void BM_FadeKeyedSprite(benchmark::State& state) {
    CPicture p = MakePicture(kW, kH, 3, Shape::kSprite, 7);
    FullScreen(state, p, [](CDraw& d, CPicture& q) { d.DrawPictureAlpha(q, 160); }, kMovedKeyed);
}
BENCHMARK(BM_Fade<0>)->Name("BM_FadeCopy")->Arg(0)->Arg(1);
BENCHMARK(BM_Fade<1>)->Name("BM_FadeScreen")->Arg(0)->Arg(1);
BENCHMARK(BM_Fade<2>)->Name("BM_FadeMultiply")->Arg(0)->Arg(1);
BENCHMARK(BM_Fade<3>)->Name("BM_FadeThresholdDodge")->Arg(0)->Arg(1);
BENCHMARK(BM_FadeKeyedSprite)->Arg(0)->Arg(1);
BENCHMARK(BM_FadeMaskedTranslucent)->Arg(0)->Arg(1);

// ---- a 256 x 256 sprite cut at each edge (half of it on screen each time) ----

template <class Draw>
void AtEdges(benchmark::State& state, CPicture& p, Draw draw, double moved) {
    Frame f;
    f.draw.SetBlitKernels(KernelsFor(state.range(0)));
    Label(state);
    const Point places[4] = {{-kSpriteSide / 2, 100}, {kW - kSpriteSide / 2, 300}, {500, -kSpriteSide / 2}, {700, kH - kSpriteSide / 2}};
    for (auto _ : state) {
        for (Point at : places) {
            p.x = at.x;
            p.y = at.y;
            draw(f.draw, p);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 4 * kSpriteSide * kSpriteSide / 2 * 3);
    SetMoved(state, 4 * kSpriteSide * kSpriteSide / 2, moved);
}
void BM_EdgeOpaque(benchmark::State& state) {
    CPicture p = MakePicture(kSpriteSide, kSpriteSide, 0, Shape::kSolid, 8);
    AtEdges(state, p, [](CDraw& d, CPicture& q) { d.DrawPictureOpaque(q); }, kMovedCopy);
}
void BM_EdgeKeyed(benchmark::State& state) {
    CPicture p = MakePicture(kSpriteSide, kSpriteSide, 3, Shape::kSprite, 8);
    AtEdges(state, p, [](CDraw& d, CPicture& q) { d.DrawPictureKeyed(q); }, kMovedKeyed);
}
void BM_EdgeMasked(benchmark::State& state) {
    CPicture p = MakePicture(kSpriteSide, kSpriteSide, 7, Shape::kSprite, 9);
    AtEdges(state, p, [](CDraw& d, CPicture& q) { d.DrawPictureMasked(q); }, kMovedMasked);
}
void BM_EdgeFadeMasked(benchmark::State& state) {
    CPicture p = MakePicture(kSpriteSide, kSpriteSide, 7, Shape::kSprite, 10);
    AtEdges(state, p, [](CDraw& d, CPicture& q) { d.DrawPictureAlpha(q, 128); }, kMovedMasked);
}
BENCHMARK(BM_EdgeOpaque)->Arg(0)->Arg(1);
BENCHMARK(BM_EdgeKeyed)->Arg(0)->Arg(1);
BENCHMARK(BM_EdgeMasked)->Arg(0)->Arg(1);
BENCHMARK(BM_EdgeFadeMasked)->Arg(0)->Arg(1);

#if defined(ORVELLA_HAVE_PIXMAN)

// ---- pixman OVER on the same pictures ----

// The picture as premultiplied a8r8g8b8, top row first (pixman's order), with the blend
// pixels' third alpha byte, solid pixels 255, untouched pixels 0.
std::vector<uint32_t> ToPremultipliedArgb(const CPicture& p) {
    std::vector<uint32_t> out(size_t(p.width) * size_t(p.height));
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) {
            const size_t i = size_t(p.height - 1 - y) * size_t(p.width) + size_t(x);
            const uint8_t* c = p.color.Data() + 3 * i;
            uint32_t a = 255;
            if (p.HasMasks()) a = p.blend_mask.Data()[i] ? p.alpha.Data()[3 * i + 2] : p.draw_mask.Data()[i] ? 255 : 0;
            const uint32_t b = c[0] * a / 255, g = c[1] * a / 255, r = c[2] * a / 255;
            out[size_t(y) * size_t(p.width) + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
        }
    return out;
}

// argument: 0 onto r8g8b8 (our frame format, in place), 1 onto x8r8g8b8 (pixman's
// 32-bit destination).
void PixmanOver(benchmark::State& state, const CPicture& p, uint8_t solid_alpha) {
    std::vector<uint32_t> argb = ToPremultipliedArgb(p);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, p.width, p.height, argb.data(), p.width * 4);
    Frame f;
    std::vector<uint32_t> wide(size_t(kW) * kH, 0x00808080);
    pixman_image_t* dst = state.range(0) == 0
                              ? pixman_image_create_bits(PIXMAN_r8g8b8, kW, kH,
                                                         reinterpret_cast<uint32_t*>(f.draw.FrameBuffer().Data()), kW * 3)
                              : pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, wide.data(), kW * 4);
    pixman_image_t* mask = nullptr;
    if (solid_alpha != 255) {
        pixman_color_t c = {0, 0, 0, uint16_t(solid_alpha * 257)};
        mask = pixman_image_create_solid_fill(&c);
    }
    state.SetLabel(state.range(0) == 0 ? "pixman onto r8g8b8" : "pixman onto x8r8g8b8");
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFrameBytes);
    SetMoved(state, int64_t(kW) * kH, state.range(0) == 0 ? 5 : 6);  // a8r8g8b8 in, frame in and out
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(dst);
    pixman_image_unref(src);
}

void BM_PixmanOverTranslucent(benchmark::State& state) {
    PixmanOver(state, MakePicture(kW, kH, 7, Shape::kTranslucent, 4), 255);
}
void BM_PixmanOverSprite(benchmark::State& state) { PixmanOver(state, MakePicture(kW, kH, 7, Shape::kSprite, 3), 255); }
void BM_PixmanOverSolidAlpha(benchmark::State& state) {
    PixmanOver(state, MakePicture(kW, kH, 0, Shape::kSolid, 5), 160);
}
BENCHMARK(BM_PixmanOverTranslucent)->Arg(0)->Arg(1);
BENCHMARK(BM_PixmanOverSprite)->Arg(0)->Arg(1);
BENCHMARK(BM_PixmanOverSolidAlpha)->Arg(0)->Arg(1);

#endif

}  // namespace

BENCHMARK_MAIN();
