// Starting transitions: the step count and delay table, the effective speed, the instant
// completions, the timing gate, the screen change and the sprite-change mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compositor/transition_golden.h"

namespace {

// Runs transitions through a TransitionRig with a fake clock and compares counts, delays, flags
// and pixels with fixed tables. Most tests set a grey old look against a white new one, so a
// finished transition shows as a frame of 0xFF bytes. A begin call captures the two looks, Start
// picks the step count and delay, and Tick runs one step when the delay is over, until pending
// drops to 0. Tests that need their own TransitionStart options call t.Start directly and set
// pending first.
void Grey(int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 0x40; }
void White(int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 0xFF; }

// Compares bytes, not pixels, so it fits only colours whose three channels are equal, such as Grey
// and White. An empty surface passes.
bool AllBytes(const Surface& s, uint8_t v) {
    for (size_t i = 0; i < s.ByteSize(); ++i)
        if (s.Data()[i] != v) return false;
    return true;
}

// The count does not depend on the speed, while most delays are a base divided by it and rounded
// down: kind 1 has 50 ms, so speed 3 gives 16. Kinds 16, 23 and 2000 keep their full delay at
// speeds 3, 9 and 5.
TEST(TransitionStart, StepCountAndDelayByNumberAndSpeed) {
    struct Row {
        int32_t number, speed, count, delay;
    };
    // 1280 x 720 screen.
    const Row rows[] = {
        {1, 1, 8, 50},     {1, 3, 8, 16},      {2, 1, 25, 10},    {2, 4, 25, 2},    {3, 1, 8, 50},
        {8, 2, 8, 25},     {9, 1, 128, 20},    {10, 3, 128, 6},   {11, 1, 72, 20},  {12, 7, 72, 2},
        {13, 1, 19, 120},  {15, 5, 19, 24},    {16, 3, 480, 20},  {17, 1, 30, 40},  {18, 1, 360, 40},
        {19, 1, 360, 40},  {20, 2, 360, 20},   {21, 1, 95, 30},   {22, 1, 30, 20},  {23, 9, 30, 20},
        {24, 1, 30, 40},   {2000, 5, 60, 30},
        {1, 0, 8, 50},     {2, -4, 25, 10},  // a speed of 0 or less counts as 1
    };
    for (const Row& r : rows) {
        TransitionRig rig(1280, 720);
        rig.BeginWhole(Grey, White);
        rig.Start(r.number, r.speed);
        EXPECT_EQ(rig.t.step_count, r.count) << r.number << " speed " << r.speed;
        EXPECT_EQ(rig.t.step_delay, r.delay) << r.number << " speed " << r.speed;
        EXPECT_EQ(rig.t.pending, 1) << r.number;
        // The start itself is stamped as the last step, so the first step waits a whole delay too.
        EXPECT_EQ(rig.t.clock_last_step, rig.clock.TickCount());
    }
}

// Speed 3 replaces the argument instead of multiplying it: kind 13 at speed 7 gets 120 / 3 = 40
// ms, where 120 / 7 would give 17.
TEST(TransitionStart, SkipModeWithTheWindowSkipFlagRunsAtSpeedThree) {
    struct Row {
        bool skip, window_flag;
        int32_t number, speed, count, delay;
    };
    const Row rows[] = {
        {true, true, 1, 1, 8, 16},     // 50 / 3
        {true, false, 1, 1, 8, 50},    // the window flag is needed too
        {false, true, 1, 1, 8, 50},
        {true, true, 13, 7, 19, 40},   // replaces the given speed
        {true, true, 16, 1, 480, 20},  // fixed kinds ignore it
    };
    for (const Row& r : rows) {
        TransitionRig rig(1280, 720);
        rig.BeginWhole(Grey, White);
        TransitionStart start;
        start.skip_mode = r.skip;
        start.window_skip_flag = r.window_flag;
        rig.t.pending = 1;
        rig.t.Start(r.number, r.speed, rig.clock, start);
        EXPECT_EQ(rig.t.step_count, r.count) << r.number;
        EXPECT_EQ(rig.t.step_delay, r.delay) << r.number;
    }
}

// The image index counts from 1001 in the lower range and from 10001 in the upper one: 1005 gives
// 4 and 11999 gives 1998. Speed 1 selects the full count, 290 or 255 by range. Any other speed is
// itself the count, so 6 means six steps, or 3 while skipping.
TEST(TransitionStart, RuleImagesTakeTheirStepCountFromTheSpeedArgument) {
    struct Row {
        int32_t number, speed;
        bool skip;
        int32_t count, index;
    };
    const Row rows[] = {
        {1005, 1, false, 290, 4},   {1005, 1, true, 290, 4},  // speed 1: 290 even while skipping
        {1005, 6, false, 6, 4},     {1005, 6, true, 3, 4},    // otherwise the effective speed
        {10001, 1, false, 255, 0},  {11999, 2, false, 2, 1998},
    };
    for (const Row& r : rows) {
        TransitionRig rig(1280, 720);
        rig.BeginWhole(Grey, White);
        std::vector<int32_t> loaded;
        TransitionStart start;
        start.skip_mode = r.skip;
        start.window_skip_flag = r.skip;
        start.load_rule_image = [&](int32_t index) {
            loaded.push_back(index);
            return true;
        };
        rig.t.pending = 1;
        rig.t.Start(r.number, r.speed, rig.clock, start);
        EXPECT_EQ(rig.t.step_count, r.count) << r.number;
        EXPECT_EQ(rig.t.step_delay, 10);
        // Comparing the whole vector also proves that the loader is asked exactly once.
        EXPECT_EQ(loaded, std::vector<int32_t>{r.index});
        EXPECT_EQ(rig.t.pending, 1);
    }
}

// What an instant completion leaves: the new screen shown, the pending flag clear.
struct Completion {
    int redraws = 0;
    std::vector<Rect> queued;
};

// Takes start by value, so the caller's loader is kept while the two recording callbacks are
// added. They refer to the local c and must not be called after this function returns.
Completion StartAndRecord(TransitionRig& rig, int32_t number, TransitionStart start) {
    Completion c;
    start.redraw_message_window = [&] { ++c.redraws; };
    start.queue_dirty = [&](const Rect& r) { c.queued.push_back(r); };
    rig.t.pending = 1;
    rig.t.Start(number, 1, rig.clock, start);
    return c;
}

// Two ways lead here. The option rows finish before the clock is stamped and clear zoom_flag; the
// rows with kind 0 or no usable rule image stamp the clock and leave zoom_flag at 1.
TEST(TransitionStart, InstantCompletions) {
    struct Row {
        std::string what;
        int32_t number;
        bool skip, skip_effects;
        int32_t transitions_off;
        bool with_rule_loader;
        int redraws;
        bool clock_set;
    };
    const Row rows[] = {
        {"skipping with the skip-effects option", 2, true, true, 0, false, 1, false},
        {"transitions off", 13, false, false, 1, false, 1, false},
        {"transitions off only when 1", 0, false, false, 2, false, 0, true},
        {"kind 0 does not redraw the message window", 0, false, false, 0, false, 0, true},
        {"an unknown number is kind 0", 25, false, false, 0, false, 0, true},
        {"an unknown number is kind 0 (12000)", 12000, false, false, 0, false, 0, true},
        {"a missing rule image redraws", 1010, false, false, 0, true, 1, true},
        {"rule image -1 is missing", 1000, false, false, 0, true, 1, true},
        {"no rule loader", 10005, false, false, 0, false, 1, true},
    };
    for (const Row& r : rows) {
        TransitionRig rig(64, 40);
        rig.BeginWhole(Grey, White);
        rig.t.zoom_flag = 1;
        rig.t.stamp_flag = 1;
        // An old stamp that shows afterwards whether Start wrote the clock.
        rig.t.clock_last_step = 7;
        rig.clock.Advance(500);
        TransitionStart start;
        start.skip_mode = r.skip;
        start.skip_effects_while_skipping = r.skip_effects;
        start.transitions_off = r.transitions_off;
        std::vector<int32_t> asked;
        // Returning false reports the image as missing, while asked records whether the loader was
        // reached at all.
        if (r.with_rule_loader) start.load_rule_image = [&](int32_t i) {
            asked.push_back(i);
            return false;
        };
        const Completion c = StartAndRecord(rig, r.number, start);
        SCOPED_TRACE(r.what);
        EXPECT_EQ(rig.t.pending, 0);
        EXPECT_TRUE(AllBytes(rig.frame, 0xFF));
        EXPECT_TRUE(rig.t.window.IsEmpty());
        EXPECT_EQ(c.redraws, r.redraws);
        // The whole 64 x 40 screen is queued once, whichever way the transition ended.
        EXPECT_EQ(c.queued, (std::vector<Rect>{Rect{0, 0, 64, 40}}));
        EXPECT_EQ(rig.t.clock_last_step, r.clock_set ? rig.clock.TickCount() : 7u);
        // Only the exact value 1 turns transitions off, so the row with 2 does not count as an
        // option row.
        const bool options = r.skip_effects || r.transitions_off == 1;
        EXPECT_EQ(rig.t.zoom_flag, options ? 0 : 1);
        // Number 1000 would be index -1, which is turned down without asking the loader; 1010 does
        // ask and gets false.
        EXPECT_EQ(asked.empty(), r.number == 1000 || !r.with_rule_loader);
    }
}

// Sleeping moves the fake clock on, so the 48 ms advance and two refused ticks of 1 ms each add up
// to exactly the 50 ms that the third tick needs.
TEST(TransitionGate, StepsOnlyOnceTheDelayHasPassedAndSleepsOtherwise) {
    TransitionRig rig(32, 16);
    rig.BeginWhole(Grey, White);
    rig.Start(1);  // 50 ms
    const uint32_t t0 = rig.clock.TickCount();
    rig.clock.Advance(48);
    EXPECT_FALSE(rig.t.Tick(1, rig.clock, rig.random));  // 48 ms: sleeps 1 ms
    EXPECT_EQ(rig.clock.Slept(), 1u);
    // elapsed holds the time measured before the sleep, hence 48 and not 49.
    EXPECT_EQ(rig.t.elapsed, 48);
    EXPECT_FALSE(rig.t.Tick(1, rig.clock, rig.random));  // 49 ms
    EXPECT_EQ(rig.clock.Slept(), 2u);
    EXPECT_EQ(rig.t.step, 0);
    EXPECT_TRUE(rig.t.Tick(1, rig.clock, rig.random));   // 50 ms: the step runs
    EXPECT_EQ(rig.clock.Slept(), 2u);
    EXPECT_EQ(rig.t.step, 1);
    EXPECT_EQ(rig.t.clock_last_step, t0 + 50);
    EXPECT_EQ(rig.t.elapsed, 0);
    // A late step is not made up: the next one is due 50 ms after this one ran.
    rig.clock.Advance(170);
    // 170 ms would hold three delays, yet one step runs and the next tick is refused.
    EXPECT_TRUE(rig.t.Tick(1, rig.clock, rig.random));
    EXPECT_FALSE(rig.t.Tick(1, rig.clock, rig.random));
    EXPECT_EQ(rig.t.step, 2);
}

// The start is 16 ms before the wrap. After 9 ms, a 1 ms sleep and 9 ms more the counter reads 3,
// and only an unsigned 32-bit subtraction still gives the true 19 ms, past the 10 ms delay.
TEST(TransitionGate, TheGateSurvivesTheTickCountWrapping) {
    TransitionRig rig(32, 16);
    rig.clock.Set(0xFFFFFFF0u);
    rig.BeginWhole(Grey, White);
    rig.Start(2);  // 10 ms
    rig.clock.Advance(9);
    EXPECT_FALSE(rig.t.Tick(2, rig.clock, rig.random));
    rig.clock.Advance(9);  // wrapped past 0
    EXPECT_TRUE(rig.t.Tick(2, rig.clock, rig.random));
}

// Kind 13 has 19 steps, but a single due tick without a number completes it and shows the new
// screen.
TEST(TransitionGate, WithoutATargetTheTransitionFinishesAtOnce) {
    TransitionRig rig(32, 16);
    rig.BeginWhole(Grey, White);
    rig.Start(13);
    rig.clock.Advance(120);
    EXPECT_TRUE(rig.t.Tick(std::nullopt, rig.clock, rig.random));
    EXPECT_EQ(rig.t.pending, 0);
    EXPECT_TRUE(AllBytes(rig.frame, 0xFF));
}

// The hook gets the kind's number and the transition stays pending. The second tick brings no
// hook, so it ends after 2 of its 360 steps rather than staying pending with nobody to draw it.
TEST(TransitionGate, KindsOfOtherPartsStepThroughTheirHookOrFinish) {
    TransitionRig rig(32, 16);
    rig.BeginWhole(Grey, White);
    rig.Start(18);
    std::vector<int32_t> stepped;
    rig.clock.Advance(40);
    EXPECT_TRUE(rig.t.Tick(18, rig.clock, rig.random, [&](int32_t n) { stepped.push_back(n); }));
    EXPECT_EQ(stepped, std::vector<int32_t>{18});
    EXPECT_EQ(rig.t.pending, 1);
    rig.clock.Advance(40);
    EXPECT_TRUE(rig.t.Tick(18, rig.clock, rig.random));  // no hook: finished
    EXPECT_EQ(rig.t.pending, 0);
    EXPECT_TRUE(AllBytes(rig.frame, 0xFF));
}

TEST(TransitionBegin, ScreenChangeCapturesBothLooksAndShowsTheOldOne) {
    TransitionRig rig(40, 30);
    FillSurface(rig.frame, Grey);
    std::vector<std::string> calls;
    ScreenChangeSteps steps;
    steps.finish_animations = [&] { calls.push_back("finish"); };
    // Repaints the frame as a real commit would, so the old look survives only if it was captured
    // before this call.
    steps.commit = [&] {
        calls.push_back("commit");
        FillSurface(rig.frame, White);
    };
    steps.redraw_message = [&] {
        calls.push_back("message");
        rig.frame.SetPixel(5, 6, 0x123456);  // the message window draws over the new look
    };

    // display_pending is still 0 here, so neither a callback nor a capture may happen.
    rig.t.BeginScreen(1, steps);  // nothing pending: nothing happens
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(rig.t.new_screen.width, 0);

    rig.display_pending = 1;
    // Leftovers of an earlier transition, which the begin must reset.
    rig.t.step = 5;
    rig.t.used_patterns[3] = 1;
    rig.t.BeginScreen(0, steps);  // finish 0: animations are not finished
    EXPECT_EQ(calls, (std::vector<std::string>{"commit", "message"}));
    EXPECT_EQ(rig.display_pending, 0);
    EXPECT_TRUE(AllBytes(rig.frame, 0x40));  // the old look is back
    EXPECT_EQ(rig.t.new_screen.number, CPicture::kRuntimePicture);
    EXPECT_EQ(rig.t.new_screen.screen_rect, (Rect{0, 0, 40, 30}));
    // Colour rows run from the bottom up, so screen row 6 is row 23 of 30, and byte 2 of a pixel
    // is the top byte of 0x123456. Finding 0x12 there proves that the capture was taken after the
    // message redraw.
    EXPECT_EQ(rig.t.new_screen.ColorRow(30 - 1 - 6)[5 * 3 + 2], 0x12);
    EXPECT_EQ(rig.t.new_screen.ColorRow(0)[0], 0xFF);
    EXPECT_EQ(rig.t.old_screen.ColorRow(0)[0], 0x40);
    EXPECT_EQ(rig.t.step, 0);
    EXPECT_EQ(rig.t.used_patterns[3], 0);
    EXPECT_EQ(rig.t.window.Columns(), 40);
    EXPECT_EQ(rig.t.window.Rows(), 30);

    calls.clear();
    rig.display_pending = 1;
    rig.t.BeginScreen(1, steps);
    EXPECT_EQ(calls, (std::vector<std::string>{"finish", "commit", "message"}));
}

TEST(TransitionBegin, SlotChangeSelectsTheModeThenChangesThenPrepares) {
    TransitionRig rig(40, 30);
    std::vector<int32_t> seen;
    rig.t.step = 3;
    // The change callback makes the captures itself, so the window can be prepared only after it.
    // It also records the mode, which must already be 3 for two flags of 1.
    rig.t.BeginSlot(1, 1, [&] {
        seen.push_back(rig.t.sprite_change_mode);
        MakeCapture(rig.t.new_screen, Rect{10, 5, 17, 9}, White);
        MakeCapture(rig.t.old_screen, Rect{10, 5, 17, 9}, Grey);
    });
    EXPECT_EQ(seen, std::vector<int32_t>{3});
    EXPECT_EQ(rig.t.step, 0);
    // Right and bottom are exclusive: 17 - 10 = 7 columns and 9 - 5 = 4 rows.
    EXPECT_EQ(rig.t.window.Columns(), 7);
    EXPECT_EQ(rig.t.window.Rows(), 4);
    // Screen row 8 (the rectangle's bottom) is memory row 21.
    EXPECT_EQ(rig.t.window.dst_offset, (21 * 40 + 10) * 3);
}

// A frame change adds 1 and a pose change adds 2, whatever ordinary mode came before. The earlier
// value 9999 overrides both flags and gives -1.
TEST(TransitionBegin, SpriteChangeModes) {
    struct Row {
        int32_t before, frame_changed, pose_changed, after;
    };
    const Row rows[] = {
        {-1, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 1, 2}, {0, 1, 1, 3},
        {0, 2, 0, 0},  // a flag counts only when it is 1
        {9999, 1, 1, -1}, {9999, 0, 0, -1},
    };
    for (const Row& r : rows) {
        TransitionRig rig(8, 8);
        rig.t.sprite_change_mode = r.before;
        rig.t.SelectSpriteChangeMode(r.frame_changed, r.pose_changed);
        EXPECT_EQ(rig.t.sprite_change_mode, r.after) << r.before << " " << r.frame_changed << r.pose_changed;
    }
}

// Each of the eight steps marks one shift as used. If the five old marks survived into the second
// run, only three shifts would be free for its eight steps.
TEST(TransitionBegin, AnAbandonedRandomCellTransitionDoesNotBlockTheNextOne) {
    TransitionRig rig(16, 8);
    rig.BeginWhole(Grey, White);
    rig.Start(1);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(rig.Step(1));
    // Abandoned (a skip-to mode gives it up): five shifts stay marked used.
    rig.display_pending = 1;
    rig.t.Abandon();
    EXPECT_EQ(rig.display_pending, 0);
    // Abandon itself leaves the marks alone; they have to be gone by the time the next transition
    // steps.
    EXPECT_EQ(rig.t.used_patterns[0] + rig.t.used_patterns[1] + rig.t.used_patterns[2] +
                  rig.t.used_patterns[3] + rig.t.used_patterns[4] + rig.t.used_patterns[5] +
                  rig.t.used_patterns[6] + rig.t.used_patterns[7],
              5);
    rig.BeginWhole(Grey, White);
    rig.Start(1);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(rig.Step(1));
    EXPECT_EQ(rig.t.pending, 0);
    EXPECT_TRUE(AllBytes(rig.frame, 0xFF));
    // The last step clears the marks as well.
    for (int32_t f : rig.t.used_patterns) EXPECT_EQ(f, 0);
}

}  // namespace

namespace {

// A transition given up while skipping to the next choice leaves no zoom or stamp flag
// behind: the next transition is stepped by its own kind, not by the zoom's gate.
TEST(TransitionGate, AbandoningClearsTheZoomAndStampFlags) {
    // Both flags are set by hand after Start, so the zeros below can come only from Abandon.
    TransitionRig rig(32, 16);
    rig.BeginWhole(Grey, White);
    rig.Start(2000);
    rig.t.zoom_flag = 1;
    rig.t.stamp_flag = 1;
    rig.display_pending = 1;
    rig.t.Abandon();
    EXPECT_EQ(rig.t.pending, 0);
    EXPECT_EQ(rig.display_pending, 0);
    EXPECT_EQ(rig.t.zoom_flag, 0);
    EXPECT_EQ(rig.t.stamp_flag, 0);
}

}  // namespace
