// Start-up of the desktop program on the sample game: from making the Qt platform and the
// application to the first frame the game loop presents into the window, and the resident
// memory once the first scene (the title and the meadow with the first page) is on screen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "desktop_platform.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_window.h"
#include "sample_game.h"
#include "shell/orvella_app.h"

namespace {

// The sample game's folder and a home for its saves, written once per run.
struct SampleFolder {
    std::string root;
    std::string game;
    std::string data_home;

    SampleFolder() {
        char pattern[] = "/tmp/orvella-bench-startup-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        root = made;
        game = root + "/game";
        data_home = root + "/data";
        std::filesystem::create_directories(game);
        std::filesystem::create_directories(data_home);
        BuildSampleGame().Write(game);
    }
    ~SampleFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

SampleFolder& Folder() {
    static SampleFolder folder;
    return folder;
}

QtApplication& Application() {
    static int argc = 1;
    static char name[] = "bench_startup";
    static char* argv[] = {name, nullptr};
    static QtApplication app(argc, argv);
    return app;
}

AppOptions Options() {
    AppOptions o;
    o.game_folder = Folder().game;
    o.data_home = Folder().data_home;
    o.home = Folder().root;
    return o;
}

// The resident set size in kB, from /proc/self/status (0 when it cannot be read).
double ResidentKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            kb = std::strtod(line + 6, nullptr);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

// Runs passes until one of them presents into the window: presenting writes the window's
// client image, which gives that image a new cache key. Returns the passes run, or -1 when
// the loop ended or nothing was presented in a bounded number of passes.
int PassesToFirstPresent(COrvellaApp& app, QtWindow& window) {
    const qint64 before = window.ClientImage().cacheKey();
    for (int pass = 1; pass <= 100000; ++pass) {
        if (!app.RunPass()) return -1;
        if (window.ClientImage().cacheKey() != before) return pass;
    }
    return -1;
}

void BM_StartUpToFirstPresent(benchmark::State& state) {
    Application();
    Folder();
    double passes = 0;
    for (auto _ : state) {
        DesktopPlatform platform;
        COrvellaApp app(platform.Get(), Options());
        if (!app.StartUp()) {
            state.SkipWithError("the sample game did not start");
            return;
        }
        const int n = PassesToFirstPresent(app, platform.MainWindow());
        if (n < 0) {
            state.SkipWithError("no frame was presented");
            return;
        }
        passes += n;
        state.PauseTiming();
        app.ShutDown();
        state.ResumeTiming();
    }
    state.counters["passes_to_present"] = benchmark::Counter(passes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartUpToFirstPresent)->Unit(benchmark::kMillisecond)->Iterations(10);

// The first scene: the title's emblem fades in and out (1.2 s and more), then the meadow,
// the blue figure and the first page. Passes are paced at about 60 a second, as on screen.
void BM_ResidentMemoryAfterFirstScene(benchmark::State& state) {
    Application();
    Folder();
    double kb_before = 0, kb_after = 0;
    for (auto _ : state) {
        kb_before = ResidentKb();
        DesktopPlatform platform;
        COrvellaApp app(platform.Get(), Options());
        if (!app.StartUp()) {
            state.SkipWithError("the sample game did not start");
            return;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(3500);
        int pass = 0;
        while (std::chrono::steady_clock::now() < end || pass < 200) {
            if (!app.RunPass()) {
                state.SkipWithError("the game loop ended");
                return;
            }
            ++pass;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        kb_after = ResidentKb();
        app.ShutDown();
    }
    state.counters["rss_kB"] = kb_after;
    state.counters["rss_before_start_kB"] = kb_before;
}
BENCHMARK(BM_ResidentMemoryAfterFirstScene)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
