// Jumps, calls and returns, if blocks, the end of a script, timed and input waits.
#include "executive_fixture.h"
#include "platform/cp932.h"

namespace {

using ControlFlow = ExecutiveTest;

TEST_F(ControlFlow, GotoLineSeeksALineIndexOfTheCurrentScript) {
    Start(
        "Let $g1 1\n"
        "GotoLine @skip\n"
        "Let $g2 99\n"  // jumped over
        "skip:\n"
        "Let $g3 3\n"
        "Let $g9 1\n");
    ASSERT_TRUE(RunUntilVariable(9, 1));
    EXPECT_EQ(G(1), 1);
    EXPECT_EQ(G(2), 0);
    EXPECT_EQ(G(3), 3);
}

TEST_F(ControlFlow, CallAndReturnKeepEachLevelsLocals) {
    // $L1 is call-local 1 of whichever script runs.
    Start(
        "DeclareLocal 1\n"
        "Let $L1 10\n"
        "CallScript 5\n"
        "Let $g2 $L1\n"  // the caller's local is back
        "Let $g9 1\n");
    Script(5,
           "Let $g3 $L1\n"  // no locals declared in the callee: reads 0
           "DeclareLocal 1\n"
           "Let $L1 20\n"
           "Let $g4 $L1\n"
           "EndTextAndReturn\n");
    ASSERT_TRUE(RunUntilVariable(9, 1));
    EXPECT_EQ(G(2), 10);
    EXPECT_EQ(G(3), 0);
    EXPECT_EQ(G(4), 20);
    EXPECT_EQ(ex.ScriptStatus().current_script, 0);
    EXPECT_TRUE(ex.Variables().call_stack.empty());
}

TEST_F(ControlFlow, RunningOffTheEndReturnsFromTheCallOrReentersScriptZero) {
    Start(
        "Add $g1 $g1 1\n"  // line 0: runs once per start of script 0
        "Add $g2 $g2 1\n"  // line 1
        "CallScript 3\n"
        "Add $g3 $g3 1\n");
    Script(3, "DeclareLocal 1\nAdd $g4 $g4 1\n");  // runs off its end
    ASSERT_TRUE(RunUntilVariable(3, 1));
    EXPECT_EQ(G(4), 1);
    EXPECT_TRUE(ex.Variables().call_local_variables.empty());  // emptied after the return
    EXPECT_EQ(ex.Variables().call_local_count, 0);
    // Off the end of script 0: it starts again at its second line.
    ASSERT_TRUE(RunUntilVariable(2, 2));
    EXPECT_EQ(G(1), 1);
    EXPECT_EQ(ex.ScriptStatus().current_script, 0);
}

TEST_F(ControlFlow, MenuReturnsKeepLocalsAndReturnTwiceLeavesTwoLevels) {
    // 62 returns to the frame's line and leaves the call-local variables as they are;
    // 76 returns twice, the second time with the outer frame's locals.
    Start(
        "DeclareLocal 1\n"
        "Let $L1 5\n"
        "CallScript 1\n"
        "Let $g1 $L1\n"
        "Let $g9 1\n");
    Script(1, "CallScript 2\nLet $g2 1\n");
    Script(2, "LockInput\nDisableRightClickMenu\nReturnTwice\n");
    ASSERT_TRUE(RunUntilVariable(9, 1));
    EXPECT_EQ(G(1), 5);
    EXPECT_EQ(G(2), 0);
    EXPECT_TRUE(ex.Variables().call_stack.empty());
    EXPECT_EQ(ex.input_lock, 0);
    EXPECT_EQ(ex.right_click_lock, 0);
    EXPECT_EQ(ex.resume_selection_request, 0);

    // The callee's locals are kept by the plain return.
    Script(3, "DeclareLocal 1\nLet $L1 9\nReturn\n");
    ex.SetVariable(9, 0);
    Start("CallScript 3\nLet $g9 1\n");
    ASSERT_TRUE(RunUntilVariable(9, 1));
    EXPECT_EQ(ex.Variables().call_local_variables, (std::map<int32_t, int32_t>{{1, 9}}));
    EXPECT_EQ(ex.resume_selection_request, 0);  // served by the tick
}

TEST_F(ControlFlow, CallToAMissingScriptPushesAFrameAndGoesOn) {
    Start("CallScript 42\nLet $g1 1\n");
    ASSERT_TRUE(RunUntilVariable(1, 1));
    ASSERT_EQ(ex.Variables().call_stack.size(), 1u);
    EXPECT_EQ(ex.Variables().call_stack.back().script, 0);
    EXPECT_EQ(ex.Variables().call_stack.back().line, 1);
    // A jump to a missing script changes nothing either.
    EXPECT_EQ(ex.JumpToScript(42), 0);
    EXPECT_EQ(ex.ScriptStatus().current_script, 0);
}

TEST_F(ControlFlow, JumpAndJumpToScriptLine) {
    Start("Jump 0\nJump 2\n");  // naming the current script does nothing
    Script(2, "JumpToScriptLine 4 1\n");
    Script(4, "Let $g1 1\nLet $g2 2\n");
    ASSERT_TRUE(RunUntilVariable(2, 2));
    EXPECT_EQ(G(1), 0);
    EXPECT_EQ(ex.ScriptStatus().current_script, 4);
    EXPECT_EQ(ex.ScriptStatus().previous_script, 2);
}

TEST_F(ControlFlow, IfBlocksSkipToTheirOwnLabels) {
    Start(
        "Let $g1 3\n"
        "if $g1 = 3\n"
        "  if $g1 > 5\n"
        "    Let $g2 1\n"
        "  else\n"
        "    Let $g3 1\n"
        "  end\n"
        "  Let $g4 1\n"
        "else\n"
        "  Let $g5 1\n"
        "end\n"
        "if $g1 ! 3\n"
        "  Let $g6 1\n"
        "end\n"
        "if $g1 [ 3\n"  // <=
        "  Let $g7 1\n"
        "end\n"
        "if $g1 ] 4\n"  // >=, false, no else
        "  Let $g8 1\n"
        "end\n"
        "Let $g9 1\n");
    ASSERT_TRUE(RunUntilVariable(9, 1));
    EXPECT_EQ(G(2), 0);
    EXPECT_EQ(G(3), 1);
    EXPECT_EQ(G(4), 1);
    EXPECT_EQ(G(5), 0);
    EXPECT_EQ(G(6), 0);
    EXPECT_EQ(G(7), 1);
    EXPECT_EQ(G(8), 0);
    // Every block whose end line was skipped leaves one level: the outer block (its else
    // skipped the end) and the two false blocks without an else.
    EXPECT_EQ(ex.ScriptStatus().if_depth, 3);
}

TEST_F(ControlFlow, AFalseIfWithoutMatchingLabelRunsToTheEndOfTheScript) {
    Start("Let $g1 1\nIfCompare 1 = 2 77\nLet $g2 1\nop:10 78\n");
    Script(1, "");
    ASSERT_TRUE(RunUntilVariable(1, 1));
    Passes(3);
    EXPECT_EQ(G(2), 0);
    // The skip left the cursor past the last line: the next line taken was "<File End>",
    // which re-entered script 0 at its second line.
    EXPECT_EQ(ex.ScriptStatus().current_script, 0);
}

TEST_F(ControlFlow, ElseOutsideABlockAndABadOperatorAreErrors) {
    struct Case {
        const char* source;
        const char* text;
    };
    const Case cases[] = {
        {"Let $g1 1\nElse 5\n", "err file 0, line 2"},
        {"IfCompare 1 65 1 5\n", "err file 0, line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        window.QueueAnswer(MessageBoxAnswer::Ok);
        size_t boxes = window.MessageBoxes().size();
        auto e = Fresh();  // a script error stops an executive for good
        Script(0, c.source);
        ASSERT_EQ(e->JumpToScript(0), 1);
        for (int i = 0; i < 4; ++i) PassOn(*e);
        ASSERT_EQ(window.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(window.MessageBoxes().back().text, c.text);
        EXPECT_EQ(window.MessageBoxes().back().caption, Sjis("エラー"));
        EXPECT_FALSE(e->Running());
    }
}

TEST_F(ControlFlow, TimedWaitCountsDownFrameTime) {
    Start("Wait 100\nLet $g1 1\n");
    Pass(16);  // the wait starts
    EXPECT_EQ(ex.Waits().timed_wait, 1);
    Passes(5, 20);  // 100 ms of frames: the last one ends the wait
    EXPECT_EQ(ex.Waits().timed_wait, 0);
    EXPECT_EQ(G(1), 0);
    Pass(16);
    EXPECT_EQ(G(1), 1);
}

TEST_F(ControlFlow, WaitSinceLastBlocksUntilMoreThanTheTimeHasPassed) {
    Start("WaitSinceLast 100\nWaitSinceLast 100\nLet $g1 1\n");
    uint32_t before = clock.TickCount();
    Pass(0);
    EXPECT_EQ(clock.TickCount() - before, 101u);
    before = clock.TickCount();
    Pass(0);
    EXPECT_EQ(clock.TickCount() - before, 101u);
}

TEST_F(ControlFlow, InputWaitWithTimeOut) {
    const char* source =
        "WaitInputWithTimeout @input @timeout 3000\n"
        "input:\n"
        "Let $g1 1\n"
        "Let $g9 1\n"
        "timeout:\n"
        "Let $g2 1\n"
        "Let $g9 1\n";
    // No input: after 3000 ms of frame time the time-out line runs.
    Start(source);
    Pass();
    EXPECT_EQ(ex.Waits().input_wait, 1);
    Passes(2999 / 100, 100);
    EXPECT_EQ(ex.Waits().input_wait, 1);
    Pass(100);
    EXPECT_EQ(ex.Waits().input_wait, 0);
    ASSERT_TRUE(RunUntilVariable(9, 1));
    EXPECT_EQ(G(1), 0);
    EXPECT_EQ(G(2), 1);

    // A right click before the time-out also runs the input line.
    ex.SetVariable(9, 0);
    ex.SetVariable(2, 0);
    Start(source);
    Pass();
    Passes(5, 100);
    ex.JumpOnInput(Msg::RButtonUp, 0);
    ASSERT_TRUE(RunUntilVariable(9, 1));
    EXPECT_EQ(G(1), 1);
    EXPECT_EQ(G(2), 0);
    EXPECT_EQ(ex.Waits().input_timeout, -1);
}

TEST_F(ControlFlow, InputWaitJumpsByButtonAndWheel) {
    const char* source =
        "WaitInputJump @left @right @toward @away\n"
        "left:\nLet $g1 1\nGotoLine @done\n"
        "right:\nLet $g1 2\nGotoLine @done\n"
        "toward:\nLet $g1 3\nGotoLine @done\n"
        "away:\nLet $g1 4\nGotoLine @done\n"
        "done:\nLet $g9 1\n";
    struct Case {
        uint32_t code, flags;
        int32_t expected;
    };
    const Case cases[] = {
        {Msg::LButtonUp, 0, 1},
        {Msg::RButtonUp, 0, 2},
        {Msg::MouseWheel, 0xFF88, 3},  // negative delta: toward the user
        {Msg::MouseWheel, 0xFFFFFFFFu, 3},  // Page Down passes -1
        {Msg::MouseWheel, 0x0078, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ex.SetVariable(1, 0);
        ex.SetVariable(9, 0);
        Start(source);
        Passes(3);
        EXPECT_EQ(G(1), 0);  // the wait holds the script
        ex.JumpOnInput(c.code, c.flags);
        ASSERT_TRUE(RunUntilVariable(9, 1));
        EXPECT_EQ(G(1), c.expected);
    }
}

TEST_F(ControlFlow, SeekingOutsideTheScriptRunsLineZeroOrTheEnd) {
    // A line above the count (or negative) leaves the cursor at line 0.
    Start("Add $g1 $g1 1\nGotoLine 99\n");
    ASSERT_TRUE(RunUntilVariable(1, 2, 10));
    // Seeking the line count takes "<File End>": script 0 again at its second line.
    Start("Add $g2 $g2 1\nAdd $g3 $g3 1\nGotoLine 3\n");
    ASSERT_TRUE(RunUntilVariable(3, 2, 20));
    EXPECT_EQ(G(2), 1);
}

TEST_F(ControlFlow, ResetToTitleEmptiesTheGameState) {
    Start(
        "Add $g1 $g1 1\n"
        "Let $G1 6\n"
        "Let $F1 7\n"
        "ArraySet 1 0 8\n"
        "CallScript 1\n");
    Script(1, "DeclareLocal 1\nAdd $G2 $G2 1\nResetToTitle\n");
    ASSERT_TRUE(RunUntilVariable(as.Global(2), 2));
    EXPECT_EQ(G(1), 1);  // zeroed by the first reset, counted once since
    Pass();              // the second reset
    EXPECT_TRUE(ex.Variables().call_stack.empty());
    EXPECT_TRUE(ex.Variables().call_local_variables.empty());
    EXPECT_EQ(ex.Variables().call_local_count, 0);
    EXPECT_EQ(ex.ScriptStatus().current_script, 0);
    EXPECT_EQ(G(1), 0);
    EXPECT_TRUE(ex.Variables().variable_arrays.at(1).empty());
    EXPECT_EQ(ex.Variables().global_variables.at(1), 6);  // global variables and flags stay
    EXPECT_EQ(ex.GlobalFlags()[1], 7);
    EXPECT_EQ(ex.ScriptStatus().if_depth, 0);
    ASSERT_TRUE(RunUntilVariable(1, 1));  // script 0 starts again at line 0
}

TEST_F(ControlFlow, PauseAndResumeAnimationsKeepTheFlag) {
    Start("PauseAnimations\nResumeAnimations\n");
    ex.slot_animation = 1;
    ex.choice_shown = 1;  // keeps the per-pass slot work from running
    Pass();
    EXPECT_EQ(ex.slot_animation, 0);
    EXPECT_EQ(ex.slot_animation_kept, 1);
    Pass();
    EXPECT_EQ(ex.slot_animation, 1);
}

}  // namespace
