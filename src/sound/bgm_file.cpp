// The music-file player of the sound manager: one media graph per file played, started
// muted and unmuted once its position has passed half a millisecond (so that no click of
// the start is heard at full volume), looped by rewinding, faded out in 100-hundredths
// steps every 25 ms.
#include "archive/game_files.h"
#include "sound/sound.h"

namespace {
// 5000 units of 100 ns are 0.5 ms.
constexpr int64_t kUnmuteAfter = 5000;  // 100 ns units
constexpr int32_t kFadeStepMs = 25;
constexpr int32_t kFadeStepVolume = 100;
// Fifty steps of at least 25 ms last 1.25 s or more. The fiftieth stops the graph instead of
// lowering it, so a fade from 0 gets down to -4900 at most.
constexpr int32_t kFadeMaxSteps = 50;
}  // namespace

void Sound::SetMediaSystem(MediaSystem* media, std::function<void()> report_unavailable) {
    bgm_.media = media;
    bgm_.report_unavailable = std::move(report_unavailable);
}

void Sound::BuildBgmPathList(const std::vector<std::string>& names, const std::string& folder) {
    bgm_.names = names;
    bgm_.folder = folder;
}

bool Sound::CreateBgmGraph() {
    // One failure is remembered for good, so the player is told once and later requests return at
    // once.
    if (bgm_.unavailable) return false;
    bgm_.graph = bgm_.media ? bgm_.media->CreateGraph() : nullptr;
    if (bgm_.graph) return true;
    bgm_.unavailable = 1;
    if (bgm_.report_unavailable) bgm_.report_unavailable();
    return false;
}

void Sound::ReleaseBgmGraph() { bgm_.graph.reset(); }

// Returns -1 for an index outside the list, leaving bgm_file_index alone; 0 without a graph or
// when the file is not found or not rendered, with the index already set; 1 on success.
int Sound::RenderBgmFile(int32_t i) {
    if (i < 0 || size_t(i) >= bgm_.names.size()) return -1;
    bgm_file_index = i;
    if (!bgm_.graph) return 0;
    const std::string path = FindGameFileSjis(bgm_.folder, bgm_.names[size_t(i)]);
    return !path.empty() && bgm_.graph->RenderFile(path) ? 1 : 0;
}

void Sound::PlayBgmFile(int32_t i) {
    if (bgm_.unavailable || i < 0) return;
    // The old graph goes before the new file is tried, so a file that cannot be played leaves
    // silence, not the previous music.
    if (bgm_.graph && bgm_.graph->IsRunning()) bgm_.graph->Stop();
    ReleaseBgmGraph();
    if (!CreateBgmGraph()) return;
    if (RenderBgmFile(i) != 1) return;
    RunBgmGraphMuted();
    bgm_.unmuted = 0;
}

void Sound::RunBgmGraphMuted() {
    if (!bgm_.graph) return;
    bgm_.graph->SetVolume(kAudioVolumeMin);
    bgm_.graph->Run();
    bgm_file_running = 1;
}

void Sound::StopBgmGraph() {
    if (bgm_.graph) bgm_.graph->Stop();
    bgm_.fade_steps = 0;
}

void Sound::StopAndReleaseBgmFile() {
    StopBgmGraph();
    ReleaseBgmGraph();
    bgm_.fading = 0;
    bgm_file_running = 0;
    bgm_file_index = -1;
}

void Sound::SetBgmFileVolume(int32_t v) {
    if (bgm_.graph) bgm_.graph->SetVolume(v);
}

bool Sound::BgmGraphRunning() const { return bgm_.graph && bgm_.graph->IsRunning(); }

// Has to be polled regularly: it raises the volume of a muted start and returns 1 once the
// position has reached the stop position. A running fade keeps it from raising the volume.
int Sound::PollBgmGraph() {
    if (!bgm_on || !BgmGraphRunning()) return 0;
    int64_t current = 0, stop = 0;
    GetBgmPositions(current, stop);
    if (!bgm_.fading && current > kUnmuteAfter && !bgm_.unmuted) {
        bgm_.graph->SetVolume(bgm_volume);
        bgm_.unmuted = 1;
    }
    return current == stop ? 1 : 0;
}

void Sound::RewindBgmGraph() {
    int64_t earliest = 0, latest = 0;
    GetBgmAvailable(earliest, latest);
    // The stop position is set anew to the end of what is available, which is what the next end
    // test compares with.
    SetBgmPositions(0, latest);
}

void Sound::SetBgmPositions(int64_t current, int64_t stop) {
    if (bgm_.graph) bgm_.graph->SetPositions(current, stop);
}

void Sound::GetBgmPositions(int64_t& current, int64_t& stop) {
    // Without a graph the arguments keep their values, so callers set them to 0 first.
    if (bgm_.graph) bgm_.graph->GetPositions(&current, &stop);
}

void Sound::GetBgmAvailable(int64_t& earliest, int64_t& latest) {
    if (bgm_.graph) bgm_.graph->GetAvailable(&earliest, &latest);
}

void Sound::PollBgmFileLoop() {
    if (PollBgmGraph() != 1) return;
    RewindBgmGraph();
    RunBgmGraphMuted();
    // Each round starts muted like the first and is unmuted by a later poll.
    bgm_.unmuted = 0;
}

void Sound::StartBgmFadeOut() {
    bgm_.fade_accumulated_ms = 0;
    bgm_.fade_volume = bgm_volume;
    bgm_file_index = -1;
    // Zero elapsed time takes no step; it only sets the fading flag, or clears it when nothing is
    // running.
    StepBgmFadeOut(0);
}

void Sound::StepBgmFadeOut(int32_t elapsed_ms) {
    if (!BgmGraphRunning()) {
        bgm_.fading = 0;
        return;
    }
    bgm_.fade_accumulated_ms += elapsed_ms;
    bgm_.fading = 1;
    if (bgm_.fade_accumulated_ms < kFadeStepMs) return;
    // The excess is dropped, so a pass of 60 ms makes one step, not two.
    bgm_.fade_accumulated_ms = 0;
    bgm_.fade_volume = bgm_.graph->Volume();
    ++bgm_.fade_steps;
    // A graph that is still muted is already at the minimum and stops on its first step.
    if (bgm_.fade_volume < kAudioVolumeMin + 1 || bgm_.fade_steps >= kFadeMaxSteps) {
        bgm_.fading = 0;
        StopBgmGraph();
        return;
    }
    bgm_.graph->SetVolume(bgm_.fade_volume - kFadeStepVolume);
}
