// The drawing of the geometric transition kinds, one step at a time: shrink and grow
// (17), quadrant rotation (21), squeeze (22), tilt (23), zoom into the centre (24) and
// the scripted zoom into a point (2000). Each maps every frame pixel to a source pixel
// through coordinate tables built once per step; a pixel without a source is filled,
// runs of them through the row blend `k`.
#pragma once

#include <cstdint>

#include "compositor/rule_wave_kernels.h"
#include "compositor/transition_screens.h"

namespace transition_kinds {

// Kind 17 at s = 1 .. 29 (the advanced step).
void ShrinkGrowStep(const TransitionScreens& s, int32_t advanced, const TransitionFill& fill, TransitionTables& t,
                    const RuleWaveKernels& k);
// Kind 21 at `step` degrees.
void RotateStep(const TransitionScreens& s, int32_t step, TransitionTables& t);
// Kinds 22 (tilt false) and 23 (tilt true) at s = 1 .. 29 (the advanced step).
void SqueezeStep(const TransitionScreens& s, int32_t advanced, bool tilt, const TransitionFill& fill,
                 TransitionTables& t, const RuleWaveKernels& k);
// Kind 24 at s = 1 .. 29 (the advanced step).
void CentreZoomStep(const TransitionScreens& s, int32_t advanced, const TransitionFill& fill, TransitionTables& t,
                    const RuleWaveKernels& k);
// The scripted zoom: the frame shows `source` scaled by g about the point that stays
// fixed for the anchor (ax, ay); pixels without a source keep their value.
void ScriptedZoomStep(const TransitionScreens& s, const uint8_t* source, double g, int32_t ax, int32_t ay,
                      TransitionTables& t);

}  // namespace transition_kinds
