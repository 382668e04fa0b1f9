// LZSS decoding throughput (bytes of output per second) on a 4 MB picture-like entry and
// on text-like data, beside a memcpy of the same number of bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/lzw.h"
#include "gamedata/lzss_encoder.h"

namespace {

// 24-bit rows of a picture: smooth gradients, flat areas and some noise.
std::string PictureLike() {
    // 1024 x 1365 x 3 is 4,193,280 bytes, which the reserve below takes at once.
    const int width = 1024, height = 1365;  // about 4 MB of B, G, R
    std::string s;
    s.reserve(size_t(width) * height * 3);
    std::mt19937 rng(11);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Tiles of 128 x 128 pixels, one diagonal in three flat: tiles (0,0) and (1,2) are
            // flat, (1,0) is not. Flat tiles give long repeats, the others short ones.
            const bool flat = (x / 128 + y / 128) % 3 == 0;
            // One noise value from 0 to 4 serves the first two bytes of the pixel, and the third
            // stays smooth. A flat pixel draws nothing from the generator.
            const int noise = flat ? 0 : int(rng() % 5);
            // The mask wraps values past 255: x = 1023 with noise 4 gives 255 + 4 = 259, stored as
            // 3.
            s.push_back(char(flat ? 0x30 : (x / 4 + noise) & 0xFF));
            s.push_back(char(flat ? 0x60 : (y / 6 + noise) & 0xFF));
            s.push_back(char(flat ? 0x90 : ((x + y) / 8) & 0xFF));
        }
    }
    return s;
}

std::string TextLike() {
    static const char* words[] = {"the", "message", "window", "shows", "a", "line", "of",
                                  "text", "and", "waits", "for", "click", "\x82\xA0", "\x82\xA2"};
    std::mt19937 rng(5);
    std::string s;
    // The size is tested before a word is added, so the text ends up to 7 bytes past 1 MiB.
    while (s.size() < (1u << 20)) {
        // The 14 must match the number of entries in words.
        s += words[rng() % 14];
        s += (rng() % 9 == 0) ? "\n" : " ";
    }
    return s;
}

struct Fixture {
    std::string plain;
    std::string packed;
};

const Fixture& Picture() {
    // The static is built on the first call only, so the slow encoding runs once even though the
    // library may call a benchmark function several times to settle its iteration count.
    static const Fixture f = [] {
        Fixture x{PictureLike(), {}};
        x.packed = EncodeLzss(x.plain);
        return x;
    }();
    return f;
}

const Fixture& Text() {
    static const Fixture f = [] {
        Fixture x{TextLike(), {}};
        x.packed = EncodeLzss(x.plain);
        return x;
    }();
    return f;
}

void Decode(benchmark::State& state, const Fixture& f) {
    // The buffer has exactly the plain size, and that size is also the output limit given to the
    // decoder.
    std::vector<uint8_t> out(f.plain.size());
    for (auto _ : state) {
        size_t n = LZW::DecodeLzss(reinterpret_cast<const uint8_t*>(f.packed.data()), f.packed.size(),
                                   out.data(), out.size());
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    // Compared after the loop, so the check adds nothing to the measured time. It sees the output
    // of the last pass.
    if (std::memcmp(out.data(), f.plain.data(), out.size()) != 0) state.SkipWithError("decoded bytes differ");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.plain.size()));
    // Packed size over plain size: 0.25 would mean four plain bytes from each packed one.
    state.counters["ratio"] = double(f.packed.size()) / double(f.plain.size());
}

void Memcpy(benchmark::State& state, const Fixture& f) {
    std::vector<uint8_t> out(f.plain.size());
    for (auto _ : state) {
        std::memcpy(out.data(), f.plain.data(), out.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.plain.size()));
}

void BM_LzssDecodePicture(benchmark::State& state) { Decode(state, Picture()); }
void BM_MemcpyPicture(benchmark::State& state) { Memcpy(state, Picture()); }
void BM_LzssDecodeText(benchmark::State& state) { Decode(state, Text()); }
void BM_MemcpyText(benchmark::State& state) { Memcpy(state, Text()); }

}  // namespace

BENCHMARK(BM_LzssDecodePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssDecodeText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyText)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
