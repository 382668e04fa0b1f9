// Music streams and the mixer: one refill (half a buffer copied from the decoded track)
// beside a memcpy of the same bytes; the mixer with four one-shot sounds and two streams
// in output frames per second against real time (44100 a second); the resampler's cost
// per second of audio beside the same mix at the output rate.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gamedata/audio_builder.h"
#include "platform/headless/headless_audio.h"
#include "sound/sound.h"

namespace {

constexpr int32_t kRate = 44100;

std::string MusicEntry(double seconds, double hz, bool loop) {
    const std::string ogg = AudioBuilder::OggVorbisFile(
        AudioBuilder::Sine(int32_t(seconds * kRate), 2, kRate, hz, 9000), 2, kRate);
    // The loop buffer of three seconds gives the chunk of a plain stream: one second.
    return loop ? AudioBuilder::MusicEntry(ogg, 1, int32_t(seconds * kRate) - 10, 3 * kRate)
                : AudioBuilder::MusicEntry(ogg);
}

void Open(Sound& sound, int32_t n, const std::string& entry) {
    SoundStream* s = sound.Stream(n);
    s->Data().AssignBytes(entry.data(), int32_t(entry.size()));
    std::lock_guard<std::mutex> lock(s->Lock());
    s->playing = s->active = 1;
    s->volume = -1000;
    if (sound.OpenStream(*s)) Sound::StartStreamPlaying(*s);
}

void BM_StreamRefill(benchmark::State& state) {
    HeadlessAudio mixer;
    Sound sound;
    sound.SetStreamWorkersThreaded(false);
    sound.InitDirectSound(&mixer);
    sound.CreateStreams(1);
    // Loop mode: once the whole track is decoded a refill is only the copy.
    Open(sound, 0, MusicEntry(6.0, 330, true));
    SoundStream& s = *sound.Stream(0);
    std::lock_guard<std::mutex> lock(s.Lock());
    for (int i = 0; i < 40 && !s.decoder_at_end; ++i) {
        s.buffer->SetPosition(i % 2 ? 0 : uint32_t(s.Half()));
        s.RefillLooped();
    }
    uint32_t flip = 0;
    for (auto _ : state) {
        s.buffer->SetPosition(flip++ % 2 ? 0 : uint32_t(s.Half()));
        s.RefillLooped();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * s.Half());
}
BENCHMARK(BM_StreamRefill);

void BM_CopyHalfBuffer(benchmark::State& state) {
    const size_t half = size_t(kRate) * 4 * 3 / 2;
    std::vector<uint8_t> in(half, 1), out(half);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), half);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(half));
}
BENCHMARK(BM_CopyHalfBuffer);

// One second of output from four one-shots (two voices at 22050 Hz, two effects at the
// output rate) and two streams refilled every 100 ms, as the timer does.
void BM_MixFourOneShotsTwoStreams(benchmark::State& state) {
    HeadlessAudio mixer;
    Sound sound;
    sound.SetStreamWorkersThreaded(false);
    sound.InitDirectSound(&mixer);
    sound.CreateStreams(2);
    Open(sound, 0, MusicEntry(4.0, 330, false));
    Open(sound, 1, MusicEntry(4.0, 495, true));
    std::vector<std::unique_ptr<AudioBuffer>> shots;
    for (int i = 0; i < 4; ++i) {
        AudioFormat f;
        f.channels = i < 2 ? 1 : 2;
        f.sample_rate = i < 2 ? 22050 : kRate;
        const std::vector<int16_t> s = AudioBuilder::Sine(f.sample_rate * 2, f.channels, f.sample_rate, 200 + 100 * i, 8000);
        shots.push_back(mixer.CreateBuffer(f, uint32_t(s.size() * 2)));
        shots.back()->Write(0, s.data(), uint32_t(s.size() * 2));
        shots.back()->SetVolume(-500);
        shots.back()->Play(true);
    }
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        for (int tick = 0; tick < 10; ++tick) {
            for (size_t done = 0; done < 4410; done += 1024) {
                mixer.Mix(out.data(), std::min<size_t>(1024, 4410 - done));
                benchmark::DoNotOptimize(out.data());
            }
            sound.StepStreamFades();
            sound.ServeStreamWorkers();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 44100);
    state.counters["x_real_time"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    sound.StopAll();
}
BENCHMARK(BM_MixFourOneShotsTwoStreams)->Unit(benchmark::kMillisecond);

// One second of a stereo buffer at `rate` mixed to the output: at 44100 the plain copy,
// otherwise through the resampler. The time per iteration is the cost per second of audio.
void BM_MixOneSecondAtRate(benchmark::State& state) {
    const int32_t rate = int32_t(state.range(0));
    HeadlessAudio mixer;
    AudioFormat f;
    f.sample_rate = rate;
    const std::vector<int16_t> s = AudioBuilder::Sine(rate, 2, rate, 440, 9000);
    auto b = mixer.CreateBuffer(f, uint32_t(s.size() * 2));
    b->Write(0, s.data(), uint32_t(s.size() * 2));
    b->Play(true);
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        for (size_t done = 0; done < size_t(kRate); done += 1024) {
            mixer.Mix(out.data(), std::min<size_t>(1024, size_t(kRate) - done));
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRate);
}
BENCHMARK(BM_MixOneSecondAtRate)->Arg(44100)->Arg(22050)->Arg(48000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
