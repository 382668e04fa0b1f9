// 256 x 256 tables of the two value functions that divide (burn-or-screen and threshold
// dodge), built once from blend_functions.h; entry [s << 8 | d].
#pragma once

#include <cstdint>

struct ValueTables {
    uint8_t burn_or_screen[65536];
    uint8_t threshold_dodge[65536];

    static const ValueTables& Shared();
};
