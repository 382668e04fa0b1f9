// The rule-image and wave transitions played from a script in a small game: every step
// is compared with the frame the test computes itself from the same captures, and the
// edge cases of the kinds are checked on single pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "compositor/transition_game.h"
#include "compositor/transition_golden.h"
#include "compositor/transition_model.h"
#include "gamedata/rule_image_builder.h"

namespace {

constexpr int32_t W = 80, H = 45;  // rows of 80 pixels leave vector tails of 16

struct RuleCase {
    std::string name;
    int32_t number;
    RuleFunction rule;
    int32_t steps;  // drawn before the final copy
};

TEST(RuleTransitions, EveryStepMatchesTheFrameComputedFromTheRuleImage) {
    const RuleCase cases[] = {
        {"soft ramp", 1001, HorizontalRampRule(W), 73},  // 0, 4, ..., 288
        {"soft noise", 1001, NoiseRule(3), 73},
        {"hard radial", 10001, RadialRule(W, H), 86},  // 0, 3, ..., 255
        {"hard noise, second image", 10002, NoiseRule(8), 86},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> rule = RuleBytes(W, H, c.rule);
        const bool hard = c.number >= 10000;
        // Image 0 is the ramp, image 1 the case's own (for the second-image case).
        TransitionGame g(W, H, "CommitWithTransition " + std::to_string(c.number),
                         {BuildRuleImageEntry(hard && c.number == 10002 ? RuleBytes(W, H, HorizontalRampRule(W)) : rule, W),
                          BuildRuleImageEntry(rule, W)});
        g.Ready();
        g.Pass();
        ASSERT_TRUE(g.Running());
        ASSERT_NE(g.Ex().Draw().RuleImage(), nullptr);
        TransitionModel m(W, H, g.old_look, g.new_look);
        ASSERT_TRUE(g.FrameIs(m.frame, c.name + "-start"));
        int32_t drawn = 0;
        for (int32_t step = 0; g.Running(); step += hard ? 3 : 4) {
            g.Pass(10);
            if (hard) m.Hard(rule, step);
            else m.Soft(rule, step);
            if (!g.Running()) m.FinalCopy();
            ++drawn;
            ASSERT_TRUE(g.FrameIs(m.frame, c.name + "-step" + std::to_string(step))) << "step " << step;
            ASSERT_LE(drawn, c.steps);
        }
        EXPECT_EQ(drawn, c.steps);
        EXPECT_EQ(g.Ex().Draw().RuleImage(), nullptr) << "the rule image is deleted at the end";
        g.Pass();
        EXPECT_TRUE(g.ScriptWentOn());
    }
}

// Single pixels with rule values 0 and 255 (soft) and 200 (hard): the step at which each
// starts to blend and is copied.
TEST(RuleTransitions, RuleValuesOpenAtTheirSteps) {
    struct Row {
        std::string name;
        int32_t number;
        uint8_t value;
        int32_t first_change;  // the step drawn when the pixel first leaves the old look
        int32_t copied;        // the step drawn when it equals the new look (-1: only the final copy)
    };
    const Row rows[] = {
        {"soft 0", 1001, 0, 256, -1},
        {"soft 255", 1001, 255, 0, 76},
        {"hard 200", 10001, 200, 57, 57},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TransitionGame g(W, H, "CommitWithTransition " + std::to_string(row.number),
                         {BuildRuleImageEntry(RuleBytes(W, H, [&](int32_t, int32_t) { return row.value; }), W)});
        g.Ready();
        g.Pass();
        // The pixel whose channels differ most between the looks: blending cannot reach
        // the new look early by rounding.
        int32_t px = 0, pr = 0, best = -1;
        for (int32_t r = 0; r < H; ++r)
            for (int32_t x = 0; x < W; ++x) {
                const size_t i = 3 * (size_t(r) * W + x);
                int least = 255;
                for (int c = 0; c < 3; ++c) least = std::min(least, std::abs(g.old_look[i + c] - g.new_look[i + c]));
                if (least > best) best = least, px = x, pr = r;
            }
        ASSERT_GE(best, 60);
        const uint32_t old_pixel = g.PixelAtRow(px, pr);
        const size_t i = 3 * (size_t(pr) * W + px);
        const uint32_t new_pixel =
            (uint32_t(g.new_look[i + 2]) << 16) | (uint32_t(g.new_look[i + 1]) << 8) | g.new_look[i];
        const int32_t advance = row.number >= 10000 ? 3 : 4;
        int32_t first_change = -1, copied = -1;
        for (int32_t step = 0; g.Running(); step += advance) {
            g.Pass(10);
            if (!g.Running()) break;  // the final copy
            const uint32_t p = g.PixelAtRow(px, pr);
            if (first_change < 0 && p != old_pixel) first_change = step;
            if (copied < 0 && p == new_pixel) copied = step;
        }
        EXPECT_EQ(first_change, row.first_change);
        EXPECT_EQ(copied, row.copied);
        EXPECT_EQ(g.PixelAtRow(px, pr), new_pixel);
    }
}

// A rule image that is missing, named -1, or smaller than the screen completes the
// transition in the same pass; the script goes on.
TEST(RuleTransitions, AMissingOrShortRuleImageShowsTheNewScreenAtOnce) {
    const std::vector<uint8_t> short_rule(size_t(W) * H - size_t(W) * 3, 10);  // one picture row short
    const struct {
        std::string name;
        int32_t number;
    } cases[] = {{"no such image", 1003}, {"image -1", 1000}, {"too small", 10001}, {"hard, no such image", 10005}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TransitionGame g(W, H, "CommitWithTransition " + std::to_string(c.number), {BuildRuleImageEntry(short_rule, W)});
        g.Ready();
        g.Pass();
        EXPECT_FALSE(g.Running());
        EXPECT_TRUE(g.FrameIs(g.new_look, c.name));
        EXPECT_EQ(g.Ex().Draw().RuleImage(), nullptr);
        g.Pass();
        EXPECT_TRUE(g.ScriptWentOn());
    }
}

// While skipping with the window's skip flag, a speed other than 1 makes the step count
// the effective speed 3: one step at 0, then at once the final copy.
TEST(RuleTransitions, SkippingWithAnotherSpeedDrawsOneStep) {
    const std::vector<uint8_t> rule = RuleBytes(W, H, NoiseRule(4));
    TransitionGame g(W, H, "Wait 1", {BuildRuleImageEntry(rule, W)});
    g.Ready();
    CDraw& draw = g.Ex().Draw();
    draw.SetWholeScreenTransition(1001);
    draw.Transition().pending = 1;
    draw.BeginScreenTransition(0);
    TransitionStart start;
    start.skip_mode = true;
    start.window_skip_flag = true;
    start.load_rule_image = [&](int32_t index) { return draw.LoadTransitionMask(g.Ex().Archive(), index) == 1; };
    draw.StartTransition(1001, 2, g.clock, start);
    EXPECT_EQ(draw.Transition().step_count, 3);
    g.clock.Advance(10);
    EXPECT_TRUE(draw.TickTransition(g.clock));
    EXPECT_EQ(draw.Transition().pending, 0);
    EXPECT_TRUE(g.FrameIs(g.new_look, "skip-speed"));
}

// ---- Waves ----

struct WaveCase {
    int32_t number;
    int32_t delay;
    std::function<void(TransitionModel&, int32_t)> draw;
    int32_t steps;
    int32_t silent_step;  // the step whose period is 0 (draws nothing); -1 none
};

TEST(WaveTransitions, EveryStepMatchesTheFrameComputedFromTheCaptures) {
    const WaveCase cases[] = {
        {16, 20, [](TransitionModel& m, int32_t k) { m.RowWave(k); }, 480, 360},
        {18, 40, [](TransitionModel& m, int32_t k) { m.ColumnWave(k); }, 360, 180},
        {19, 40, [](TransitionModel& m, int32_t k) { m.TanWave(k); }, 360, 180},
        {20, 20, [](TransitionModel& m, int32_t k) { m.WaveFade(k); }, 360, -1},
    };
    for (const WaveCase& c : cases) {
        const std::string name = "wave" + std::to_string(c.number);
        SCOPED_TRACE(name);
        TransitionGame g(W, H, "CommitWithTransition " + std::to_string(c.number));
        g.Ready();
        g.Pass();
        ASSERT_TRUE(g.Running());
        TransitionModel m(W, H, g.old_look, g.new_look);
        for (int32_t k = 0; k < c.steps; ++k) {
            const std::vector<uint8_t> before = g.FrameBytes();
            g.Pass(uint32_t(c.delay));
            c.draw(m, k);
            ASSERT_TRUE(g.FrameIs(m.frame, name + "-step" + std::to_string(k))) << "step " << k;
            if (k == c.silent_step) {
                EXPECT_EQ(g.FrameBytes(), before) << "step " << k << " draws nothing";
            }
            ASSERT_TRUE(g.Running());
        }
        g.Pass(uint32_t(c.delay));
        EXPECT_FALSE(g.Running());
        EXPECT_TRUE(g.FrameIs(g.new_look, name + "-end"));
    }
}

// Kind 20's last drawn step (359) blends with weight 255: where no row is shifted, each
// channel is o + ((n - o) x 255 >> 8).
TEST(WaveTransitions, TheWaveFadesLastWeightIs255) {
    TransitionGame g(W, H, "CommitWithTransition 20");
    g.Ready();
    g.Pass();
    for (int32_t k = 0; k < 360; ++k) g.Pass(20);  // step 359's amplitude is 1 / 10 = 0: no shift
    ASSERT_TRUE(g.Running());
    const size_t i = 3 * (size_t(10) * W + 10);
    for (int c = 0; c < 3; ++c) {
        const int o = g.old_look[i + c], n = g.new_look[i + c];
        EXPECT_EQ(g.Frame().Data()[i + c], uint8_t(o + (((n - o) * 255) >> 8))) << c;
    }
}

}  // namespace

namespace {

// A sprite change captured in a rectangle: a rule transition opens the rectangle by the
// rule values of its screen pixels and leaves the rest of the frame alone; a wave, which
// reads the captures away from the pixel it draws, shows the change at once.
TEST(RuleTransitions, ASpriteChangeOpensItsRectangleByTheRuleOfItsPixels) {
    const std::vector<uint8_t> rule = RuleBytes(W, H, NoiseRule(6));
    for (int32_t number : {10001, 16}) {
        SCOPED_TRACE(number);
        TransitionGame g(W, H, "Wait 1", {BuildRuleImageEntry(rule, W)});
        g.Ready();
        CDraw& draw = g.Ex().Draw();
        const Rect rect{10, 5, 50, 25};  // screen coordinates, rows from the top
        const std::vector<uint8_t> before = g.FrameBytes();
        draw.SetWholeScreenTransition(number);
        draw.Transition().pending = 1;
        // The change: the rectangle's new look is picture 0's pixels there.
        draw.BeginSlotTransition(0, 0, [&] {
            ScreenTransition& t = draw.Transition();
            MakeCapture(t.new_screen, rect, [&](int32_t x, int32_t row, uint8_t* p) {
                const size_t i = 3 * (size_t(H - rect.bottom + row) * W + size_t(rect.left + x));
                std::copy(g.new_look.begin() + long(i), g.new_look.begin() + long(i) + 3, p);
            });
            MakeCapture(t.old_screen, rect, [](int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 0; });
            t.CaptureScreen(t.old_screen);
        });
        TransitionStart start;
        start.load_rule_image = [&](int32_t index) { return draw.LoadTransitionMask(g.Ex().Archive(), index) == 1; };
        draw.StartTransition(number, 1, g.clock, start);
        // The model: the whole-screen step applied inside the rectangle only.
        TransitionModel m(W, H, before, g.new_look);
        for (int32_t step = 0; number != 16 && step <= 255; step += 3) {
            g.clock.Advance(10);
            ASSERT_TRUE(draw.TickTransition(g.clock));
            std::vector<uint8_t> whole = m.frame;
            m.Hard(rule, step);
            for (int32_t r = 0; r < H; ++r)
                for (int32_t x = 0; x < W; ++x) {
                    const bool inside = x >= rect.left && x < rect.right && H - 1 - r >= rect.top && H - 1 - r < rect.bottom;
                    if (!inside) std::copy_n(whole.begin() + long(3 * (size_t(r) * W + x)), 3, m.frame.begin() + long(3 * (size_t(r) * W + x)));
                }
            ASSERT_TRUE(g.FrameIs(m.frame, "sprite-rule-step" + std::to_string(step))) << step;
        }
        g.clock.Advance(40);
        if (draw.Transition().pending) draw.TickTransition(g.clock);
        EXPECT_EQ(draw.Transition().pending, 0);
        // The rectangle shows the new look, the rest the old one.
        std::vector<uint8_t> want = before;
        for (int32_t y = rect.top; y < rect.bottom; ++y) {
            const size_t i = 3 * (size_t(H - 1 - y) * W + size_t(rect.left));
            std::copy_n(g.new_look.begin() + long(i), size_t(rect.Width()) * 3, want.begin() + long(i));
        }
        EXPECT_TRUE(g.FrameIs(want, "sprite-end-" + std::to_string(number)));
    }
}

}  // namespace
