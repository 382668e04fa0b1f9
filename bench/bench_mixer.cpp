// The mixer: four playing 16-bit stereo buffers mixed into one second of output,
// beside a plain copy of the same number of bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/headless/headless_audio.h"

namespace {

constexpr size_t kFrames = 44100;
constexpr size_t kBlock = 1024;  // frames per pull, as an audio callback asks

void BM_MixFourBuffers(benchmark::State& state) {
    HeadlessAudio mixer;
    AudioFormat f;
    std::vector<int16_t> samples(kFrames * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((i * 37) % 20000 - 10000);
    std::vector<std::unique_ptr<AudioBuffer>> buffers;
    for (int i = 0; i < 4; ++i) {
        buffers.push_back(mixer.CreateBuffer(f, uint32_t(samples.size() * 2)));
        buffers.back()->Write(0, samples.data(), uint32_t(samples.size() * 2));
        buffers.back()->SetVolume(-300 * i);
        buffers.back()->Play(true);
    }
    std::vector<int16_t> out(kBlock * 2);
    for (auto _ : state) {
        for (size_t done = 0; done < kFrames; done += kBlock) {
            mixer.Mix(out.data(), std::min(kBlock, kFrames - done));
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrames * 4));
}
BENCHMARK(BM_MixFourBuffers);

void BM_CopySecondOfAudio(benchmark::State& state) {
    std::vector<int16_t> in(kFrames * 2, 1), out(kFrames * 2);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size() * 2);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrames * 4));
}
BENCHMARK(BM_CopySecondOfAudio);

}  // namespace

BENCHMARK_MAIN();
