// The executive's save block: a round trip through a call two levels deep, the fields a
// loader keeps, and short or oversized blocks.
#include <cstring>
#include <utility>

#include "executive_fixture.h"
#include "gamedata/record_stream.h"

namespace {

class SaveBlock : public ExecutiveTest {
protected:
    std::string Block(MainExecutive& e) {
        e.SaveState();
        return std::string(reinterpret_cast<const char*>(e.StateData()), size_t(e.StateSize()));
    }

    static void Load(MainExecutive& e, const std::string& block) {
        e.SetStateBlock(block.data(), int32_t(block.size()));
        e.LoadState();
    }

    // What the save subsystem does after the blocks: the script loaded again at the saved
    // line.
    static void Reseek(MainExecutive& e) { ASSERT_TRUE(e.ResumeSavedScript()); }

    // Script lines that put each value into its value register (through game variable 60).
    static std::string SetRegisters(std::initializer_list<std::pair<int32_t, int32_t>> values) {
        std::string s;
        for (auto [reg, value] : values)
            s += "Let $g60 " + std::to_string(value) + "\nSetValueRegister " + std::to_string(reg) + " $g60\n";
        return s;
    }
    // Runs script `n` on `e` for `passes` passes.
    void RunScriptOn(MainExecutive& e, int32_t n, int passes) {
        ASSERT_EQ(e.JumpToScript(n), 1);
        for (int i = 0; i < passes; ++i) PassOn(e);
    }
    // The bytes of the current and the next line in a block of `e`.
    static size_t LineBytes(const MainExecutive& e) {
        return size_t(e.ScriptStatus().current_line.data_length + e.ScriptStatus().next_line.data_length);
    }
};

TEST_F(SaveBlock, RoundTripInsideTwoCallsReturnsToTheSameLines) {
    Start("SetSaveTitle \"kept apart\"\nArraySet 1 7 70\nArraySet 4 -2 40\n"
          "ArraySet 5 1 55\n"  // the last array is not saved
          + SetRegisters({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}) +
          "DeclareLocal 1\nLet $L1 10\nCallScript 1\nLet $g1 $L1\nLet $g9 1\n");
    Script(1, "DeclareLocal 1\nLet $L1 20\nCallScript 2\nLet $g2 $L1\nEndTextAndReturn\n");
    Script(2, "DeclareLocal 1\nLet $L1 30\nWait 1000\nLet $g3 $L1\nEndTextAndReturn\n");
    for (int i = 0; i < 100 && !ex.Waits().timed_wait; ++i) Pass();
    ASSERT_EQ(ex.Waits().timed_wait, 1);
    ex.SetVariable(as.Game(50), 5050);
    ASSERT_EQ(ex.Variables().value_registers, (std::array<int32_t, 10>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ex.run_mode = 1;
    ASSERT_EQ(ex.SaveTitle(), "kept apart");
    std::string block = Block(ex);
    EXPECT_EQ(block.substr(0, 4 + 18), Int32Bytes(18) + "[03:04 2026,01/02]");
    // Only a loaded block sets the staging entry's fields: they are put into this one,
    // before the last two fields (4 bytes, then 10 registers).
    const size_t staging_from_end = 4 + 40 + 32;
    std::string staging;
    for (int32_t v = 1; v <= 8; ++v) staging += Int32Bytes(v);
    block.replace(block.size() - staging_from_end, 32, staging);

    auto restored = Fresh();
    Script(3, "ArraySet 5 2 66\n");
    RunScriptOn(*restored, 3, 1);
    Load(*restored, block);
    MainExecutive& r = *restored;
    ASSERT_EQ(r.Variables().call_stack.size(), 2u);
    EXPECT_EQ(r.Variables().call_stack[0].script, 0);
    EXPECT_EQ(r.Variables().call_stack[0].call_locals, (std::map<int32_t, int32_t>{{1, 10}}));
    EXPECT_EQ(r.Variables().call_stack[1].script, 1);
    EXPECT_EQ(r.Variables().call_stack[1].call_locals, (std::map<int32_t, int32_t>{{1, 20}}));
    EXPECT_EQ(r.ScriptStatus().current_script, 2);
    EXPECT_EQ(r.ScriptStatus().restore_line_index, 3);
    EXPECT_EQ(r.run_mode, 1);
    EXPECT_EQ(r.GetVariable(50), 5050);
    EXPECT_EQ(r.Variables().variable_arrays.at(1), (std::map<int32_t, int32_t>{{7, 70}}));
    EXPECT_EQ(r.Variables().variable_arrays.at(4), (std::map<int32_t, int32_t>{{-2, 40}}));
    EXPECT_EQ(r.Variables().variable_arrays.at(5), (std::map<int32_t, int32_t>{{2, 66}}));
    EXPECT_EQ(r.Variables().value_registers, ex.Variables().value_registers);
    const DisplayEntry& e = r.staging;
    EXPECT_EQ(std::vector<int32_t>({e.slot, e.number, e.x, e.y, e.layer, e.visible, e.extra, e.state}),
              std::vector<int32_t>({1, 2, 3, 4, 5, 6, 7, 8}));
    const std::string again = Block(r);
    EXPECT_EQ(again.substr(again.size() - staging_from_end, 32), staging);
    EXPECT_EQ(r.SaveFiles().save_title, "");
    EXPECT_EQ(r.ScriptStatus().current_line.read_position, 0);
    EXPECT_EQ(std::memcmp(r.ScriptStatus().current_line.data, ex.ScriptStatus().current_line.data, 1024), 0);

    r.run_mode = 0;
    Reseek(r);
    for (int i = 0; i < 50 && r.GetVariable(9) != 1; ++i) {
        r.SetFrameTime(16);
        r.Tick(&message);
    }
    EXPECT_EQ(r.GetVariable(3), 30);
    EXPECT_EQ(r.GetVariable(2), 20);
    EXPECT_EQ(r.GetVariable(1), 10);
    EXPECT_EQ(r.GetVariable(9), 1);
}

TEST_F(SaveBlock, AShortBlockLeavesLaterFieldsUntouched) {
    Start("IfCompare 1 = 1 5\nIfCompare 1 = 1 6\nLet $g1 11\nWait 100000\n");
    Passes(5);
    ASSERT_EQ(ex.ScriptStatus().if_depth, 2);
    ex.run_mode = 1;
    const std::string block = Block(ex);
    // Cut the block inside the game variables (field 9): the key of the second pair is
    // the last thing present.
    const size_t header = 4 + 18 + 4 + 4 + 4 + 4 + 4 + LineBytes(ex);  // fields 1-6, no frames
    const size_t cut = header + 4 /*depth*/ + 4 /*count*/ + 8 /*key 0*/ + 4 /*key 1*/;
    Script(7, "DeclareLocal 1\nDeclareLocal 2\nDeclareLocal 3\nDeclareLocal 4\n" + SetRegisters({{9, 99}}) +
                  "Wait 100000\n");
    auto r = Fresh();
    RunScriptOn(*r, 7, 8);
    ASSERT_EQ(r->Variables().call_local_count, 4);
    r->run_mode = 3;
    r->SetVariable(1, 77);
    Load(*r, block.substr(0, cut));
    EXPECT_EQ(r->ScriptStatus().if_depth, 2);
    EXPECT_EQ(r->GetVariable(0), 0);
    EXPECT_EQ(r->GetVariable(1), 77);  // the pair whose value is missing is not stored
    EXPECT_EQ(r->run_mode, 3);
    EXPECT_EQ(r->Variables().value_registers.at(9), 99);
    EXPECT_EQ(r->Variables().call_local_count, 4);
    EXPECT_EQ(r->ScriptStatus().current_script, 7);
}

TEST_F(SaveBlock, AChoiceShownFlagOtherThanZeroOrOneIsClamped) {
    Start("Wait 100000\n");
    Passes(2);
    for (const auto& [shown, want] : {std::pair{5, 1}, {-7, 1}, {0, 0}, {1, 1}}) {
        SCOPED_TRACE(shown);
        ex.choice_shown = shown;
        const std::string block = Block(ex);
        auto r = Fresh();
        Load(*r, block);
        EXPECT_EQ(r->choice_shown, want);
    }
}

TEST_F(SaveBlock, OversizedCountsAndLinesAreBounded) {
    Start(SetRegisters({{0, 123}}) + "Wait 100000\n");
    Passes(3);
    ex.run_mode = 1;
    std::string block = Block(ex);
    // Field 3: make the current line 5000 bytes long; the loader keeps 1024 of them and
    // still finds every later field.
    const size_t length_at = 4 + 18 + 4;
    const size_t current_length = size_t(ex.ScriptStatus().current_line.data_length);
    std::string grown = block.substr(0, length_at) + Int32Bytes(5000) + std::string(5000, 'x') +
                        block.substr(length_at + 4 + current_length);
    auto r = Fresh();
    Load(*r, grown);
    EXPECT_EQ(r->ScriptStatus().current_line.data_length, 1024);
    EXPECT_EQ(r->run_mode, 1);
    EXPECT_EQ(r->Variables().value_registers.at(0), 123);

    // Field 6: a frame count far beyond the bytes that remain is cut to what they hold.
    const size_t frames_at = 4 + 18 + 4 + 4 + 4 + 4 + LineBytes(ex);
    std::string huge = block.substr(0, frames_at) + Int32Bytes(0x7FFFFFFF) +
                       block.substr(frames_at + 4);
    auto h = Fresh();
    Load(*h, huge);
    EXPECT_LE(h->Variables().call_stack.size(), huge.size() / 24);

    // Field 20: a waiting button set that is not in the list counts as none.
    ex.button_set_wait = 1;
    ex.button_set_number = 3;
    ex.button_set_result_variable = 4;
    ex.button_set_mode = 0;
    auto b = Fresh();
    Load(*b, Block(ex));
    EXPECT_EQ(b->button_set_wait, 1);
    EXPECT_EQ(b->button_set_number, -1);
    EXPECT_EQ(b->Variables().value_registers.at(0), 123);
}

TEST_F(SaveBlock, EveryPrefixOfABlockLoadsSafely) {
    // Two call frames with two locals each, an array, a register; the wait line is the
    // current line.
    const std::string locals = "DeclareLocal 1\nDeclareLocal 2\nLet $L1 2\nLet $L2 3\n";
    Start("ArraySet 2 1 1\nArraySet 2 2 2\n" + SetRegisters({{9, 9}}) + locals + "CallScript 3\n");
    Script(3, locals + "CallScript 4\n");
    Script(4, "Wait 100000\n");
    Passes(20);
    ASSERT_EQ(ex.Variables().call_stack.size(), 2u);
    ASSERT_EQ(ex.Variables().call_stack[1].call_locals, (std::map<int32_t, int32_t>{{1, 2}, {2, 3}}));
    Script(5, SetRegisters({{9, -1}}));
    ex.button_set_wait = 1;
    const std::string block = Block(ex);
    for (size_t n = 0; n <= block.size(); ++n) {
        auto r = Fresh();
        RunScriptOn(*r, 5, 2);
        Load(*r, block.substr(0, n));
        // The last field arrives only with the whole block.
        EXPECT_EQ(r->Variables().value_registers.at(9), n == block.size() ? 9 : -1) << n;
        EXPECT_LE(r->Variables().call_stack.size(), 2u);
    }
}

TEST_F(SaveBlock, TimeStampWithoutAWallClock) {
    Platform p = MakePlatform();
    p.wall_clock = nullptr;
    MainExecutive e(p);
    EXPECT_EQ(e.TimeStampText(), "[-1:-1 0,00/00]");
}

TEST_F(SaveBlock, SaveTitleJoinsItsTexts) {
    Start(
        "SetSaveTitle \"ignored\"\n"
        "SetSaveTitle \"\"\n"
        "SetSaveTitle \"AB\"\n"
        "SetSaveTitle \"C\"\n"
        "StoreString \"xyz\"\n"
        "Let $g9 1\n");
    ASSERT_TRUE(RunUntilVariable(9, 1));
    EXPECT_EQ(ex.SaveTitle(), "ABC");
    EXPECT_EQ(ex.SaveFiles().stored_string, ScriptAssembler::String("xyz").substr(1));
}

}  // namespace
