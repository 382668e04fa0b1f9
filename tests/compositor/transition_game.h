// A small written game played headless for the rule, wave, zoom and stamp transitions.
//
// Pictures: 0 and 1 are full-screen noise (0 the new look on layer 1, 1 the old look on
// layer 2), 2 is a solid stamp. Script 0 shows both noise pictures and leaves picture 1
// pending removal (so that the next commit shows picture 0), then runs the test's lines;
// `Ready` plays the passes up to the test's first line. Rule images are entries of
// category n.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/golden_frames.h"
#include "gamedata/picture_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_window.h"
#include "shell/orvella_app.h"

struct TransitionGame {
    static constexpr int kPreludeLines = 8;

    TempDir dir;
    HeadlessClock clock{1000};
    HeadlessWallClock wall;
    HeadlessWindow window{clock};
    Platform platform;
    std::unique_ptr<COrvellaApp> app;
    int32_t width, height;
    std::vector<uint8_t> old_look, new_look;  // the colour planes of pictures 1 and 0
    uint32_t stamp_rgb;

    TransitionGame(int32_t w, int32_t h, const std::string& lines, const std::vector<std::string>& rule_entries = {},
                   int32_t stamp_size = 8, uint32_t stamp = 0x3366CC)
        : width(w), height(h), stamp_rgb(stamp) {
        GameBuilder b("遷移テスト", w, h);
        b.SetKey("L", 4);
        b.SetKey("T", -1);
        b.SetKey("C", -1);
        const RgbaImage next = MakeNoiseImage(w, h, 5, false), old = MakeNoiseImage(w, h, 9, false);
        new_look = ExpectedColorPlane(next);
        old_look = ExpectedColorPlane(old);
        b.AddEntry('b', BuildPngPictureEntry(EncodePng(next)));
        b.AddEntry('b', BuildPngPictureEntry(EncodePng(old)));
        RgbaImage solid(stamp_size, stamp_size);
        for (int32_t y = 0; y < stamp_size; ++y)
            for (int32_t x = 0; x < stamp_size; ++x)
                solid.Set(x, y, uint8_t(stamp >> 16), uint8_t(stamp >> 8), uint8_t(stamp));
        b.AddEntry('b', BuildPngPictureEntry(EncodePng(solid)));
        for (const std::string& rule : rule_entries) b.AddEntry('n', rule);
        const std::string source =
            "ShowPicture 0 0 0 1\nShowPicture 1 0 0 2\nQueueRemovePicture 1\nQueueRemovePicture 0\n"
            "ReplaceQueuedPictures\nQueueRemovePicture 0\nClearAllWithTransition 9999\nReplaceQueuedPictures\n" +
            lines + "\nLet $g1 1\nWait 100000\n";
        b.AddScript(0, ScriptAssembler().Assemble(source));
        b.Write(dir.Path());
        platform.clock = &clock;
        platform.wall_clock = &wall;
        platform.window = &window;
        platform.events = &window;
        app = MakeGameApp(platform, dir.Path());
        EXPECT_TRUE(app->StartUp());
        EXPECT_TRUE(window.MessageBoxes().empty());
    }

    MainExecutive& Ex() { return app->Executive(); }
    const Surface& Frame() { return Ex().Draw().FrameBuffer(); }
    std::vector<uint8_t> FrameBytes() { return std::vector<uint8_t>(Frame().Data(), Frame().Data() + Frame().ByteSize()); }
    void Pass(uint32_t ms = 16) {
        clock.Advance(ms);
        ASSERT_TRUE(app->RunPass());
    }
    // The passes of the prelude: the old look is on the screen, the change pending.
    void Ready() {
        for (int i = 0; i < kPreludeLines; ++i) Pass();
    }
    bool Running() { return Ex().TransitionRunning(); }
    // The frame's hash is that of `want` (W x H bytes); otherwise both are written as PNG
    // (<name>-got.png, <name>-want.png) for a person to look at.
    bool FrameIs(const std::vector<uint8_t>& want, const std::string& name) {
        Surface expected(width, height);
        if (want.size() == expected.ByteSize()) std::copy(want.begin(), want.end(), expected.Data());
        if (FrameHash(Frame()) == FrameHash(expected)) return true;
        WriteSurfacePng(Frame(), TestOutputPath(name + "-got.png"));
        WriteSurfacePng(expected, TestOutputPath(name + "-want.png"));
        return false;
    }
    // Colour of screen pixel (x, memory row r) as 0x00RRGGBB.
    uint32_t PixelAtRow(int32_t x, int32_t r) { return Frame().PixelAt(x, height - 1 - r); }
    // The script has gone past the transition line.
    bool ScriptWentOn() { return Ex().GetVariable(1) == 1; }
};
