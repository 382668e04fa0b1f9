// Variables over their four stores, and the instructions that compute with them.
#include <climits>

#include "executive/script_table.h"
#include "executive_fixture.h"

namespace {

using Variables = ExecutiveTest;

TEST_F(Variables, IndexRangesMapOntoTheFourStores) {
    // A = 100, B = 50: a table of index -> (store, key).
    struct Case {
        int32_t index;
        const char* store;
        int32_t key;
    };
    const Case cases[] = {
        {-5, "flag", 5},    {-1, "flag", 1},     {0, "game", 0},     {100, "game", 100},
        {101, "global", 1}, {150, "global", 50},
    };
    int32_t value = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ex.SetVariable(c.index, ++value);
        EXPECT_EQ(ex.GetVariable(c.index), value);
        const std::map<int32_t, int32_t>& store = std::string(c.store) == "flag"     ? ex.GlobalFlags()
                                            : std::string(c.store) == "game"   ? ex.Variables().game_variables
                                                                               : ex.Variables().global_variables;
        EXPECT_EQ(store.at(c.key), value);
    }
    // Without declared locals, 151 is beyond the last store.
    ex.SetVariable(151, 99);
    EXPECT_EQ(ex.GetVariable(151), 0);
    EXPECT_TRUE(ex.Variables().call_local_variables.empty());

    // One declaration with key 1 makes 151 the call-local variable 1; 152 stays out.
    Start("DeclareLocal 1\nLet $151 42\nLet $152 43\nLet $g1 $151\n");
    ASSERT_TRUE(RunUntilVariable(1, 42));
    EXPECT_EQ(ex.Variables().call_local_variables.at(1), 42);
    EXPECT_EQ(ex.Variables().call_local_variables.count(2), 0u);
}

TEST_F(Variables, ReadingAVariableThatWasNeverSetDoesNotEnterIt) {
    // The banks hold every declared variable from the start; flags are entered only when
    // set, so a script reading flags must not grow their map.
    Start("Let $g3 $F70000\nLet $g4 $F5\nLet $g5 1\n");
    ASSERT_TRUE(RunUntilVariable(5, 1));
    EXPECT_EQ(ex.GetVariable(3), 0);
    EXPECT_EQ(ex.GlobalFlags().count(70000), 0u);
    EXPECT_EQ(ex.GlobalFlags().count(5), 0u);
}

TEST_F(Variables, ArithmeticWrapsAndNeverTraps) {
    struct Case {
        const char* op;
        int32_t a, b, expected;
    };
    const Case cases[] = {
        {"Add", 2, 3, 5},
        {"Add", INT32_MAX, 1, INT32_MIN},
        {"Subtract", INT32_MIN, 1, INT32_MAX},
        {"Multiply", 65536, 65536, 0},
        {"Multiply", -7, 6, -42},
        {"Divide", -7, 2, -3},
        {"Divide", 0, 5, 0},
        {"Divide", 5, 0, 0},
        {"Divide", INT32_MIN, -1, INT32_MIN},
    };
    std::string source;
    int k = 10;
    for (const Case& c : cases)
        source += std::string(c.op) + " $g" + std::to_string(k++) + " " + std::to_string(c.a) +
                  " " + std::to_string(c.b) + "\n";
    source += "Let $g1 1\n";
    Start(source);
    ASSERT_TRUE(RunUntilVariable(1, 1));
    k = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.a) + " " + std::to_string(c.b));
        EXPECT_EQ(G(k++), c.expected);
    }
}

TEST_F(Variables, OperandsMayBeVariables) {
    Start(
        "Let $g1 6\n"
        "Let $G2 $g1\n"
        "Multiply $g3 $G2 $g1\n"
        "Let $F4 $g3\n"
        "Let $g9 1\n");
    ASSERT_TRUE(RunUntilVariable(9, 1));
    EXPECT_EQ(ex.Variables().global_variables.at(2), 6);
    EXPECT_EQ(G(3), 36);
    EXPECT_EQ(ex.GlobalFlags()[4], 36);
}

TEST_F(Variables, InterpolateRandomAndRegisters) {
    Start(
        "Let $g99 8\n"
        "SetValueRegister 4 $g99\n"
        "Interpolate $g1 0 10 3 1\n"
        "Interpolate $g2 10 0 3 1\n"
        "Interpolate $g3 5 9 0 1\n"       // 0 steps: the end value
        "Random $g4 7 7\n"                // empty range: low
        "Random $g5 9 3\n"                // high below low: low
        "Random $g6 -2147483648 2147483647\n"
        "Let $g7 31\n"
        "SetValueRegister 3 $g7\n"
        "SetValueRegister 4 $-1\n"        // source -1 changes nothing
        "SetValueRegister 10 $g7\n"       // outside 0..9: nothing
        "Let $g9 1\n");
    ASSERT_TRUE(RunUntilVariable(9, 1));
    EXPECT_EQ(G(1), 3);
    EXPECT_EQ(G(2), 6);
    EXPECT_EQ(G(3), 9);
    EXPECT_EQ(G(4), 7);
    EXPECT_EQ(G(5), 9);
    EXPECT_EQ(ex.Variables().value_registers.at(3), 31);
    EXPECT_EQ(ex.Variables().value_registers.at(4), 8);

    // Random values stay inside [low, high).
    std::string source;
    for (int i = 0; i < 50; ++i) source += "Random $g" + std::to_string(10 + i) + " -3 4\n";
    source += "Let $g9 2\n";
    Script(1, source);
    ex.JumpToScript(1);
    ASSERT_TRUE(RunUntilVariable(9, 2));
    bool seen_low = false, seen_high = false;
    for (int i = 0; i < 50; ++i) {
        int32_t v = G(10 + i);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 4);
        seen_low |= v == -3;
        seen_high |= v == 3;
    }
    EXPECT_TRUE(seen_low || seen_high);
}

TEST_F(Variables, Arrays) {
    // Tables come from the archive (archive_scripts_test.cpp).
    Start(
        "ArraySet 1 3 30\n"
        "ArraySet 1 $g20 40\n"     // element from a variable (0)
        "ArrayGet 1 3 $g1\n"
        "ArrayGet 1 0 $g2\n"
        "ArrayCopy 2 1\n"
        "ArrayGet 2 3 $g3\n"
        "ArrayCopy 1 1\n"          // onto itself: empty
        "ArrayGet 1 3 $g4\n"
        "ArraySet 9 1 1\n"         // no array 9: nothing, and none is created
        "ArrayGet 9 1 $g5\n"
        "ArrayCopy 2 -1\n"         // source -1 only empties
        "Let $g9 1\n");
    ex.SetVariable(5, 77);
    ASSERT_TRUE(RunUntilVariable(9, 1));
    EXPECT_EQ(G(1), 30);
    EXPECT_EQ(G(2), 40);
    EXPECT_EQ(G(3), 30);
    EXPECT_EQ(G(4), 0);
    EXPECT_EQ(G(5), 0);
    EXPECT_EQ(ex.Variables().variable_arrays.count(9), 0u);
    EXPECT_TRUE(ex.Variables().variable_arrays.at(2).empty());
    EXPECT_EQ(ex.Variables().variable_arrays.size(), size_t(kArrays));
}

}  // namespace
