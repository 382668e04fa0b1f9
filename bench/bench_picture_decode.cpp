// The picture decoders at 1280 x 720: PNG (RGB and RGBA) and the own format (flat, keyed,
// alpha), each beside a memcpy of the bytes it writes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "archive/picture.h"
#include "gamedata/picture_builder.h"

namespace {

constexpr int32_t kW = 1280;
constexpr int32_t kH = 720;

// A picture of smooth gradients with a little noise: compresses like artwork, not like
// pure noise.
RgbaImage Artwork(bool with_alpha) {
    RgbaImage image(kW, kH);
    const RgbaImage noise = MakeNoiseImage(kW, kH, 5, false);
    for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
            const uint8_t* n = noise.At(x, y);
            const int dx = x - kW / 2;
            const int dy = y - kH / 2;
            // Squared distance from the centre, scaled down: ring 60 begins about 232 pixels out
            // and ring 90 about 285. In the corner it reaches 599.
            const int ring = (dx * dx + dy * dy) / 900;
            // With alpha, the disc inside ring 60 is opaque, the band up to ring 89 has alpha 120
            // to 178, and the rest is fully transparent. All three kinds of pixel therefore occur.
            const uint8_t a = !with_alpha ? 255 : ring < 60 ? 255 : ring < 90 ? uint8_t(ring * 2) : 0;
            // The narrowing to a byte wraps: at x = 1279 red is 255 plus up to 7, so it can come
            // out as 0 to 6. Green peaks at 239 + 7 = 246 and never wraps.
            image.Set(x, y, uint8_t(x / 5 + (n[0] & 7)), uint8_t(y / 3 + (n[1] & 7)),
                      uint8_t(ring + (n[2] & 3)), a);
        }
    }
    return image;
}

// Colour, alpha and both planes are filled the same way whatever the flags, so the entries for the
// three own-format benchmarks differ only through the flags value.
std::string OwnEntry(uint32_t flags) {
    const RgbaImage art = Artwork(true);
    OwnPicture own(kW, kH, flags);
    for (int32_t row = 0; row < kH; ++row) {
        for (int32_t x = 0; x < kW; ++x) {
            const uint8_t* p = art.At(x, kH - 1 - row);
            const size_t k = size_t(row) * kW + size_t(x);
            own.bgr[k * 3] = p[2];
            own.bgr[k * 3 + 1] = p[1];
            own.bgr[k * 3 + 2] = p[0];
            // The single alpha value is repeated for each of the three colour channels.
            own.alpha3[k * 3] = own.alpha3[k * 3 + 1] = own.alpha3[k * 3 + 2] = p[3];
            // Opaque pixels go to plane1 and partly transparent ones to plane2, never both. Alpha
            // 150 sets plane2 alone, and alpha 0 sets neither.
            own.plane1[k] = p[3] == 255;
            own.plane2[k] = p[3] != 255 && p[3] != 0;
        }
    }
    return BuildOwnPictureEntry(own);
}

// The mask size counts twice because there are two masks. The sum is taken in 64 bits.
int64_t OutputBytes(const CPicture& p) {
    return int64_t(p.color_size) + p.alpha_size + 2 * int64_t(p.mask_size);
}

void RunDecode(benchmark::State& state, const std::string& entry) {
    // One picture object is decoded into again on every pass.
    PicturePtr picture = NewPicture();
    const auto* data = reinterpret_cast<const uint8_t*>(entry.data());
    for (auto _ : state) {
        picture->Decode(data, entry.size());
        benchmark::DoNotOptimize(picture->color.Data());
    }
    // The sizes are read after the loop, since they describe the picture that Decode has filled
    // in.
    state.SetBytesProcessed(int64_t(state.iterations()) * OutputBytes(*picture));
    state.counters["entry_bytes"] = double(entry.size());
}

void BM_DecodePngRgb(benchmark::State& state) {
    // Static, so drawing and encoding the art happens once, before the timed loop. The other
    // decode benchmarks do the same.
    static const std::string entry = BuildPngPictureEntry(EncodePng(Artwork(false), {PngColor::Rgb}));
    RunDecode(state, entry);
}

void BM_DecodePngRgba(benchmark::State& state) {
    static const std::string entry = BuildPngPictureEntry(EncodePng(Artwork(true), {PngColor::Rgba}));
    RunDecode(state, entry);
}

void BM_DecodeOwnFlat(benchmark::State& state) {
    static const std::string entry = OwnEntry(0);
    RunDecode(state, entry);
}

void BM_DecodeOwnKeyed(benchmark::State& state) {
    static const std::string entry = OwnEntry(3);
    RunDecode(state, entry);
}

void BM_DecodeOwnAlpha(benchmark::State& state) {
    static const std::string entry = OwnEntry(7);
    RunDecode(state, entry);
}

// memcpy of the bytes a flat picture holds (colour), an RGB one (colour and two masks) and
// an RGBA one (colour, alpha, two masks): the physical limit of the decoders above.
void BM_MemcpySameBytes(benchmark::State& state) {
    const size_t n = size_t(state.range(0));
    // Both vectors are written here, so their memory has been touched before timing starts.
    std::vector<uint8_t> from(n, 1), to(n);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), n);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

}  // namespace

BENCHMARK(BM_DecodePngRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngRgba)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeOwnFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeOwnKeyed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeOwnAlpha)->Unit(benchmark::kMillisecond);
// Bytes per pixel: 3 for colour, 5 with two one-byte masks, 8 with three alpha bytes as well. That
// makes 2,764,800, 4,608,000 and 7,372,800 bytes.
BENCHMARK(BM_MemcpySameBytes)->Arg(kW * kH * 3)->Arg(kW * kH * 5)->Arg(kW * kH * 8)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
