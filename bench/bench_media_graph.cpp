// The music-file graph: one second of a 44100 Hz stereo Ogg Vorbis file decoded,
// converted and pushed into the mixer (seek to the start, then fill and drain), beside a
// memcpy of the second's 176400 output bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gamedata/audio_builder.h"
#include "gamedata/temp_dir.h"
#include "platform/headless/headless_audio.h"
#include "platform/media/ffmpeg_media_graph.h"

namespace {

constexpr int32_t kRate = 44100;

void BM_MusicFileSecond(benchmark::State& state) {
    TempDir dir;
    dir.Write("music.ogg", AudioBuilder::OggVorbisFile(AudioBuilder::Sine(kRate, 2, kRate, 330, 9000), 2, kRate));
    HeadlessAudio mixer;
    auto graph = MakeFfmpegMediaGraph(&mixer, false);
    if (!graph->RenderFile(dir.File("music.ogg"))) {
        state.SkipWithError("the file did not render");
        return;
    }
    graph->Run();
    std::vector<int16_t> out(2048 * 2);
    for (auto _ : state) {
        graph->SetPositions(0, 10000000);
        int64_t current = 0, stop = 1;
        while (current != stop) {
            graph->GetPositions(&current, &stop);
            mixer.Mix(out.data(), 2048);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRate * 4);
}
BENCHMARK(BM_MusicFileSecond)->Unit(benchmark::kMillisecond);

void BM_MemcpySecondOfOutput(benchmark::State& state) {
    std::vector<uint8_t> src(size_t(kRate) * 4, 7), dst(size_t(kRate) * 4);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_MemcpySecondOfOutput);

}  // namespace

BENCHMARK_MAIN();
