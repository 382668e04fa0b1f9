/*
 * Computes both tables for all 65536 byte pairs on the first call to Shared, then returns the same
 * constant object to every later caller.
 */
#include "compositor/value_tables.h"

#include "compositor/blend_functions.h"

namespace {

ValueTables Build() {
    ValueTables t;
    for (uint32_t s = 0; s < 256; ++s)
        for (uint32_t d = 0; d < 256; ++d) {
            t.burn_or_screen[s << 8 | d] = BurnOrScreenValue(s, d);
            t.threshold_dodge[s << 8 | d] = ThresholdDodgeValue(s, d);
        }
    return t;
}

}  // namespace

const ValueTables& ValueTables::Shared() {
    static const ValueTables tables = Build();
    return tables;
}
