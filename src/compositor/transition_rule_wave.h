// The drawing of the rule-image kinds and the four wave kinds, one step at a time.
//
// A rule image gives one byte per screen pixel (byte r x W + x for pixel (x, r)); the
// pixels with dark rule values open first. The wave kinds shift the rows (16, 20) or
// columns (18, 19) of the screen by trigonometric offsets while blending.
#pragma once

#include <cstdint>

#include "compositor/rule_wave_kernels.h"
#include "compositor/transition_kinds.h"
#include "compositor/transition_screens.h"

namespace transition_kinds {

// One soft (or hard) rule step at s = min(step, 256) over the area; `rule` is the rule
// plane of the whole screen, `screen_width` its row length.
void RuleStep(const TransitionArea& a, const uint8_t* rule, int32_t screen_width, int32_t step, bool soft,
              const RuleWaveKernels& k);

// The wave period table: entry i = |720 - 2i|.
inline int32_t WaveTableEntry(int32_t i) { return i < 360 ? 720 - 2 * i : 2 * i - 720; }

// trunc(float(v) x amplitude), saturated: the offset of one row or column.
inline int32_t WaveOffset(double v, int32_t amplitude) { return TruncSaturated(double(float(v)) * amplitude); }

// One step k of each wave kind (the step not yet advanced). `offsets` holds at least
// max(W, H) entries.
void RowWaveStep(const TransitionScreens& s, int32_t k, int32_t* offsets, const RuleWaveKernels& kernels);
void ColumnWaveStep(const TransitionScreens& s, int32_t k, int32_t* offsets);
void TanWaveStep(const TransitionScreens& s, int32_t k, int32_t* offsets);
void WaveFadeStep(const TransitionScreens& s, int32_t k, int32_t* offsets, const RuleWaveKernels& kernels);

}  // namespace transition_kinds
