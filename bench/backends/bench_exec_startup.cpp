// Start-up of the real program, the whole process: from exec to the first frame it
// presents (reported on stderr by the window's test aid), on the sample game, with the
// offscreen Qt platform and the dummy audio driver. The program is killed once it has
// presented, so that its teardown lies outside the timing. Reports the median and the
// best of the runs.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "sample_game.h"

#ifndef ORVELLA_PROGRAM
#error "ORVELLA_PROGRAM names the program to start"
#endif

namespace {

struct SampleFolder {
    std::string root;
    SampleFolder() {
        char pattern[] = "/tmp/orvella-bench-exec-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made) std::exit(1);
        root = made;
        std::filesystem::create_directories(root + "/game");
        BuildSampleGame().Write(root + "/game");
    }
    ~SampleFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

// Milliseconds from fork to the first-present line, or a negative value on failure.
double OneStart(const SampleFolder& folder) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return -1;
    const std::string game = folder.root + "/game";
    const std::string home = "HOME=" + folder.root;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_fds[1], 2);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 1);
        const char* argv[] = {ORVELLA_PROGRAM, "--game", game.c_str(), nullptr};
        std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy",
                                        "ORVELLA_TEST_REPORT_FIRST_PRESENT=1", "ORVELLA_TEST_ANSWERS=yes", home};
        for (const char* keep : {"PATH", "LANG", "XDG_RUNTIME_DIR"})
            if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        ::execve(ORVELLA_PROGRAM, const_cast<char* const*>(argv), envp.data());
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    std::string seen;
    char buffer[512];
    double ms = -1;
    for (;;) {
        const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, size_t(n));
        if (seen.find("[first present]") != std::string::npos) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            break;
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(pipe_fds[0]);
    return ms;
}

void BM_ExecToFirstPresent(benchmark::State& state) {
    SampleFolder folder;
    std::vector<double> runs;
    for (auto _ : state) {
        const double ms = OneStart(folder);
        if (ms < 0) {
            state.SkipWithError("the program presented no frame");
            return;
        }
        runs.push_back(ms);
    }
    std::sort(runs.begin(), runs.end());
    state.counters["median_ms"] = runs[runs.size() / 2];
    state.counters["best_ms"] = runs.front();
}
BENCHMARK(BM_ExecToFirstPresent)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
