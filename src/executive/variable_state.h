// VariableState: the script's variables and calls: the call stack, the three variable
// banks with their sizes, the script arrays, the tables from the archive and the ten
// value registers.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "executive/call_frame.h"
#include "executive/script_table.h"

// Script arrays: array number -> (element -> value).
using VariableArrays = std::map<int32_t, std::map<int32_t, int32_t>>;

struct VariableState {
    std::deque<CallFrame> call_stack;
    std::map<int32_t, int32_t> game_variables;
    std::map<int32_t, int32_t> global_variables;
    std::map<int32_t, int32_t> call_local_variables;
    int32_t game_variable_count = 0;    // A ("NV:")
    int32_t global_variable_count = 0;  // B ("GV:")
    int32_t call_local_count = 0;       // L: declarations since the last call or return
    int32_t array_count = 0;            // "AV:"
    VariableArrays variable_arrays;
    std::vector<ScriptTable> script_tables;
    std::array<int32_t, 10> value_registers{};
};
