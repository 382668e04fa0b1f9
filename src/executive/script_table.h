// ScriptTable: a read-only table of int32 cells from the archive, read by opcode 137.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ScriptTable {
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<std::vector<int32_t>> cells;  // row by row

    // The cell, or 0 outside the table.
    int32_t Cell(int32_t column, int32_t row) const {
        if (column < 0 || row < 0 || column >= columns || row >= rows) return 0;
        if (size_t(row) >= cells.size() || size_t(column) >= cells[size_t(row)].size()) return 0;
        return cells[size_t(row)][size_t(column)];
    }
};
