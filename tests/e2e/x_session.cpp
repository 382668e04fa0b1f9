/*
 * Starts child processes through one fork-and-exec helper and polls them against deadlines, so a
 * stuck program cannot hold up a test for long. A server must be up before anything else, since
 * its display name is what xdotool and the program connect to. The window object keeps a reference
 * to that server, so the server must outlive it. Pictures are cut from the server's screen file at
 * the origin found when the window was located, and mouse positions are shifted by that same
 * origin.
 */
#include "x_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "gamedata/golden_frames.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// This process's environment with `env` replacing the variables of the same name.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& env) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& v : env) {
            const size_t eq = v.find('=');
            // The compared length includes the '=', so "HOME=" does not replace "HOMEPAGE=x". Each
            // entry must hold an '=': without one the length wraps to 0 and every inherited
            // variable matches.
            replaced |= std::strncmp(*e, v.c_str(), eq + 1) == 0;
        }
        if (!replaced) out.emplace_back(*e);
    }
    out.insert(out.end(), env.begin(), env.end());
    return out;
}

// The pointers borrow the strings' storage, so the vector must stay alive and unchanged while they
// are used. The closing null is how exec finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// fork + exec with stdin from /dev/null, stdout to `out_fd` (or /dev/null) and stderr to
// `err_fd` (or /dev/null); keep_fd stays open in the child.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, int out_fd, int err_fd,
            int keep_fd = -1) {
    // Built before the fork, because another thread could hold the allocator's lock at that moment
    // and the child would then hang on its first allocation.
    std::vector<char*> a = Pointers(argv), e = Pointers(env);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(out_fd >= 0 ? out_fd : null_fd, 1);
    dup2(err_fd >= 0 ? err_fd : null_fd, 2);
    // Other inherited descriptors below 256 are closed, including the caller's pipe ends; a stray
    // write end kept by a child would hold back end-of-file from the reader.
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keep_fd) close(fd);
    execvpe(a[0], a.data(), e.data());
    // _exit skips the exit handlers and stdio buffers copied from the test process. A program that
    // could not be executed thus shows as exit code 127.
    _exit(127);
}

uint32_t Be32(const std::string& b, size_t at) {
    // Going through uint8_t stops sign extension: as a signed char, byte 0x80 would widen to
    // 0xFFFFFF80. The caller must make sure that at + 3 is inside the string.
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}

}  // namespace

bool HaveProgram(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

CommandResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         int timeout_ms) {
    CommandResult result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    const pid_t pid = Spawn(argv, MergedEnvironment(env), fds[1], -1);
    close(fds[1]);
    // With a blocking read, a silent child would keep the loop below from ever reaching its exit
    // and deadline checks.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    int status = 0;
    for (;;) {
        char buf[4096];
        // The pipe is emptied on each round, since a child that fills it blocks in write and
        // cannot exit.
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) result.out.append(buf, size_t(n));
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Output written between the last read and the exit is still in the pipe, so it is collected
    // once more.
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) result.out.append(buf, size_t(n));
    close(fds[0]);
    if (!result.timed_out && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    return result;
}

XvfbServer::XvfbServer(int32_t width, int32_t height) {
    // An early return leaves pid_ at -1 and display_ empty, which Available() reports as false.
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    // -displayfd: the server picks a free display and writes its number once it listens.
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                  std::to_string(width) + "x" + std::to_string(height) + "x24", "-fbdir", dir_.Path(), "-nolisten",
                  "tcp", "-noreset"},
                 MergedEnvironment({}), -1, -1, fds[1]);
    // The server now holds the only write end, so its death gives a read of 0 and ends the wait
    // early.
    close(fds[1]);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::string number;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // The newline marks a complete number: "1" may arrive before "2\n", and only both together
    // give ":12". A read of -1 just means nothing has come yet.
    while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
        char buf[32];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) number.append(buf, size_t(n));
        if (n == 0) break;  // the server went away
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(fds[0]);
    if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
}

XvfbServer::~XvfbServer() {
    // Needed because kill with pid -1 would signal every process this user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // 200 rounds of 10 ms give the server about two seconds to end by itself before SIGKILL.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

Surface XvfbServer::Screen() const { return ReadXwdScreen(ReadWholeFile(dir_.Path() + "/Xvfb_screen0")); }

CommandResult XvfbServer::Xdotool(const std::vector<std::string>& args, int timeout_ms) const {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv, {"DISPLAY=" + display_}, timeout_ms);
}

Surface ReadXwdScreen(const std::string& b) {
    if (b.size() < 100) return {};
    const uint32_t header = Be32(b, 0), format = Be32(b, 8), width = Be32(b, 16), height = Be32(b, 20),
                   byte_order = Be32(b, 28), bits = Be32(b, 44), line = Be32(b, 48), colours = Be32(b, 76);
    // 24-bit colour in 32-bit pixels, least significant byte first (blue, green, red, pad).
    if (format != 2 || bits != 32 || byte_order != 0 || width == 0 || height == 0 || width > 16384 ||
        height > 16384 || line < width * 4 || header > b.size() || colours > 65536)
        return {};
    // The colour map, 12 bytes an entry, lies between header and pixels: a 107-byte header with
    // 256 colours puts the pixels at 3179. The 64-bit sums cannot wrap before the size check.
    const uint64_t start = uint64_t(header) + uint64_t(colours) * 12;
    if (start + uint64_t(line) * height > b.size()) return {};
    Surface s{int32_t(width), int32_t(height)};
    for (uint32_t y = 0; y < height; ++y) {
        const char* src = b.data() + start + uint64_t(line) * y;
        uint8_t* dst = s.ScreenRow(int32_t(y));
        for (uint32_t x = 0; x < width; ++x) std::memcpy(dst + 3 * x, src + 4 * x, 3);
    }
    return s;
}

Surface Crop(const Surface& s, const Rect& r0) {
    // Parts outside the surface are cut off, so the result can be smaller than asked for, or
    // empty.
    const Rect r = r0.Intersect({0, 0, s.Width(), s.Height()});
    if (r.IsEmpty()) return {};
    Surface out(r.Width(), r.Height());
    for (int32_t y = 0; y < r.Height(); ++y)
        std::memcpy(out.ScreenRow(y), s.ScreenRow(r.top + y) + 3 * r.left, size_t(r.Width()) * 3);
    return out;
}

ProgramProcess::ProgramProcess(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& env, const std::string& err_path) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    // Truncation makes each start begin with an empty log. If the open fails, Spawn gets -1 and
    // sends the errors to /dev/null.
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_ = Spawn(argv, MergedEnvironment(env), -1, err);
    if (err >= 0) close(err);
}

ProgramProcess::~ProgramProcess() { Kill(); }

bool ProgramProcess::Wait(int timeout_ms) {
    // A child can be reaped only once, so later calls answer from the stored result.
    if (exited_) return true;
    if (pid_ <= 0) return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            if (WIFEXITED(status)) exit_code_ = WEXITSTATUS(status);
            if (WIFSIGNALED(status)) signal_ = WTERMSIG(status);
            return true;
        }
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

double ProgramProcess::CpuMs() const {
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid_) + "/stat");
    // The command name in parentheses may itself hold spaces or ')', so fields are counted from
    // the last one. Skipping ") " makes field 3 the first one read.
    const size_t close_paren = stat.rfind(')');
    if (close_paren == std::string::npos) return 0;
    std::istringstream in(stat.substr(close_paren + 2));
    std::string field;
    // Fields 3 .. 13 come first; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 13; ++i) in >> field;
    double utime = 0, stime = 0;
    in >> utime >> stime;
    // Converts clock ticks to milliseconds: at 100 ticks a second, 150 ticks are 1500 ms.
    return (utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

void ProgramProcess::Kill() {
    // Once reaped, the pid may belong to another process, so it must not be signalled again.
    if (pid_ <= 0 || exited_) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    signal_ = SIGKILL;
}

GameWindow::GameWindow(const XvfbServer& x, pid_t pid, int32_t w, int32_t h) : x_(x), w_(w), h_(h) {
    // The window appears once the program has started; it is looked for for ten seconds.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::string id;
    while (Clock::now() < deadline && id.empty()) {
        const CommandResult r = x_.Xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid)}, 2000);
        std::istringstream lines(r.out);
        // The search prints one window id a line; when there are several, the last is taken.
        std::string last;
        for (std::string l; std::getline(lines, l);)
            if (!l.empty()) last = l;
        id = last;
        if (id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (id.empty()) return;
    const CommandResult g = x_.Xdotool({"getwindowgeometry", "--shell", id});
    int32_t X = 0, Y = 0, H = 0;
    std::istringstream lines(g.out);
    for (std::string l; std::getline(lines, l);) {
        if (l.rfind("X=", 0) == 0) X = std::atoi(l.c_str() + 2);
        if (l.rfind("Y=", 0) == 0) Y = std::atoi(l.c_str() + 2);
        if (l.rfind("HEIGHT=", 0) == 0) H = std::atoi(l.c_str() + 7);
    }
    if (H < h_) return;
    // The picture is the window's bottom h_ rows: with Y = 100, H = 745 and h_ = 720 it starts at
    // row 125.
    origin_ = {X, Y + H - h_};
    found_ = true;
}

Surface GameWindow::Picture() const {
    return Crop(x_.Screen(), Rect::FromSize(origin_.x, origin_.y, w_, h_));
}

Surface GameWindow::Shot(const std::string& name) const {
    Surface s = Picture();
    WriteSurfacePng(s, TestOutputPath("x-" + name + ".png"));
    return s;
}

void GameWindow::Move(int32_t x, int32_t y) const {
    // --sync waits for the pointer to arrive, so the click that Click() sends next lands there.
    x_.Xdotool({"mousemove", "--sync", std::to_string(origin_.x + x), std::to_string(origin_.y + y)});
}

void GameWindow::Click(int32_t x, int32_t y, int button) const {
    Move(x, y);
    x_.Xdotool({"click", std::to_string(button)});
}

void GameWindow::Key(const std::string& key) const { x_.Xdotool({"key", key}); }
