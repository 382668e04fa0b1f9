// The timed screen effects against the manual clock: the frames of each flash, the zoom
// frame, the step gate (more than the delay, never a sleep), the quake offsets, the
// effect run by the tick from its instruction (whole screen queued, no instruction until
// it ends, given up in a skip-to mode) and the quake offsets reaching the presenter.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "compositor/cdraw.h"
#include "compositor/compositor_test_support.h"
#include "executive/main_executive.h"
#include "gamedata/game_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_platform.h"
#include "shell/orvella_app.h"

namespace {

constexpr int32_t kW = 6, kH = 4;

// Every pixel of the screen different: 0x00RRGGBB = (x, y, 0x40).
void Paint(Surface& s) {
    for (int32_t y = 0; y < s.Height(); ++y)
        for (int32_t x = 0; x < s.Width(); ++x) s.SetPixel(x, y, uint32_t(x) << 16 | uint32_t(y) << 8 | 0x40);
}

Surface Solid(int32_t w, int32_t h, uint32_t rgb) {
    Surface s(w, h);
    s.Fill(rgb);
    return s;
}

// The frame whose memory row r, column x comes from `capture` at (columns[x], rows[r]);
// -1 keeps `under`.
Surface Remapped(const Surface& capture, const Surface& under, const std::vector<int>& columns,
                 const std::vector<int>& rows) {
    Surface out = under;
    for (int32_t r = 0; r < out.Height(); ++r)
        for (int32_t x = 0; x < out.Width(); ++x) {
            if (rows[size_t(r)] < 0 || columns[size_t(x)] < 0) continue;
            const uint8_t* src = capture.MemoryRow(rows[size_t(r)]) + columns[size_t(x)] * 3;
            std::copy(src, src + 3, out.MemoryRow(r) + x * 3);
        }
    return out;
}

struct Rig {
    CDraw draw;
    HeadlessClock clock{5000};
    Surface screen;
    Rig(int32_t w = kW, int32_t h = kH) {
        draw.InitDrawSurface(w, h, 1);
        Paint(draw.FrameBuffer());
        screen = draw.FrameBuffer();
        draw.Transition().clock_last_step = clock.TickCount();
    }
    // Advancing by exactly `delay` is not enough; one more millisecond makes the step.
    void StepAfter(int32_t delay, const std::string& where) {
        clock.Advance(uint32_t(delay));
        const Surface before = draw.FrameBuffer();
        EXPECT_EQ(draw.TickScreenEffect(clock, 16), 0) << where;
        EXPECT_TRUE(FramesEqual(draw.FrameBuffer(), before, "effect-not-due")) << where;
        clock.Advance(1);
        EXPECT_EQ(draw.TickScreenEffect(clock, 16), 1) << where;
        EXPECT_EQ(draw.Transition().clock_last_step, clock.TickCount()) << where;
        EXPECT_EQ(draw.Transition().elapsed, 0) << where;
    }
};

TEST(ScreenEffect, WhiteFlashShowsWhiteOnEvenStepsAndTheScreenSeventyMillisecondsOnOddOnes) {
    Rig rig;
    rig.draw.StartWhiteFlash();
    EXPECT_EQ(rig.draw.Transition().clock_last_step, 5000u);  // the start leaves the clock alone
    const Surface white = Solid(kW, kH, 0xFFFFFF);
    for (int32_t step = 0; step < 8; ++step) {
        const std::string where = "step " + std::to_string(step);
        EXPECT_TRUE(rig.draw.ScreenEffectRunning()) << where;
        // Delay 0 after a white step (and before the first), 70 after a screen step.
        rig.StepAfter(step > 0 && step % 2 == 0 ? 70 : 0, where);
        EXPECT_TRUE(FramesEqual(rig.draw.FrameBuffer(), step % 2 == 0 ? white : rig.screen, "white-flash-" + where))
            << where;
        EXPECT_EQ(rig.draw.Transition().step, step + 1);
    }
    EXPECT_FALSE(rig.draw.ScreenEffectRunning());
    EXPECT_EQ(rig.draw.Effect().mode, ScreenEffect::kNone);
    EXPECT_EQ(rig.draw.TickScreenEffect(rig.clock, 16), 0);  // nothing runs any more
    EXPECT_EQ(rig.clock.Slept(), 0u);                          // the gate never sleeps
}

// Colour and zoom flash with count 3 over 600 ms: six steps 200 ms apart, the flash
// image first, ending on the screen.
TEST(ScreenEffect, ColourAndZoomFlashesAlternateTheirImageWithTheScreen) {
    // Zoom 2000 on 6 x 4: k = 0.5, xoff = 1, yoff = 1; T = 0 0 1 1 2 2.
    Rig probe;
    const Surface zoomed = Remapped(probe.screen, probe.screen, {1, 1, 2, 2, 3, 3}, {1, 1, 2, 2});
    struct Case {
        const char* name;
        bool zoom;
        Surface flash_image;
    } cases[] = {
        {"colour", false, Solid(kW, kH, 0xFF0000)},  // COLORREF 0x0000FF is red
        {"zoom", true, zoomed},
    };
    for (const Case& c : cases) {
        Rig rig;
        if (c.zoom)
            rig.draw.StartZoomFlash(3, 600, 2000);
        else
            rig.draw.StartColourFlash(3, 600, 0x0000FF);
        EXPECT_EQ(rig.draw.Transition().step_count, 6) << c.name;
        EXPECT_EQ(rig.draw.Transition().step_delay, 200) << c.name;
        for (int32_t step = 0; step < 6; ++step) {
            const std::string where = std::string(c.name) + " step " + std::to_string(step);
            rig.StepAfter(200, where);
            EXPECT_TRUE(FramesEqual(rig.draw.FrameBuffer(), step % 2 == 0 ? c.flash_image : rig.screen,
                                    std::string(c.name) + "-flash-" + std::to_string(step)))
                << where;
            EXPECT_EQ(rig.draw.ScreenEffectRunning(), step < 5) << where;
        }
        EXPECT_EQ(rig.clock.Slept(), 0u);
    }
}

TEST(ScreenEffect, FlashDelayIsTheDurationOverTheCountAndACountBelowOneStartsNothing) {
    Rig rig;
    rig.draw.StartColourFlash(3, 100, 0);
    EXPECT_EQ(rig.draw.Transition().step_delay, 33);
    EXPECT_EQ(rig.draw.Transition().step_count, 6);
    for (int32_t count : {0, -2}) {
        Rig idle;
        idle.draw.StartColourFlash(count, 600, 0);
        idle.draw.StartZoomFlash(count, 600, 2000);
        EXPECT_FALSE(idle.draw.ScreenEffectRunning()) << count;
        idle.clock.Advance(1000);
        EXPECT_EQ(idle.draw.TickScreenEffect(idle.clock, 16), 0) << count;
        EXPECT_TRUE(FramesEqual(idle.draw.FrameBuffer(), idle.screen, "count-below-one"));
    }
}

// The zoom frame over a frame that differs from the capture: pixels whose source lies
// outside the capture keep what the frame held.
TEST(ScreenEffect, ZoomFrameTakesTheCapturePixelsAboutTheCentreAndKeepsTheRest) {
    struct Case {
        int32_t zoom;
        std::vector<int> columns, rows;
    } cases[] = {
        {1000, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3}},        // the capture itself
        {2000, {1, 1, 2, 2, 3, 3}, {1, 1, 2, 2}},        // magnified centre
        {500, {-1, -1, 1, 3, 5, -1}, {-1, 0, 2, -1}},    // k = 2, xoff = -3, yoff = -2
        {-1000, {-1, 5, 4, 3, 2, 1}, {-1, 3, 2, 1}},     // k = -1: mirrored, xoff = 6, yoff = 4
        {0, {-1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1}}, // no finite scale: nothing drawn
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.draw.StartZoomFlash(1, 100, c.zoom);
        rig.StepAfter(100, "zoom " + std::to_string(c.zoom));  // step 0 captures the screen
        const Surface under = Solid(kW, kH, 0x123456);
        rig.draw.FrameBuffer() = under;
        rig.draw.DrawZoomFrame();
        EXPECT_TRUE(FramesEqual(rig.draw.FrameBuffer(), Remapped(rig.screen, under, c.columns, c.rows),
                                "zoom-frame-" + std::to_string(c.zoom)))
            << c.zoom;
    }
}

// At the real screen size the centre is found from W and H: zoom 1500 on 1280 x 720 gives
// k = 1 / 1.5, xoff = trunc(426.67 / 2) = 213, yoff = 120, so the corners take capture
// columns 213 and 213 + trunc(1279 k) = 1065 and memory rows 120 and 120 + 479 = 599.
TEST(ScreenEffect, ZoomFrameAtFullSizeCentresOnTheRealScreen) {
    Rig rig(1280, 720);
    std::mt19937 rng(11);
    FillRandom(rig.draw.FrameBuffer(), rng);
    rig.screen = rig.draw.FrameBuffer();
    rig.draw.StartZoomFlash(1, 100, 1500);
    rig.StepAfter(100, "full-size zoom");
    const Surface& f = rig.draw.FrameBuffer();
    struct Probe {
        int32_t x, row, source_x, source_row;
    } probes[] = {{0, 0, 213, 120}, {1279, 0, 1065, 120}, {0, 719, 213, 599}, {1279, 719, 1065, 599}};
    for (const Probe& p : probes) {
        const uint8_t* got = f.MemoryRow(p.row) + p.x * 3;
        const uint8_t* want = rig.screen.MemoryRow(p.source_row) + p.source_x * 3;
        EXPECT_TRUE(std::equal(got, got + 3, want)) << p.x << ", " << p.row;
    }
}

TEST(ScreenEffect, QuakeMovesOnlyTheVerticalOffsetEveryFiftyMillisecondsAndEndsAtRest) {
    Rig rig;
    rig.draw.StartQuake();
    const int32_t offsets[] = {-10, 10, -10, 10, -10, 10, -10, 0};
    for (int32_t step = 0; step < 8; ++step) {
        rig.StepAfter(step == 0 ? 0 : 50, "quake step " + std::to_string(step));
        EXPECT_EQ(rig.draw.geometry.quake_y, offsets[step]) << step;
        EXPECT_EQ(rig.draw.geometry.quake_x, 0);
        EXPECT_EQ(rig.draw.ScreenEffectRunning(), step < 7);
    }
    EXPECT_TRUE(FramesEqual(rig.draw.FrameBuffer(), rig.screen, "quake-frame"));
    EXPECT_EQ(rig.clock.Slept(), 0u);
}

// The effects as the script starts them and the tick runs them.
class ScreenEffectTick : public ::testing::Test {
protected:
    void Start(const std::string& source) {
        ex_ = std::make_unique<MainExecutive>(h_.platform);
        GameBuilder game("効果", 16, 12);
        game.AddScript(0, as_.Assemble(source + "\nWait 100000\n"));
        game.Write(dir_.Path());
        ex_->Initialize(dir_.Path());
        ASSERT_EQ(ex_->ScriptStatus().startup_done, 1);
        for (Rect r; ex_->TakeDirtyRect(r);) {}  // presented
    }
    // One pass after `ms`; the rectangles it queued.
    std::vector<Rect> Pass(uint32_t ms) {
        for (Rect r; ex_->TakeDirtyRect(r);) {}  // presented
        h_.clock.Advance(ms);
        ex_->SetFrameTime(int32_t(ms));
        ex_->Tick(&message_);
        return {ex_->DirtyRects().Rects().begin(), ex_->DirtyRects().Rects().end()};
    }
    // Passes until the effect has started (the instruction ran).
    void RunUntilEffect() {
        for (int i = 0; i < 10 && !ex_->ScreenEffectRunning(); ++i) Pass(1);
        ASSERT_TRUE(ex_->ScreenEffectRunning());
    }

    HeadlessPlatform h_;
    MessageRecord message_;
    ScriptAssembler as_;
    TempDir dir_;
    std::unique_ptr<MainExecutive> ex_;
};

TEST_F(ScreenEffectTick, EachStepQueuesTheWholeScreenAndNoInstructionRunsUntilTheEffectEnds) {
    Start("ColourFlash 2 100 255\nLet $g1 7");
    RunUntilEffect();
    const std::vector<Rect> whole{Rect{0, 0, 16, 12}};
    // No step ran for long: the first one comes at the next pass.
    EXPECT_EQ(Pass(1), whole);
    for (int32_t step = 1; step < 4; ++step) {
        EXPECT_EQ(ex_->GetVariable(1), 0) << step;
        EXPECT_TRUE(Pass(50).empty()) << step;  // 50 ms is not more than the delay
        EXPECT_EQ(Pass(1), whole) << step;
    }
    EXPECT_FALSE(ex_->ScreenEffectRunning());
    Pass(1);
    Pass(1);
    EXPECT_EQ(ex_->GetVariable(1), 7);
}

TEST_F(ScreenEffectTick, EitherSkipToModeGivesTheQuakeUpAndPutsThePictureBack) {
    for (int mode = 0; mode < 2; ++mode) {
        Start("Quake\nLet $g1 7");
        RunUntilEffect();
        Pass(1);
        Pass(51);
        ASSERT_EQ(ex_->Draw().geometry.quake_y, 10);
        if (mode == 0)
            ex_->skip_to_unread = 1;
        else
            ex_->skip_to_next_choice = 1;
        // Cancelled, not stepped: the whole screen is queued to be shown unshifted.
        EXPECT_EQ(Pass(51), (std::vector<Rect>{{0, 0, ex_->Draw().ScreenWidth(), ex_->Draw().ScreenHeight()}}))
            << mode;
        EXPECT_FALSE(ex_->ScreenEffectRunning()) << mode;
        EXPECT_EQ(ex_->Draw().geometry.quake_y, 0) << mode;
        for (int i = 0; i < 3; ++i) Pass(1);
        EXPECT_EQ(ex_->GetVariable(1), 7) << mode;  // the script goes on
    }
}

TEST(ScreenEffectPresent, QuakeOffsetsShiftWhatTheWindowShows) {
    TempDir dir;
    GameBuilder game("揺れ", 32, 24);
    ScriptAssembler as;
    game.AddScript(0, as.Assemble("Quake\nWait 100000"));
    game.Write(dir.Path());
    HeadlessPlatform h;
    AppOptions options;
    options.game_folder = dir.Path();
    options.home = dir.Path() + "/home";
    COrvellaApp app(h.platform, options);
    ASSERT_TRUE(app.StartUp());
    for (int i = 0; i < 10 && !app.Executive().ScreenEffectRunning(); ++i) {
        h.clock.Advance(1);
        app.RunPass();
    }
    ASSERT_TRUE(app.Executive().ScreenEffectRunning());
    struct Want {
        Rect src, dst;
    } wants[] = {
        {{0, 0, 32, 14}, {0, 10, 32, 24}},   // -10: the picture moves down
        {{0, 10, 32, 24}, {0, 0, 32, 14}},   // +10: up
    };
    for (int32_t step = 0; step < 8; ++step) {
        h.window.ClearPresents();
        h.clock.Advance(51);
        app.RunPass();
        ASSERT_FALSE(h.window.Presents().empty()) << step;
        const PresentRecord& p = h.window.Presents().back();
        const Want& want = step == 7 ? Want{{0, 0, 32, 24}, {0, 0, 32, 24}} : wants[step % 2];
        EXPECT_EQ(p.src, want.src) << step;
        EXPECT_EQ(p.dst, want.dst) << step;
    }
    EXPECT_FALSE(app.Executive().ScreenEffectRunning());
    app.ShutDown();
}

}  // namespace
