// The shrink, rotation, squeeze, tilt and zoom transitions, the scripted zoom and the stamp
// sequence played from a script in a small game: every step compared with the frame the
// test computes itself, the edge cases on single pixels, and the zoom's and stamps' own
// gates against the manual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "compositor/transition_game.h"
#include "compositor/transition_model.h"

namespace {

constexpr int32_t W = 80, H = 45;

struct GeometricCase {
    std::string name;
    int32_t number, delay;
    std::function<void(TransitionModel&, int32_t)> draw;
    bool degrees;  // kind 21 numbers its steps 0, 5, ..., 90; the others draw s = 1 .. 29
    int32_t width = W;
    uint32_t background = 0xFFFFFF;
};

void PlayAndCompare(const GeometricCase& c) {
    SCOPED_TRACE(c.name);
    const std::string hold = c.background == 0xFFFFFF ? "" : "HoldPicture " + std::to_string(c.background) + "\n";
    TransitionGame g(c.width, H, hold + "CommitWithTransition " + std::to_string(c.number));
    g.Ready();
    if (!hold.empty()) g.Pass();
    g.Pass();
    ASSERT_TRUE(g.Running());
    TransitionModel m(c.width, H, g.old_look, g.new_look);
    m.background = c.background;
    if (c.degrees) {
        for (int32_t step = 0; step <= 90; step += 5) {
            g.Pass(uint32_t(c.delay));
            m.Rotate(step);
            if (step == 90) m.FinalCopy();  // replaced by the final copy in the same step
            ASSERT_TRUE(g.FrameIs(m.frame, c.name + "-step" + std::to_string(step))) << step;
            ASSERT_EQ(g.Running(), step != 90);
        }
        return;
    }
    for (int32_t s = 1; s <= 29; ++s) {
        g.Pass(uint32_t(c.delay));
        c.draw(m, s);
        ASSERT_TRUE(g.FrameIs(m.frame, c.name + "-s" + std::to_string(s))) << s;
        ASSERT_TRUE(g.Running());
    }
    g.Pass(uint32_t(c.delay));
    EXPECT_FALSE(g.Running());
    EXPECT_TRUE(g.FrameIs(g.new_look, c.name + "-end"));
}

TEST(GeometricTransitions, EveryStepMatchesTheFrameComputedFromTheCaptures) {
    const auto shrink = [](TransitionModel& m, int32_t s) { m.ShrinkGrow(s); };
    const auto squeeze = [](TransitionModel& m, int32_t s) { m.Squeeze(s, false); };
    const auto tilt = [](TransitionModel& m, int32_t s) { m.Squeeze(s, true); };
    const auto zoom = [](TransitionModel& m, int32_t s) { m.CentreZoom(s); };
    const GeometricCase cases[] = {
        {"shrink17", 17, 40, shrink, false},
        {"rotate21", 21, 30, nullptr, true},
        {"squeeze22", 22, 20, squeeze, false},
        {"tilt23", 23, 20, tilt, false},
        {"zoom24", 24, 40, zoom, false},
        // A red background fills with red; kind 24 never fills at all.
        {"shrink17-red", 17, 40, shrink, false, W, 0x0000FF},
        {"squeeze22-red", 22, 20, squeeze, false, W, 0x0000FF},
        {"tilt23-red", 23, 20, tilt, false, W, 0x0000FF},
        {"zoom24-red", 24, 40, zoom, false, W, 0x0000FF},
        // 60 = 15 x 4: at t = 15 the stretch W / (W - q t) is not defined and the frame
        // is filled.
        {"squeeze22-w60", 22, 20, squeeze, false, 60},
        {"tilt23-w60", 23, 20, tilt, false, 60},
    };
    for (const GeometricCase& c : cases) PlayAndCompare(c);
}

TEST(GeometricTransitions, EdgeSteps) {
    {
        SCOPED_TRACE("kind 17: s = 1 and 29 show the source unchanged, s = 15 a 15th of it, a red border");
        TransitionGame g(W, H, "HoldPicture 255\nCommitWithTransition 17");
        g.Ready();
        g.Pass();
        g.Pass();
        g.Pass(40);
        EXPECT_TRUE(g.FrameIs(g.old_look, "k17-s1"));
        for (int32_t s = 2; s <= 15; ++s) g.Pass(40);
        // Centre (40, 22): pixel (41, 22) shows the old screen's (40 + 15, 22).
        const auto old_rgb = [&](int32_t x, int32_t r) {
            const size_t i = 3 * (size_t(r) * W + x);
            return (uint32_t(g.old_look[i + 2]) << 16) | (uint32_t(g.old_look[i + 1]) << 8) | g.old_look[i];
        };
        EXPECT_EQ(g.PixelAtRow(40, 22), old_rgb(40, 22));
        EXPECT_EQ(g.PixelAtRow(41, 22), old_rgb(55, 22));
        // The corner has been blended toward red for 15 steps.
        const uint32_t corner = g.PixelAtRow(0, 0);
        EXPECT_GE(corner >> 16, 245u);
        EXPECT_LE((corner >> 8) & 0xFF, 10u);
        EXPECT_LE(corner & 0xFF, 10u);
        for (int32_t s = 16; s <= 29; ++s) g.Pass(40);
        EXPECT_TRUE(g.FrameIs(g.new_look, "k17-s29"));
    }
    {
        SCOPED_TRACE("kind 21 at 0 degrees: the old screen one row on, the new one in rows hH - 1 and H - 1");
        TransitionGame g(W, H, "CommitWithTransition 21");
        g.Ready();
        g.Pass();
        g.Pass(30);
        const Surface& f = g.Frame();
        for (int32_t r = 0; r < H; ++r) {
            const std::vector<uint8_t>& look = (r == H / 2 - 1 || r == H - 1) ? g.new_look : g.old_look;
            const int32_t from = look == g.new_look ? r : r + 1;
            ASSERT_EQ(0, std::memcmp(f.MemoryRow(r), look.data() + size_t(from) * W * 3, size_t(W) * 3)) << r;
        }
    }
}

// ---- The scripted zoom ----

TEST(ScriptedZoom, ZoomsIntoTheOldScreenAndOutOfTheNewOneOnItsOwnGate) {
    // a = 20, b = 10, c = 70, d = 30, e = 2000: anchors (60, 10) and (10, 30), scale to 0.5.
    TransitionGame g(W, H, "ZoomTransition 20 10 70 30 2000");
    g.Ready();
    g.Pass();
    ASSERT_TRUE(g.Running());
    const ScriptedZoomStamp& z = g.Ex().Draw().zoom_stamp;
    TransitionModel m(W, H, g.old_look, g.new_look);
    const double start = 1.0 / (2000 / 1000.0), step = (1.0 - start) / 30.0;
    double scale = 1.0;
    for (int32_t k = 0; k < 60; ++k) {
        // Due only once more than 30 ms have passed; a pass before does nothing and does
        // not sleep.
        const uint64_t slept = g.clock.Slept();
        const std::vector<uint8_t> before = g.FrameBytes();
        g.Pass(30);
        ASSERT_EQ(g.FrameBytes(), before) << k;
        ASSERT_EQ(g.clock.Slept(), slept);
        g.Pass(1);
        scale += k < 30 ? -step : step;
        m.ScriptedZoom(k < 30 ? m.old_screen : m.new_screen, scale, k < 30 ? 60 : 10, k < 30 ? 10 : 30);
        ASSERT_TRUE(g.FrameIs(m.frame, "zoom-step" + std::to_string(k))) << k;
        if (k == 29) {
            EXPECT_NEAR(z.zoom_scale, 0.5, 1e-12);
        }
        ASSERT_EQ(g.Running(), k != 59);
    }
    EXPECT_NEAR(z.zoom_scale, 1.0, 1e-12);
    EXPECT_EQ(g.Ex().Draw().Transition().zoom_flag, 0);
    EXPECT_EQ(g.Ex().Draw().PendingFlag(), 0);
    g.Pass();
    EXPECT_TRUE(g.ScriptWentOn());
}

// ---- The stamp sequence ----

TEST(StampSequence, CoversTheOldScreenGroupByGroupHoldsAndUncoversTheNewOne) {
    const uint32_t stamp = 0x3366CC;
    TransitionGame g(W, H, "StampTransition 2 0", {}, 8, stamp);
    g.Ready();
    g.Pass();
    ASSERT_TRUE(g.Running());
    const ScriptedZoomStamp& z = g.Ex().Draw().zoom_stamp;
    const int32_t groups = int32_t(z.stamp_groups.size());
    ASSERT_GT(groups, 2);
    EXPECT_EQ(g.Ex().Draw().Transition().step_count, 2 * groups);
    // The frame of step s: a look, then the 8 x 8 stamps of groups [from, to).
    const auto expected = [&](int32_t s) {
        std::vector<uint8_t> f = s < groups ? g.old_look : g.new_look;
        const int32_t from = s < groups ? 0 : s - groups, to = s < groups ? s : groups;
        size_t i = 0;
        for (int32_t k = 0; k < from; ++k) i += size_t(z.stamp_groups[size_t(k)]);
        for (int32_t k = from; k < to; ++k)
            for (int32_t n = 0; n < z.stamp_groups[size_t(k)]; ++n, ++i) {
                const Point p = z.stamp_positions[i];
                for (int32_t y = p.y; y < p.y + 8; ++y)
                    for (int32_t x = p.x; x < p.x + 8; ++x) {
                        if (x < 0 || x >= W || y < 0 || y >= H) continue;
                        uint8_t* px = f.data() + 3 * (size_t(H - 1 - y) * W + x);
                        px[0] = uint8_t(stamp);
                        px[1] = uint8_t(stamp >> 8);
                        px[2] = uint8_t(stamp >> 16);
                    }
            }
        return f;
    };
    for (int32_t s = 1; s <= 2 * groups; ++s) {
        const int32_t delay = s == groups + 1 ? 500 : 50;
        const std::vector<uint8_t> before = g.FrameBytes();
        g.Pass(uint32_t(delay));
        ASSERT_EQ(g.FrameBytes(), before) << "not due yet at step " << s;
        g.Pass(1);
        ASSERT_TRUE(g.FrameIs(expected(s), "stamp-step" + std::to_string(s))) << s;
        if (s == groups) {
            // Step G: the new screen wholly covered.
            for (int32_t r = 0; r < H; ++r)
                for (int32_t x = 0; x < W; ++x) ASSERT_EQ(g.PixelAtRow(x, r), stamp) << x << "," << r;
        }
        ASSERT_EQ(g.Running(), s != 2 * groups);
    }
    EXPECT_TRUE(g.FrameIs(g.new_look, "stamp-end"));
    EXPECT_EQ(g.Ex().Draw().Transition().stamp_flag, 0);
    EXPECT_EQ(z.stamp_picture, nullptr);
    EXPECT_EQ(g.Ex().Archive().Pictures().GetCachedPicture(2), nullptr) << "the stamp picture is released";
    g.Pass();
    EXPECT_TRUE(g.ScriptWentOn());
}

}  // namespace
