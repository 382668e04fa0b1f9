// Script variables over their four stores, script arrays, tables, value registers and
// the instructions that compute with them. Arithmetic wraps as 32-bit two's complement.
#include <climits>

#include "archive/system_settings.h"
#include "executive/condition_expression.h"
#include "executive/script_table.h"
#include "executive/main_executive.h"
#include "platform/cp932.h"

namespace {

int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

}  // namespace

void MainExecutive::InitializeVariables(const SystemSettings& settings) {
    vars_.global_variable_count = settings.GV;
    vars_.game_variable_count = settings.NV;
    vars_.array_count = settings.AV;
    for (int32_t k = 0; k < settings.GV; ++k) vars_.global_variables[k] = 0;
    for (int64_t k = 0; k <= settings.NV; ++k) vars_.game_variables[int32_t(k)] = 0;
    vars_.script_tables.clear();
    lzw_.LoadScriptTables(vars_.script_tables);
    for (int32_t k = 1; k <= settings.AV; ++k) vars_.variable_arrays[k];
    script_.right_click_script = settings.RC;
    script_.wheel_script = settings.WH;
    LoadInitialArrays();
    LoadItemPanelDefinition();
}

void MainExecutive::LoadInitialArrays() {
    std::vector<InitialArrayValues> records;
    lzw_.LoadInitialArrays(records);
    for (const InitialArrayValues& r : records) {
        // Only the arrays of the game exist; an element that exists keeps its value.
        auto* array = FindArray(r.array_id);
        if (!array) continue;
        for (size_t e = 0; e < r.values.size() && e <= size_t(INT32_MAX); ++e)
            array->emplace(int32_t(e), r.values[e]);
    }
}

void MainExecutive::SetVariable(int32_t index, int32_t value) {
    const int64_t a = vars_.game_variable_count, b = vars_.global_variable_count, l = vars_.call_local_count;
    const int64_t i = index;
    if (i < 0) {
        GlobalFlags()[Wrap(-i)] = value;
    } else if (i <= a) {
        vars_.game_variables[index] = value;
    } else if (i <= a + b) {
        vars_.global_variables[int32_t(i - a)] = value;
    } else if (l != 0 && i <= a + b + l) {
        vars_.call_local_variables[int32_t(i - a - b)] = value;
    }
}

// A variable that was never set reads 0; reading does not enter it into its map.
int32_t MainExecutive::GetVariable(int32_t index) {
    auto value_of = [](const std::map<int32_t, int32_t>& map, int32_t key) {
        const auto it = map.find(key);
        return it == map.end() ? 0 : it->second;
    };
    const int64_t a = vars_.game_variable_count, b = vars_.global_variable_count, l = vars_.call_local_count;
    const int64_t i = index;
    if (i < 0) return value_of(GlobalFlags(), Wrap(-i));
    if (i <= a) return value_of(vars_.game_variables, index);
    if (i <= a + b) return value_of(vars_.global_variables, int32_t(i - a));
    if (l != 0 && i <= a + b + l) return value_of(vars_.call_local_variables, int32_t(i - a - b));
    return 0;
}

std::map<int32_t, int32_t>* MainExecutive::FindArray(int32_t number) {
    auto it = vars_.variable_arrays.find(number);
    return it == vars_.variable_arrays.end() ? nullptr : &it->second;
}

// 3: v dest, n|v source.
void MainExecutive::OpLet() {
    int32_t dest = FetchVarArg();
    int32_t value = FetchValueArg();
    SetVariable(dest, value);
}

// 4 to 7: v dest, n|v a, n|v b.
void MainExecutive::OpArithmetic() {
    const int32_t code = script_.current_opcode;
    int32_t dest = FetchVarArg();
    int32_t a = FetchValueArg();
    int32_t b = FetchValueArg();
    int32_t result = 0;
    switch (code) {
        case 4: result = Wrap(int64_t(a) + b); break;
        case 5: result = Wrap(int64_t(a) - b); break;
        case 6: result = Wrap(int64_t(a) * b); break;
        default:
            if (a == 0 || b == 0) {
                result = 0;
            } else if (a == INT32_MIN && b == -1) {
                result = INT32_MIN;
            } else {
                result = a / b;
            }
            break;
    }
    SetVariable(dest, result);
}

// 77: n key. The key's local is set to 0 and one more local becomes reachable.
void MainExecutive::OpDeclareLocal() {
    int32_t key = FetchIntArg();
    vars_.call_local_variables[key] = 0;
    vars_.call_local_count = Wrap(int64_t(vars_.call_local_count) + 1);
}

// 124: n array, n|v element, n|v value.
void MainExecutive::OpArraySet() {
    static const std::string kElement = Sjis("ArraySet 第１引数読み取り不可");
    static const std::string kValue = Sjis("ArraySet 第2引数読み取り不可");
    int32_t number = FetchIntArg();
    int32_t element = FetchValueArg(kElement);
    int32_t value = FetchValueArg(kValue);
    if (auto* array = FindArray(number)) (*array)[element] = value;
}

// 125: n array, n|v element, v dest. A missing array reads 0.
void MainExecutive::OpArrayGet() {
    static const std::string kElement = Sjis("ArrayGet 第１引数読み取り不可");
    int32_t number = FetchIntArg();
    int32_t element = FetchValueArg(kElement);
    int32_t dest = FetchVarArg();
    auto* array = FindArray(number);
    SetVariable(dest, array ? (*array)[element] : 0);
}

// 137: n table, n|v column, n|v row, n|v dest (its own value is the variable index).
void MainExecutive::OpReadTableCell() {
    int32_t table = FetchIntArg();
    int32_t column = FetchValueArg();
    int32_t row = FetchValueArg();
    int32_t dest = FetchRawIntOrVarArg();
    int32_t cell = 0;
    if (table >= 0 && size_t(table) < vars_.script_tables.size())
        cell = TableCell(vars_.script_tables[size_t(table)], column, row);
    SetVariable(dest, cell);
}

// 144: n register, v source; a source index of -1 changes nothing.
void MainExecutive::OpSetValueRegister() {
    int32_t reg = FetchIntArg();
    int32_t source = FetchVarArg();
    if (source == -1 || reg < 0 || reg >= int32_t(vars_.value_registers.size())) return;
    vars_.value_registers[size_t(reg)] = GetVariable(source);
}

// 145: v dest, n|v from, n|v to, n|v steps, n|v step: from + (to - from) * step / steps.
void MainExecutive::OpInterpolate() {
    int32_t dest = FetchVarArg();
    int32_t from = FetchValueArg();
    int32_t to = FetchValueArg();
    int32_t steps = FetchValueArg();
    int32_t step = FetchValueArg();
    if (steps == 0) {
        SetVariable(dest, to);
        return;
    }
    double x = from;
    SetVariable(dest, TruncateToInt32(x + (double(to) - x) * double(step) / double(steps)));
}

// 146: v dest, n|v low, n|v high: low plus a random number below high - low.
void MainExecutive::OpRandom() {
    int32_t dest = FetchVarArg();
    int32_t low = FetchValueArg();
    int32_t high = FetchValueArg();
    if (high <= low) {
        SetVariable(dest, low);
        return;
    }
    uint32_t range = uint32_t(int64_t(high) - int64_t(low));
    SetVariable(dest, Wrap(int64_t(low) + RandomBelow(range)));
}

// 147: n target, n source: the target is emptied, then receives a copy of the source.
void MainExecutive::OpArrayCopy() {
    int32_t target = FetchIntArg();
    int32_t source = FetchIntArg();
    auto* to = FindArray(target);
    if (!to) return;
    to->clear();
    if (source == -1) return;
    if (auto* from = FindArray(source)) *to = *from;
}
