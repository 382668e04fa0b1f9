// The compositor's steps of the rule-image, wave and geometric transition kinds, the
// scripted zoom and the stamp sequence with their gates, and the loading of rule images.
//
// The wave and geometric kinds read the screen captures at other places than the pixel
// they draw, so they need captures of the whole screen (the slot instruction makes them
// for every kind from 9 on); captures of a smaller rectangle are shown at once by the
// final copy instead of being read past their end. The rule kinds work inside the
// captured rectangle, with the rule values of its screen pixels.
#include <algorithm>
#include <climits>
#include <vector>

#include "archive/lzw.h"
#include "compositor/cdraw.h"
#include "compositor/rule_wave_kernels.h"
#include "compositor/transition_geometry.h"
#include "compositor/transition_rule_wave.h"
#include "platform/clock.h"

using namespace transition_kinds;

namespace {

bool CoversScreen(const CPicture& p, int32_t w, int32_t h) {
    return p.width == w && p.height == h && p.x == 0 && p.y == 0 && w > 0 && h > 0 &&
           int64_t(p.color.Size()) >= int64_t(w) * h * 3;
}

}  // namespace

int32_t CDraw::LoadTransitionMask(LZW& lzw, int32_t index) {
    if (index < 0 || index >= lzw.EntryCount('n')) return 0;
    std::vector<uint8_t> entry;
    if (!lzw.ReadCategoryEntry('n', index, entry)) return 0;
    rule_image_.reset();
    PicturePtr picture = NewPicture();
    picture->Decode(entry.data(), entry.size(), lzw.DecodeServices());
    // One rule byte per screen pixel, read from the colour plane.
    if (int64_t(picture->color.Size()) < int64_t(width_) * height_ || width_ <= 0 || height_ <= 0) return 0;
    rule_image_ = std::move(picture);
    return 1;
}

TransitionScreens CDraw::WholeScreens() {
    TransitionScreens s;
    ScreenTransition& t = transition_;
    if (frame_.ByteSize() != size_t(width_) * size_t(height_) * 3) return s;
    if (!CoversScreen(t.new_screen, width_, height_) || !CoversScreen(t.old_screen, width_, height_)) return s;
    s.frame = frame_.Data();
    s.old_screen = t.old_screen.color.Data();
    s.new_screen = t.new_screen.color.Data();
    s.width = width_;
    s.height = height_;
    return s;
}

TransitionFill CDraw::FillForTransitions() const {
    TransitionFill fill;
    fill.background = background_;
    // A held fill picture serves only when it covers the screen.
    if (held_fill && held_fill->number != CPicture::kNoPicture &&
        int64_t(held_fill->color.Size()) >= int64_t(width_) * height_ * 3)
        fill.picture = held_fill->color.Data();
    return fill;
}

void CDraw::StepOtherTransitionKind(int32_t n) {
    if (n >= 1000 && n <= 1999) return TransitionMaskSoft();
    if (n >= 10000) return TransitionMaskHard();
    switch (n) {
        case 16: return TransitionRowWave();
        case 17: return TransitionCentreZoom();
        case 18: return TransitionColumnWave();
        case 19: return TransitionTanWave();
        case 20: return TransitionWaveFade();
        case 21: return TransitionRotate();
        case 22: return TransitionSqueeze();
        case 23: return TransitionTilt();
        case 24: return TransitionZoomFactor();
        default:
            // 2000 and 2001 without their flags have nothing to step: the change is shown.
            transition_.FinishCopy();
            return;
    }
}

void CDraw::EndWithFinalCopy(bool clear_display_and_zoom) {
    transition_.FinishCopy();
    if (clear_display_and_zoom) {
        pending_flag_ = 0;
        transition_.zoom_flag = 0;
    }
}

void CDraw::EndRuleTransition() {
    transition_.FinishCopy();
    transition_.ClearParams();
    rule_image_.reset();
}

// ---- Rule images ----

void CDraw::TransitionMaskSoft() {
    ScreenTransition& t = transition_;
    if (!rule_image_) return EndRuleTransition();
    RuleStep(t.Area(t.new_screen), rule_image_->color.Data(), width_, t.step, true, ActiveRuleWaveKernels());
    t.step += 4;
    if (t.step > t.step_count) EndRuleTransition();
}

void CDraw::TransitionMaskHard() {
    ScreenTransition& t = transition_;
    if (!rule_image_) return EndRuleTransition();
    RuleStep(t.Area(t.new_screen), rule_image_->color.Data(), width_, t.step, false, ActiveRuleWaveKernels());
    t.step += 3;
    if (t.step > t.step_count) EndRuleTransition();
}

// ---- Waves: the end is checked before the step; the step advances before drawing ----

void CDraw::TransitionRowWave() {
    ScreenTransition& t = transition_;
    const TransitionScreens s = WholeScreens();
    if (t.step >= t.step_count || s.IsEmpty()) return EndWithFinalCopy(false);
    transition_tables_.Ensure(width_, height_);
    const int32_t k = t.step++;
    RowWaveStep(s, k, transition_tables_.offsets.data(), ActiveRuleWaveKernels());
}

void CDraw::TransitionColumnWave() {
    ScreenTransition& t = transition_;
    const TransitionScreens s = WholeScreens();
    if (t.step >= t.step_count || s.IsEmpty()) return EndWithFinalCopy(false);
    transition_tables_.Ensure(width_, height_);
    const int32_t k = t.step++;
    ColumnWaveStep(s, k, transition_tables_.offsets.data());
}

void CDraw::TransitionTanWave() {
    ScreenTransition& t = transition_;
    const TransitionScreens s = WholeScreens();
    if (t.step >= t.step_count || s.IsEmpty()) return EndWithFinalCopy(false);
    transition_tables_.Ensure(width_, height_);
    const int32_t k = t.step++;
    TanWaveStep(s, k, transition_tables_.offsets.data());
}

void CDraw::TransitionWaveFade() {
    ScreenTransition& t = transition_;
    const TransitionScreens s = WholeScreens();
    if (t.step >= t.step_count || s.IsEmpty()) return EndWithFinalCopy(false);
    transition_tables_.Ensure(width_, height_);
    const int32_t k = t.step++;
    WaveFadeStep(s, k, transition_tables_.offsets.data(), ActiveRuleWaveKernels());
}

// ---- Geometric kinds ----

void CDraw::TransitionCentreZoom() {
    ScreenTransition& t = transition_;
    const TransitionScreens s = WholeScreens();
    const int32_t advanced = ++t.step;
    if (advanced >= t.step_count || s.IsEmpty()) return EndWithFinalCopy(false);
    ShrinkGrowStep(s, advanced, FillForTransitions(), transition_tables_, ActiveRuleWaveKernels());
}

void CDraw::TransitionRotate() {
    ScreenTransition& t = transition_;
    const TransitionScreens s = WholeScreens();
    if (s.IsEmpty()) return EndWithFinalCopy(true);
    RotateStep(s, t.step, transition_tables_);
    t.step += 5;
    if (t.step >= t.step_count) EndWithFinalCopy(true);
}

void CDraw::TransitionSqueeze() {
    ScreenTransition& t = transition_;
    const TransitionScreens s = WholeScreens();
    const int32_t advanced = ++t.step;
    if (advanced >= t.step_count || s.IsEmpty()) return EndWithFinalCopy(true);
    SqueezeStep(s, advanced, false, FillForTransitions(), transition_tables_, ActiveRuleWaveKernels());
}

void CDraw::TransitionTilt() {
    ScreenTransition& t = transition_;
    const TransitionScreens s = WholeScreens();
    const int32_t advanced = ++t.step;
    if (advanced >= t.step_count || s.IsEmpty()) return EndWithFinalCopy(true);
    SqueezeStep(s, advanced, true, FillForTransitions(), transition_tables_, ActiveRuleWaveKernels());
}

void CDraw::TransitionZoomFactor() {
    ScreenTransition& t = transition_;
    const TransitionScreens s = WholeScreens();
    const int32_t advanced = ++t.step;
    if (advanced >= t.step_count || s.IsEmpty()) return EndWithFinalCopy(false);
    CentreZoomStep(s, advanced, FillForTransitions(), transition_tables_, ActiveRuleWaveKernels());
}

// ---- The scripted zoom and the stamp sequence ----

namespace {

// The gate of both: due once more than the delay has passed; the last-step time is read
// after the step, so the delay counts from the end of the drawing.
template <class Step>
bool RunGate(ScreenTransition& t, Clock& clock, Step&& step) {
    const uint32_t now = clock.TickCount();
    t.clock_now = now;
    t.elapsed = int32_t(now - t.clock_last_step);
    if (int64_t(uint32_t(now - t.clock_last_step)) <= int64_t(t.step_delay)) return false;
    step();
    t.clock_last_step = clock.TickCount();
    t.elapsed = int32_t(t.clock_last_step - now);
    return true;
}

}  // namespace

bool CDraw::TickZoomTransition(Clock& clock) {
    if (!transition_.pending) return false;
    return RunGate(transition_, clock, [this] { StepZoomTransition(); });
}

void CDraw::StepZoomTransition() {
    ScreenTransition& t = transition_;
    ScriptedZoomStamp& z = zoom_stamp;
    const TransitionScreens s = WholeScreens();
    const auto end = [&] {
        t.pending = 0;
        t.ClearParams();
        pending_flag_ = 0;
        t.zoom_flag = 0;
    };
    if (s.IsEmpty()) {
        t.FinishCopy();
        return end();
    }
    const bool shrinking = t.step < 30;
    z.zoom_scale += shrinking ? -z.zoom_scale_step : z.zoom_scale_step;
    const int32_t ax = shrinking ? z.zoom_rect[0] : z.zoom_rect[2];
    const int32_t ay = shrinking ? z.zoom_rect[1] : z.zoom_rect[3];
    ScriptedZoomStep(s, shrinking ? s.old_screen : s.new_screen, z.zoom_scale, ax, ay, transition_tables_);
    if (++t.step >= t.step_count) end();
}

bool CDraw::TickStampSequence(Clock& clock, LZW& lzw) {
    if (!transition_.pending) return false;
    return RunGate(transition_, clock, [this, &lzw] { StepStampSequence(lzw); });
}

void CDraw::StepStampSequence(LZW& lzw) {
    ScreenTransition& t = transition_;
    ScriptedZoomStamp& z = zoom_stamp;
    const int32_t groups = int32_t(std::min<size_t>(z.stamp_groups.size(), INT32_MAX / 2));
    const int32_t s = ++t.step;
    // The positions of groups [from, to) in the position list.
    const auto draw_groups = [&](int32_t from, int32_t to) {
        if (!z.stamp_picture) return;
        size_t first = 0;
        for (int32_t g = 0; g < from; ++g) first += size_t(z.stamp_groups[size_t(g)]);
        for (int32_t g = from; g < to; ++g) {
            const size_t count = size_t(z.stamp_groups[size_t(g)]);
            for (size_t i = first; i < first + count && i < z.stamp_positions.size(); ++i) {
                z.stamp_picture->x = z.stamp_positions[i].x;
                z.stamp_picture->y = z.stamp_positions[i].y;
                DrawPictureByFlags(*z.stamp_picture);
            }
            first += count;
        }
    };
    if (groups == 0) {
        // Nothing to stamp: the new screen is shown and the sequence ends.
        t.FinishCopy();
    } else if (s < groups) {
        DrawPictureByFlags(t.old_screen);
        draw_groups(0, s);
    } else {
        t.step_delay = s == groups ? 500 : 50;
        DrawPictureByFlags(t.new_screen);
        draw_groups(std::min(s - groups, groups), groups);
    }
    if (groups == 0 || s >= t.step_count) {
        t.pending = 0;
        t.stamp_flag = 0;
        if (z.stamp_picture && z.stamp_picture->number >= 0) lzw.Pictures().ReleasePicture(z.stamp_picture->number);
        z.stamp_picture.reset();
        t.ClearParams();
        pending_flag_ = 0;
        t.zoom_flag = 0;
    }
}
