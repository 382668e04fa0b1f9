// The small game that the fuzz targets of running-game readers play: a message window,
// pictures, a playing slot, a choice and a call, so that every block of a save image has
// state to restore. Written once into a temporary folder that is removed at exit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "gamedata/animation_builder.h"
#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/script_assembler.h"
#include "platform/headless/headless_platform.h"

inline GameBuilder BuildFuzzGame() {
    GameBuilder game("ファズ", 160, 120);
    for (int k = 0; k < 3; ++k) {
        OwnPicture p(8, 8, 0);
        for (size_t i = 0; i < p.bgr.size(); ++i) p.bgr[i] = uint8_t(40 * k + i);
        game.AddEntry('b', BuildOwnPictureEntry(p));
    }
    game.AddEntry('f', BuildSlotDefinition({{0, 1}, {0}, {{8, 8, 1, 0}, {40, 8, 2, 0}}}));
    FrameProgramSpec blink;
    blink.rest_picture = 0;
    blink.rows = {{ShowRecord(1, 50), ShowRecord(2, 50)}};
    game.AddEntry('p', BuildFrameProgram(blink));
    ScriptAssembler as;
    game.AddScript(0, as.Assemble("ShowMessageWindow\n"
                                  "slot 0 1 3 0 9999 1\n"
                                  "> はじめのページ。\n"
                                  "CallScript 1\n"
                                  "Let $g1 1\n"
                                  "Wait 100000\n"));
    game.AddScript(1, as.Assemble("Let $g2 2\n> 呼ばれたページ。\n"));
    return game;
}

// The folder of the fuzz game, written on first use and removed when the program ends.
inline const std::string& FuzzGameFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz-game-XXXXXX";
        std::string dir = mkdtemp(pattern) ? pattern : "/tmp/fuzz-game";
        BuildFuzzGame().Write(dir);
        static std::string removed;
        removed = dir;
        std::atexit([] { std::filesystem::remove_all(removed); });
        return dir;
    }();
    return folder;
}

// The fuzz game started with the headless platform and played a few passes.
struct FuzzGameRun {
    HeadlessPlatform h;
    std::unique_ptr<COrvellaApp> app;

    explicit FuzzGameRun(int passes = 8) {
        app = MakeGameApp(h.platform, FuzzGameFolder());
        if (!app->StartUp()) return;
        Passes(passes);
    }
    void Passes(int n) {
        for (int i = 0; i < n && app->RunPass(); ++i) {
            h.clock.Advance(16);
            h.window.Inject({Msg::LButtonUp, 0, 0});
        }
    }
};
