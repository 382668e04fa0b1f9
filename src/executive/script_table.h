// ScriptTable: a read-only table of int32 cells from the archive, read by opcode 137.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/lzw.h"

using ScriptTable = ArchiveTable;

// The cell at (column, row), or 0 outside the table.
inline int32_t TableCell(const ScriptTable& t, int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column >= t.columns || row >= t.rows) return 0;
    if (size_t(row) >= t.cells.size() || size_t(column) >= t.cells[size_t(row)].size()) return 0;
    return t.cells[size_t(row)][size_t(column)];
}
