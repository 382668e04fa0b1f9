// Player input on the executive: the click jump, input waits ended by clicks and the
// wheel, the input lock and the choices' wheel and cancel paths.
#include <gtest/gtest.h>

#include "executive_fixture.h"

namespace {

class PlayerInput : public ExecutiveTest {};

}  // namespace

TEST_F(PlayerInput, AClickJumpContinuesAtItsLineFromEitherButton) {
    const char* source =
        "SetClickJump @target\n"
        "wait:\nGotoLine @wait\n"
        "target:\nLet $g1 1\n"
        "stay:\nGotoLine @stay\n";
    for (bool right : {false, true}) {
        SCOPED_TRACE(right);
        ex.SetVariable(1, 0);
        Start(source);
        Passes(4);
        EXPECT_EQ(ex.Waits().click_jump_line, 2);
        if (right)
            ex.OnRightClick();
        else
            EXPECT_EQ(ex.OnLeftClick(10, 10), 0);
        EXPECT_EQ(ex.Waits().click_jump_line, -1);
        EXPECT_TRUE(ex.ScriptStatus().current_line.IsFileEnd());  // nothing more of the interrupted line runs
        Passes(2);
        EXPECT_EQ(G(1), 1);
    }
}

TEST_F(PlayerInput, InputWaitsEndByClickOrWheelAndTheLockStopsEverything) {
    const char* source =
        "WaitInputJump @left @right @toward @away\n"
        "left:\nLet $g1 1\nGotoLine @done\n"
        "right:\nLet $g1 2\nGotoLine @done\n"
        "toward:\nLet $g1 3\nGotoLine @done\n"
        "away:\nLet $g1 4\nGotoLine @done\n"
        "done:\nLet $g9 1\n"
        "stay:\nGotoLine @stay\n";
    struct Case {
        int input;  // 0 left, 1 right, 2 wheel toward, 3 wheel away
        bool locked;
        int32_t expected;
    } cases[] = {{0, false, 1}, {1, false, 2}, {2, false, 3}, {3, false, 4}, {0, true, 0}, {1, true, 0}, {3, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input * 10 + c.locked);
        ex.SetVariable(1, 0);
        ex.SetVariable(9, 0);
        Start(source);
        Passes(3);
        ex.input_lock = c.locked;
        switch (c.input) {
            case 0: ex.OnLeftClick(5, 5); break;
            case 1: ex.OnRightClick(); break;
            case 2: ex.OnMouseWheel(uint16_t(-120)); break;
            default: ex.OnMouseWheel(120); break;
        }
        Passes(6);
        EXPECT_EQ(G(1), c.expected);
        EXPECT_EQ(ex.Waits().input_wait, c.expected ? 0 : 1);
        ex.input_lock = 0;
    }
}

TEST_F(PlayerInput, TheWheelTowardThePlayerEndsAPageWaitButNotAWaitInsideThePage) {
    Start("stay:\nGotoLine @stay\n");
    ex.text_win.shown = 1;
    for (int32_t finish : {1, 0}) {
        ex.SetMessageWaitForClick(1);
        ex.text_win.page.finish_on_click = finish;
        ex.OnMouseWheel(uint32_t(-1));  // Page Up and Page Down
        EXPECT_EQ(ex.message_click_wait, finish ? 0 : 1) << finish;
        EXPECT_EQ(ex.text_win.page.finish_on_click, 0);
    }
}

TEST_F(PlayerInput, TheWheelInASelectionCallsTheWheelScriptOnlyWhenTurnedAway) {
    SystemSettings settings = Settings();
    settings.WH = 6;  // the system data's wheel script
    ex.InitializeVariables(settings);
    Script(6, "Let $g4 1\n");
    Start(
        "BeginVariableChoices\nChoiceValue 1\ntext \"a\\n\"\n"
        "ShowChoicesToVariable $g5 -1\nstay:\nGotoLine @stay\n");
    Passes(6);
    ASSERT_EQ(ex.run_mode, 1);
    ex.OnWheelInSelection(1);  // toward the player while the list is open: nothing
    EXPECT_EQ(ex.ScriptStatus().current_script, 0);
    EXPECT_EQ(ex.run_mode, 1);
    ex.OnWheelInSelection(0);
    EXPECT_EQ(ex.ScriptStatus().current_script, 6);
    EXPECT_EQ(ex.kept_list, 1);
    EXPECT_EQ(ex.run_mode, 0);
    ASSERT_EQ(ex.Variables().call_stack.size(), 1u);
    // The kept list does not let the skip-to-next-choice question start a skip.
    window.QueueAnswer(MessageBoxAnswer::Yes);
    ex.OpSkipToNextChoice();
    EXPECT_EQ(ex.skip_to_next_choice, 0);
}

TEST_F(PlayerInput, AJumpChoiceCancelContinuesAtTheCancelLine) {
    Start(
        "BeginJumpChoices\nChoiceValue @a\ntext \"a\\n\"\n"
        "ShowChoices -1\nLet $g1 9\n"
        "a:\nLet $g1 1\nGotoLine @done\n"
        "b:\nLet $g1 2\n"
        "done:\nstay:\nGotoLine @stay\n");
    Passes(6);
    ASSERT_EQ(ex.run_mode, 1);
    ex.text_win.select_win.cancel_value = 7;  // line of b
    ex.OnCancelSelection(0, 0);
    EXPECT_EQ(ex.run_mode, 0);
    EXPECT_EQ(ex.text_win.page.click_wait_suspended, 1);  // a cancel suspends the wait
    Passes(4);
    EXPECT_EQ(G(1), 2);
}

