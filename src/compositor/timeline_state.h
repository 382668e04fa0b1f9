// TimelineState: the executive's side of a playing animation timeline: whether one is
// active, and whether a left click may skip it (instruction 79's flag; -1 before any).
#pragma once

#include <cstdint>

struct TimelineState {
    int32_t active = 0;
    int32_t click_skip = -1;
};
