// The program on a real X server: an Xvfb server of our own (its screen read back from the
// frame-buffer file it keeps), xdotool for the player's mouse and keys, and the program run
// as a child process. Everything is bounded in time; a test skips when Xvfb or xdotool is
// missing.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/temp_dir.h"
#include "platform/geometry.h"
#include "platform/surface.h"

struct CommandResult {
    int exit_code = -1;  // -1 when it was killed or did not exit normally
    bool timed_out = false;
    std::string out;
};

// Runs `argv` (argv[0] looked up in PATH) with `env` added to this process's environment;
// killed after `timeout_ms`.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         int timeout_ms);
// True when `program` is found in PATH.
bool HaveProgram(const std::string& program);

class XvfbServer {
public:
    XvfbServer(int32_t width, int32_t height);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Available() const { return pid_ > 0 && !display_.empty(); }
    const std::string& Display() const { return display_; }
    // The whole screen as the server holds it (empty when the file cannot be read).
    Surface Screen() const;
    // xdotool on this display; its standard output.
    CommandResult Xdotool(const std::vector<std::string>& args, int timeout_ms = 5000) const;

private:
    TempDir dir_;
    pid_t pid_ = -1;
    std::string display_;
};

// The screen read from an XWD file of 24-bit ZPixmap pixels (what Xvfb's -fbdir keeps);
// empty on any other format or a short file.
Surface ReadXwdScreen(const std::string& bytes);
// A part of a surface.
Surface Crop(const Surface& s, const Rect& r);

class ProgramProcess {
public:
    // Starts `program` with `args`; `env` entries replace the variables of the same name.
    // Standard error goes to `err_path`.
    ProgramProcess(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env, const std::string& err_path);
    ~ProgramProcess();
    pid_t Pid() const { return pid_; }
    // Waits at most `timeout_ms` for the exit; false when it still runs.
    bool Wait(int timeout_ms);
    bool Exited() const { return exited_; }
    int ExitCode() const { return exit_code_; }  // -1 after a signal
    int Signal() const { return signal_; }
    // The CPU time the process used so far, in ms (from /proc).
    double CpuMs() const;
    void Kill();

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int exit_code_ = -1, signal_ = 0;
};

// The game's window on an X server: found by the program's process, its picture (the last
// `h` rows of the window, under the menu bar), clicks and keys through xdotool.
class GameWindow {
public:
    GameWindow(const XvfbServer& x, pid_t pid, int32_t w, int32_t h);
    bool Found() const { return found_; }
    // The game picture as shown on the screen.
    Surface Picture() const;
    // Writes the picture as TEST_OUTPUT_DIR/x-<name>.png for a person to look at.
    Surface Shot(const std::string& name) const;
    void Click(int32_t x, int32_t y, int button = 1) const;
    void Move(int32_t x, int32_t y) const;
    void Key(const std::string& key) const;
    Point Origin() const { return origin_; }

private:
    const XvfbServer& x_;
    bool found_ = false;
    Point origin_{0, 0};
    int32_t w_, h_;
};
