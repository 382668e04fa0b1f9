// A fixture for tests of the real program on an Xvfb server: a game folder, the program's
// home, the server, the running program and its window.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gamedata/temp_dir.h"
#include "x_session.h"

// Hash of a picture's pixels.
inline uint64_t PictureHash(const Surface& s) {
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = 0; y < s.Height(); ++y)
        for (int32_t x = 0; x < s.Width(); ++x) h = (h ^ s.PixelAt(x, y)) * 1099511628211ull;
    return h;
}

class XGameTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef ORVELLA_PROGRAM
        GTEST_SKIP() << "built without the Qt program";
#else
        if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
        x_ = std::make_unique<XvfbServer>(screen_w_, screen_h_);
        if (!x_->Available()) GTEST_SKIP() << "Xvfb did not start";
#endif
    }
    void TearDown() override {
        win_.reset();
        if (program_) program_->Kill();
    }

    std::string Game() const { return dir_.Path() + "/game"; }
    std::string Err() const { return ReadWholeFile(dir_.Path() + "/stderr.txt"); }

    // Starts the program on the game folder and finds its window (w x h picture) unless
    // `find_window` is false.
    bool Start(const std::vector<std::string>& extra_env = {}, int32_t w = 1280, int32_t h = 720,
               bool find_window = true) {
#ifdef ORVELLA_PROGRAM
        std::vector<std::string> env{"DISPLAY=" + x_->Display(),   "QT_QPA_PLATFORM=xcb",
                                     "SDL_AUDIODRIVER=dummy",       "HOME=" + dir_.Path(),
                                     "XDG_DATA_HOME=" + dir_.Path() + "/data", "XDG_RUNTIME_DIR=" + dir_.Path()};
        // The test's own variables replace these.
        std::erase_if(env, [&](const std::string& v) {
            for (const std::string& e : extra_env)
                if (e.substr(0, e.find('=') + 1) == v.substr(0, v.find('=') + 1)) return true;
            return false;
        });
        env.insert(env.end(), extra_env.begin(), extra_env.end());
        program_ = std::make_unique<ProgramProcess>(ORVELLA_PROGRAM, std::vector<std::string>{"--game", Game()}, env,
                                                    dir_.Path() + "/stderr.txt");
        if (!find_window) return true;
        win_ = std::make_unique<GameWindow>(*x_, program_->Pid(), w, h);
        return win_->Found();
#else
        (void)extra_env, (void)w, (void)h, (void)find_window;
        return false;
#endif
    }

    // Polls the window's picture every 50 ms until `done` holds.
    bool WaitForPicture(int timeout_ms, const std::function<bool(const Surface&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done(win_->Picture())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // The picture above the message window holds still for 400 ms (a transition has
    // ended; the click-wait icon's blinking is left out).
    bool WaitForStill(int timeout_ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        uint64_t last = 0;
        int same = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            const uint64_t h = PictureHash(Crop(win_->Picture(), {0, 0, 1280, 540}));
            same = h == last ? same + 1 : 0;
            if (same == 4) return true;
            last = h;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // A page waits: the sample's click-wait icon (yellow) shows in the message window.
    bool WaitForPage(int timeout_ms) {
        return WaitForPicture(timeout_ms, IconShown);
    }

    // The sample's click-wait icon shows, then a click: true once the next page waits (the
    // icon went away and came back).
    bool NextPage(int timeout_ms = 8000) {
        if (!WaitForPage(timeout_ms)) return false;
        win_->Click(640, 300);
        WaitForPicture(3000, [](const Surface& s) { return !IconShown(s); });
        return WaitForPage(timeout_ms);
    }
    static bool IconShown(const Surface& s) {
        for (int32_t y = 540; y < s.Height(); ++y)
            for (int32_t x = 0; x < s.Width(); ++x)
                if (s.PixelAt(x, y) == 0xFFF078) return true;
        return false;
    }

    // The sample's visit count as its global save file holds it, read back by the runtime
    // (a start-up of the game folder, before any script runs).
    int32_t VisitCount();

    int32_t screen_w_ = 1600, screen_h_ = 900;
    TempDir dir_;
    std::unique_ptr<XvfbServer> x_;
    std::unique_ptr<ProgramProcess> program_;
    std::unique_ptr<GameWindow> win_;
};

