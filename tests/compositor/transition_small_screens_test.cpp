// Every step of the rule, wave and geometric kinds on screens down to one pixel, narrow,
// flat and just around the vector widths, with zoom scales and anchors far outside the
// screen: nothing is written outside the frame (a guard after it stays intact; the
// sanitizer build sees any read or write past the buffers) and the rule steps still end
// on the new screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "compositor/rule_wave_kernels.h"
#include "compositor/transition_geometry.h"
#include "compositor/transition_rule_wave.h"

namespace {

using namespace transition_kinds;

constexpr size_t kGuard = 64;

struct Buffers {
    int32_t w, h;
    std::vector<uint8_t> frame, old_screen, new_screen, rule, fill;
    Buffers(int32_t w_, int32_t h_)
        : w(w_), h(h_), frame(size_t(w_) * h_ * 3 + kGuard, 0xA5), old_screen(size_t(w_) * h_ * 3),
          new_screen(size_t(w_) * h_ * 3), rule(size_t(w_) * h_), fill(size_t(w_) * h_ * 3) {
        uint32_t v = 7;
        for (auto* b : {&old_screen, &new_screen, &rule, &fill})
            for (uint8_t& x : *b) x = uint8_t(v = v * 1103515245u + 12345u);
        std::memcpy(frame.data(), old_screen.data(), old_screen.size());
    }
    TransitionScreens View() { return {frame.data(), old_screen.data(), new_screen.data(), w, h}; }
    bool GuardIntact() const {
        for (size_t i = frame.size() - kGuard; i < frame.size(); ++i)
            if (frame[i] != 0xA5) return false;
        return true;
    }
};

TEST(TransitionSmallScreens, NoStepWritesOutsideTheFrame) {
    const int32_t sizes[][2] = {{1, 1}, {2, 1}, {1, 3}, {3, 5}, {15, 4}, {31, 2}, {33, 3}, {60, 2}, {65, 7}};
    std::vector<const RuleWaveKernels*> kernels = {&ScalarRuleWaveKernels()};
    if (const RuleWaveKernels* k = Sse2RuleWaveKernels()) kernels.push_back(k);
    if (const RuleWaveKernels* k = Avx2RuleWaveKernels()) kernels.push_back(k);
    for (const auto& size : sizes) {
        for (const RuleWaveKernels* k : kernels) {
            SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1] << " " << k->name);
            Buffers b(size[0], size[1]);
            TransitionTables tables;
            std::vector<int32_t> offsets(size_t(std::max(size[0], size[1])));
            TransitionFill colour{0x0000FF, nullptr}, picture{0x0000FF, b.fill.data()};

            TransitionArea area;
            area.dst = b.frame.data();
            area.src = b.new_screen.data();
            area.dst_stride = area.src_stride = size[0] * 3;
            area.columns = size[0];
            area.rows = size[1];
            for (bool soft : {true, false}) {
                for (int32_t step = 0; step <= 290; step += soft ? 4 : 3) RuleStep(area, b.rule.data(), size[0], step, soft, *k);
                // Step 256 and more copies every pixel of the hard kind; the soft kind
                // blends its darkest pixels to the end.
                if (!soft) {
                    EXPECT_EQ(0, std::memcmp(b.frame.data(), b.new_screen.data(), b.new_screen.size()));
                }
            }
            for (int32_t step = 0; step < 480; ++step) RowWaveStep(b.View(), step, offsets.data(), *k);
            for (int32_t step = 0; step < 360; ++step) {
                ColumnWaveStep(b.View(), step, offsets.data());
                TanWaveStep(b.View(), step, offsets.data());
                WaveFadeStep(b.View(), step, offsets.data(), *k);
            }
            for (const TransitionFill& fill : {colour, picture})
                for (int32_t s = 1; s < 30; ++s) {
                    ShrinkGrowStep(b.View(), s, fill, tables, *k);
                    SqueezeStep(b.View(), s, false, fill, tables, *k);
                    SqueezeStep(b.View(), s, true, fill, tables, *k);
                    CentreZoomStep(b.View(), s, fill, tables, *k);
                }
            for (int32_t step = 0; step <= 90; step += 5) RotateStep(b.View(), step, tables);
            for (double g : {0.0, 0.001, 0.5, 1.0, 3.0, 1000.0, -2.0})
                for (int32_t anchor : {-100000, 0, 1, 100000})
                    ScriptedZoomStep(b.View(), b.old_screen.data(), g, anchor, -anchor, tables);
            EXPECT_TRUE(b.GuardIntact());
        }
    }
}

}  // namespace
