// A written game whose page waits for a click, run headless pass by pass: with slot 0
// blinking (picture 1 for 100 ms, picture 2 for 100 ms) at a given place, or still.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamedata/animation_builder.h"
#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/save_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "shell/orvella_app.h"


inline std::string GreySquareEntry(int32_t w, int32_t h, uint8_t grey) {
    OwnPicture p(w, h, 0);
    for (uint8_t& b : p.bgr) b = grey;
    return BuildOwnPictureEntry(p);
}

// What one pass did.
struct PassWork {
    uint64_t redraws = 0;        // display-list redraws
    uint64_t message_draws = 0;  // whole-message draws
    size_t presents = 0;         // rectangles handed to the window
    uint32_t shown = 0;          // the figure's grey in the window after the pass
    bool Idle() const { return redraws == 0 && message_draws == 0 && presents == 0; }
};

// A 640 x 480 game whose slot 0 blinks (picture 1 for 100 ms, picture 2 for 100 ms) at
// (x, y) while the page waits for a click.
struct BlinkingPage : HeadlessPlatform {
    TempDir dir;
    std::unique_ptr<COrvellaApp> app;

    // A text-speed choice other than 0 is written into the global save file that the game
    // reads at start-up.
    BlinkingPage(int32_t x, int32_t y, bool blinking = true, const std::string& text = "あいう",
                 int32_t text_speed_choice = 0) {
        GameBuilder b("点滅", 640, 480);
        for (auto [key, value] : {std::pair{"T", -1}, {"C", -1}, {"N", 1}, {"X", 1}, {"Y", 6}, {"AL", 40},
                                  {"AT", 320}, {"AR", 600}, {"AB", 460}, {"M", 4}})
            b.SetKey(key, value);
        b.AddEntry('b', GreySquareEntry(64, 64, 200));  // 0 the background of nothing
        b.AddEntry('b', GreySquareEntry(40, 40, 60));   // 1 eyes open
        b.AddEntry('b', GreySquareEntry(40, 40, 90));   // 2 eyes closed
        FrameProgramSpec blink;
        blink.rest_picture = 1;
        blink.rows = {{ShowRecord(1, 100), ShowRecord(2, 100)}};
        b.AddEntry('p', BuildFrameProgram(blink));
        SlotDefinitionSpec figure;
        figure.pictures = {1};
        figure.programs = {0};
        figure.poses = {{x, y, 1, 0}};
        b.AddEntry('f', BuildSlotDefinition(figure));
        b.AddScript(0, ScriptAssembler().Assemble(std::string(blinking ? "slot 0 1 2 0 2 1\n" : "") +
                                                  "ShowMessageWindow\n"
                                                  "> " + text + "\n"
                                                  "PageBreak\n"
                                                  "end:\n"
                                                  "GotoLine @end\n"));
        b.SetKey("VR", 7);
        b.SetKey("GV", 3);
        b.SetKey("BV", 8);
        b.Write(dir.Path());
        if (text_speed_choice != 0) {
            GlobalSaveContents c;
            c.version = 7;
            c.read_flags = {{}};
            c.global_variables = {0, 0, 0, 0};
            c.flags = std::vector<bool>(8, false);
            c.settings = DefaultGlobalSaveSettings();
            c.text_speed = text_speed_choice;
            dir.Write("gsave00.dat", BuildGlobalSave(c));
        }
        app = MakeGameApp(platform, dir.Path());
    }
    MainExecutive& Ex() { return app->Executive(); }
    PassWork Pass(uint32_t ms = 16) {
        const uint64_t redraws = Ex().Draw().RedrawCount();
        const uint64_t message = Ex().text_win.WholeMessageDraws();
        window.ClearPresents();
        clock.Advance(ms);
        EXPECT_TRUE(app->RunPass());
        return {Ex().Draw().RedrawCount() - redraws, Ex().text_win.WholeMessageDraws() - message,
                window.Presents().size()};
    }
    // Passes until the page waits for its click.
    void ReachTheClickWait(bool start = true) {
        if (start) {
            ASSERT_TRUE(app->StartUp());
        }
        for (int i = 0; i < 400 && !Ex().text_win.page.wait_for_click; ++i) Pass();
        ASSERT_TRUE(Ex().text_win.page.wait_for_click);
        ASSERT_TRUE(window.MessageBoxes().empty()) << Cp932ToUtf8(window.MessageBoxes()[0].text);
    }
};
