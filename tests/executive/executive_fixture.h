// A MainExecutive on the headless platform that takes its scripts from memory, assembled
// with the script assembler.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "archive/system_settings.h"
#include "executive/main_executive.h"
#include "gamedata/script_assembler.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_window.h"

class ExecutiveTest : public ::testing::Test {
protected:
    static constexpr int32_t kGameVariables = 100;   // "NV:"
    static constexpr int32_t kGlobalVariables = 50;  // "GV:"
    static constexpr int32_t kArrays = 5;            // "AV:"

    ExecutiveTest() : window(clock), ex(MakePlatform()), as(kGameVariables, kGlobalVariables) { Prepare(ex); }

    // The system data's sizes of the test game.
    static SystemSettings Settings() {
        SystemSettings s;
        s.NV = kGameVariables;
        s.GV = kGlobalVariables;
        s.AV = kArrays;
        s.RC = -1;  // no right-click script
        s.WH = -1;  // no wheel script
        return s;
    }
    // An executive running the test's scripts, with the test game's variables.
    void Prepare(MainExecutive& e) {
        e.InitializeVariables(Settings());
        e.RunFromLoader([this](int32_t n, ScriptText& script) {
            auto it = scripts.find(n);
            if (it == scripts.end()) return false;
            script.SplitRecords(reinterpret_cast<const uint8_t*>(it->second.data()), it->second.size());
            return true;
        });
    }
    // A second executive on the same platform and scripts (a new game, or a restored one).
    std::unique_ptr<MainExecutive> Fresh() {
        auto other = std::make_unique<MainExecutive>(MakePlatform());
        Prepare(*other);
        return other;
    }

    Platform MakePlatform() {
        Platform p;
        p.clock = &clock;
        p.wall_clock = &wall;
        p.window = &window;
        p.events = &window;
        return p;
    }

    void Script(int32_t n, const std::string& source) { scripts[n] = as.AssembleStream(source); }
    void ScriptBytes(int32_t n, const std::string& stream) { scripts[n] = stream; }

    // Loads script 0 and starts it at line 0.
    void Start(const std::string& source) {
        Script(0, source);
        ASSERT_EQ(ex.JumpToScript(0), 1);
    }

    // One loop pass with the given frame time.
    void Pass(int32_t frame_ms = 16) { PassOn(ex, frame_ms); }
    void PassOn(MainExecutive& e, int32_t frame_ms = 16) {
        clock.Advance(uint32_t(frame_ms));
        e.SetFrameTime(frame_ms);
        e.Tick(&message);
    }
    void Passes(int n, int32_t frame_ms = 16) {
        for (int i = 0; i < n; ++i) Pass(frame_ms);
    }
    // Runs until the executive stops, a game variable holds `value`, or `limit` passes.
    bool RunUntilVariable(int32_t index, int32_t value, int limit = 1000) {
        for (int i = 0; i < limit && ex.Running(); ++i) {
            if (ex.GetVariable(index) == value) return true;
            Pass();
        }
        return ex.GetVariable(index) == value;
    }

    int32_t G(int32_t k) { return ex.GetVariable(as.Game(k)); }

    HeadlessClock clock{1000};
    HeadlessWallClock wall;
    HeadlessWindow window;
    MessageRecord message;
    MainExecutive ex;
    ScriptAssembler as;
    std::map<int32_t, std::string> scripts;
};
