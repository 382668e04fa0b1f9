#include "compositor/blend_table.h"

BlendTable::BlendTable() {
    // Row by row, each row by repeated addition of i - 256 starting from 0.
    for (int32_t i = 0; i < 512; ++i) {
        int32_t value = 0;
        for (int32_t a = 0; a < 256; ++a) {
            entries_[i][a] = value;
            value += i - 256;
        }
    }
}

const BlendTable& BlendTable::Shared() {
    static const BlendTable table;
    return table;
}
