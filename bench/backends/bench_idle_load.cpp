// The load of a page that waits for a click, on the desktop platform: a still page, and a
// page with a 200 x 300 figure that blinks (eyes open 1.2 s, closed 150 ms). Each run
// plays the page for two seconds of wall time after the click wait begins and reports the
// process's CPU time as a share of one core, the passes and the window uploads (the
// window's client image changing) per second.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gamedata/animation_builder.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/script_assembler.h"
#include "platform/qt/qt_application.h"
#include "desktop_platform.h"
#include "platform/qt/qt_window.h"
#include "shell/orvella_app.h"

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::string Square(int32_t w, int32_t h, uint8_t grey) {
    OwnPicture p(w, h, 0);
    for (size_t i = 0; i < p.bgr.size(); ++i) p.bgr[i] = uint8_t(grey + (i / 3) % 7);
    return BuildOwnPictureEntry(p);
}

// A 1280 x 720 game: a background, the figure (slot 0, blinking when `blinking`), the
// message window with one line of text that waits for a click.
struct GameFolder {
    std::string root;
    GameFolder(bool blinking) {
        char pattern[] = "/tmp/orvella-bench-idle-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made) std::exit(1);
        root = made;
        GameBuilder b("待機", 1280, 720);
        for (auto [key, value] : {std::pair{"T", -1}, {"C", -1}, {"N", 1}, {"X", 1}, {"AL", 60}, {"AT", 568},
                                  {"AR", 1220}, {"AB", 700}})
            b.SetKey(key, value);
        b.AddEntry('b', Square(1280, 720, 120));  // 0 background
        b.AddEntry('b', Square(200, 300, 40));    // 1 eyes open
        b.AddEntry('b', Square(200, 300, 80));    // 2 eyes closed
        FrameProgramSpec blink;
        blink.rest_picture = 1;
        blink.rows = {{ShowRecord(1, 1200), ShowRecord(2, 150)}};
        b.AddEntry('p', BuildFrameProgram(blink));
        SlotDefinitionSpec background;
        background.pictures = {0};
        background.poses = {{0, 0, 0, 0}};
        SlotDefinitionSpec figure;
        figure.pictures = {1};
        figure.programs = {0};
        figure.poses = {{540, 200, 1, 0}};
        b.AddEntry('f', BuildSlotDefinition(background));
        b.AddEntry('f', BuildSlotDefinition(figure));
        b.AddScript(0, ScriptAssembler().Assemble(std::string("slot 0 1 1 0 2 1\n") +
                                                  (blinking ? "slot 1 1 2 0 2 1\n" : "slot 1 1 1 0 2 1\n") +
                                                  "ShowMessageWindow\n"
                                                  "> 待っています。\n"
                                                  "PageBreak\n"
                                                  "end:\n"
                                                  "GotoLine @end\n"));
        b.Write(root + "/game");
        std::filesystem::create_directories(root + "/data");
    }
    ~GameFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

QtApplication& Application() {
    static int argc = 1;
    static char name[] = "bench_idle_load";
    static char* argv[] = {name, nullptr};
    static QtApplication app(argc, argv);
    return app;
}

void RunPage(benchmark::State& state, bool blinking) {
    Application();
    GameFolder folder(blinking);
    AppOptions o;
    o.game_folder = folder.root + "/game";
    o.data_home = folder.root + "/data";
    o.home = folder.root;
    double core = 0, passes = 0, uploads = 0;
    for (auto _ : state) {
        DesktopPlatform platform;
        COrvellaApp app(platform.Get(), o);
        if (!app.StartUp()) {
            state.SkipWithError("the game did not start");
            return;
        }
        // Up to the click wait (bounded), then two seconds of waiting.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!app.Executive().MessageClickWait() && std::chrono::steady_clock::now() < give_up)
            if (!app.RunPass()) break;
        if (!app.Executive().MessageClickWait()) {
            state.SkipWithError("the page never waited for a click");
            return;
        }
        const double cpu0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        const auto end = t0 + std::chrono::seconds(2);
        int64_t n = 0, changes = 0;
        qint64 key = platform.MainWindow().ClientImage().cacheKey();
        while (std::chrono::steady_clock::now() < end) {
            if (!app.RunPass()) break;
            ++n;
            const qint64 k = platform.MainWindow().ClientImage().cacheKey();
            if (k != key) ++changes;
            key = k;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        core = (CpuSeconds() - cpu0) / wall;
        passes = double(n) / wall;
        uploads = double(changes) / wall;
        app.ShutDown();
    }
    state.counters["core_percent"] = core * 100;
    state.counters["passes_per_s"] = passes;
    state.counters["presents_per_s"] = uploads;
}

void BM_StillPageWaiting(benchmark::State& state) { RunPage(state, false); }
void BM_BlinkingPageWaiting(benchmark::State& state) { RunPage(state, true); }
BENCHMARK(BM_StillPageWaiting)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BlinkingPageWaiting)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
