// Instruction 9999 through the executive: operands per mode, the pending show without a
// transition, the slot's own transition, moves step by step and the click that ends one,
// shakes, and frame-list animations (instructions 20 and 27).
#include <gtest/gtest.h>

#include <string>

#include "executive/executive_fixture.h"
#include "gamedata/animation_builder.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/temp_dir.h"

namespace {

std::string Square(int32_t w, int32_t h, uint8_t grey) {
    OwnPicture p(w, h, 0);
    for (uint8_t& b : p.bgr) b = grey;
    return BuildOwnPictureEntry(p);
}

class SlotInstructionTest : public ExecutiveTest {
protected:
    SlotInstructionTest() {
        GameBuilder game;
        game.AddEntry('b', Square(4, 4, 10));  // 0
        game.AddEntry('b', Square(4, 4, 60));  // 1
        game.AddEntry('b', Square(6, 6, 90));  // 2
        game.AddEntry('b', Square(2, 2, 30));  // 3
        game.AddEntry('f', BuildSlotDefinition({{1, 2}, {}, {{8, 8, 1, 0}, {40, 20, 1, 0}}}));
        game.AddEntry('c', BuildFrameListAnimation({{3, 50}, {0, 50}}));
        game.Write(dir.Path());
        ex.Archive().OpenArchives(dir.Path());
        ex.Draw().InitDrawSurface(64, 48, 4);
        ex.Draw().SetBackgroundColor(0);
        ex.Draw().ClearScreenToBackground();
        ex.Draw().BuildAnimationSlots(ex.Archive());
    }
    // Runs the script until game variable 1 holds `mark`.
    void RunTo(int32_t mark) { ASSERT_TRUE(RunUntilVariable(as.Game(1), mark, 200)); }
    AnimationSlot& Slot0() { return *ex.Draw().Slot(0); }
    uint32_t At(int32_t x, int32_t y) { return ex.Draw().FrameBuffer().PixelAt(x, y); }

    TempDir dir;
};

}  // namespace

TEST_F(SlotInstructionTest, ShowWithoutTransitionWaitsForTheCommit) {
    Start("slot 0 1 1 0 9999 1\nLet $g1 1\n");
    RunTo(1);
    const DisplayEntry e = ex.Draw().FindDisplayEntry(1, 0);
    ASSERT_TRUE(e.picture);
    EXPECT_EQ(e.state, DisplayEntry::kPendingAdd);
    EXPECT_EQ(e.x, 8);
    EXPECT_EQ(e.layer, 1);
    EXPECT_EQ(ex.Draw().Transition().pending, 0);
    EXPECT_EQ(At(9, 9), 0u);
    ex.Draw().CommitDisplayList(1);
    EXPECT_EQ(At(9, 9), 0x3C3C3Cu);
    EXPECT_EQ(Slot0().shown, 1);
}

TEST_F(SlotInstructionTest, OperandCountsAndSlotsThatNameNoSlot) {
    // Slot 1 is the whole-screen slot: nothing, no operand read; 115 turns the shake off
    // after three operands, other kinds read five.
    Start("slot 1 1\nslot 0 4 1 3 40\nLet $g1 1\nslot 0 4 115\nLet $g1 2\nslot 0 0 9999 1\nLet $g1 3\n");
    RunTo(1);
    EXPECT_EQ(Slot0().shake_kind, 1);
    EXPECT_EQ(Slot0().shake_amplitude, 3);
    EXPECT_EQ(Slot0().shake_period, 40);
    RunTo(2);
    EXPECT_EQ(Slot0().shake_kind, -1);
    EXPECT_EQ(Slot0().shake_amplitude, 3);  // kind 115 leaves the rest
    RunTo(3);
    // A hide of a slot that is not shown changes only its transition and shake.
    EXPECT_EQ(Slot0().transition_number, 9999);
    EXPECT_EQ(Slot0().shake_amplitude, 0);
    EXPECT_EQ(ex.Draw().Entries().size(), 0u);
}

TEST_F(SlotInstructionTest, ModesAboveFourAreScriptErrors) {
    Start("slot 0 5 1 2\nLet $g1 1\n");
    Passes(5);
    EXPECT_EQ(ex.ScriptStatus().running, 0);
    EXPECT_NE(G(1), 1);
}

TEST_F(SlotInstructionTest, ShowWithASlotTransitionPreparesTheChange) {
    Start("slot 0 1 1 0 5 1\nLet $g1 1\n");
    Pass();
    Pass();
    // Transition 5 with nothing pending: the slot's own transition around its rectangle.
    ScreenTransition& t = ex.Draw().Transition();
    EXPECT_EQ(t.target_slot, 0);
    EXPECT_EQ(ex.Draw().TransitionTargetNumber(), std::optional<int32_t>(5));
    EXPECT_EQ(t.new_screen.screen_rect, (Rect{8, 8, 12, 12}));
    EXPECT_EQ(Slot0().shown, 1);
    const DisplayEntry e = ex.Draw().FindDisplayEntry(1, 0);
    ASSERT_TRUE(e.picture);
    EXPECT_EQ(e.state, DisplayEntry::kCommitted);
}

TEST_F(SlotInstructionTest, MoveStepsEachPassAndAClickEndsOnlyAModeThreeMove) {
    Start("slot 0 2 1 0 1 320\nLet $g1 1\n");
    Pass();  // the move is set up; the picture stands at the start
    ASSERT_EQ(ex.Screen().sprite_move, 1);
    EXPECT_EQ(ex.Draw().FindDisplayEntry(1, 0).x, 8);
    // Mode 2: a click does not end it.
    EXPECT_EQ(ex.SpriteMoveClickMode(), 2);
    Pass(16);
    DisplayEntry e = ex.Draw().FindDisplayEntry(1, 0);
    EXPECT_EQ(e.x, 8 + 1);  // 32 px per 320 ms: 1.6 px after 16 ms
    EXPECT_EQ(e.extra, 0);  // the moving slot
    for (int i = 0; i < 30 && ex.Screen().sprite_move; ++i) Pass(16);
    EXPECT_EQ(ex.Screen().sprite_move, 0);
    e = ex.Draw().FindDisplayEntry(1, 0);
    EXPECT_EQ(e.x, 40);
    EXPECT_EQ(e.y, 20);
    EXPECT_EQ(Slot0().pose, 1);
    EXPECT_EQ(Slot0().shown, 1);
    EXPECT_EQ(At(41, 21), 0x3C3C3Cu);
    EXPECT_EQ(At(9, 9), 0u);
}

TEST_F(SlotInstructionTest, FinishPutsAModeThreeMoveAtItsEnd) {
    Start("slot 0 3 2 1 0 1000\nLet $g1 1\n");
    Pass();
    Pass();
    Pass(16);
    ASSERT_EQ(ex.Screen().sprite_move, 1);
    EXPECT_EQ(ex.SpriteMoveClickMode(), 1);
    ex.FinishSpriteMove();
    EXPECT_EQ(ex.Screen().sprite_move, 0);
    const DisplayEntry e = ex.Draw().FindDisplayEntry(2, 0);
    EXPECT_EQ(e.x, 8);
    EXPECT_EQ(e.extra, -1);
    EXPECT_EQ(At(9, 9), 0x5A5A5Au);
    RunTo(1);
}

TEST_F(SlotInstructionTest, FrameListAnimationShowsOnItsLayerAndReleases) {
    Start("op:20 0 5 6 2\nLet $g1 1\n");
    RunTo(1);
    EXPECT_EQ(ex.Screen().frame_animations, 1);
    ASSERT_NE(ex.Draw().Animations().Find(0), nullptr);
    // First drawn at its first frame change: frame 1's picture (0) after 50 ms.
    for (int i = 0; i < 4; ++i) ex.UpdateAnimationObjects();  // frame time 16 from the passes
    EXPECT_EQ(ex.Draw().FindDisplayEntry(0, -1).layer, 2);
    EXPECT_EQ(At(5, 6), 0x0A0A0Au);
    Script(1, "op:27 0\nLet $g1 2\n");
    ASSERT_EQ(ex.JumpToScript(1), 1);
    RunTo(2);
    EXPECT_EQ(ex.Draw().Animations().Find(0), nullptr);
    EXPECT_TRUE(ex.Draw().AnimationLayers().empty());
    EXPECT_EQ(At(5, 6), 0u);
    ex.UpdateAnimationObjects();
    EXPECT_EQ(ex.Screen().frame_animations, 0);
}

TEST_F(SlotInstructionTest, TransitionsFromNineOnGoThroughTheWholeScreen) {
    Start("slot 0 1 2 1 12 2\nLet $g1 1\n");
    Pass();
    ScreenTransition& t = ex.Draw().Transition();
    EXPECT_EQ(t.target_slot, ex.Draw().WholeScreenSlotIndex());
    EXPECT_EQ(ex.Draw().TransitionTargetNumber(), std::optional<int32_t>(12));
    EXPECT_EQ(ex.Draw().WholeScreenSlot().transition_number, 12);
    // The change was committed between the two captures: the new screen holds the slot.
    const DisplayEntry e = ex.Draw().FindDisplayEntry(2, 0);
    ASSERT_TRUE(e.picture);
    EXPECT_EQ(e.state, DisplayEntry::kCommitted);
    EXPECT_EQ(e.x, 40);
    EXPECT_EQ(ex.Draw().PendingFlag(), 0);
    EXPECT_EQ(Slot0().shown, 1);
}

TEST_F(SlotInstructionTest, SkipToModesPlaceAPlaceholderAndStartNoTransition) {
    ex.skip_to_next_choice = 1;
    Start("slot 0 1 1 0 5 1\nLet $g1 1\n");
    Pass();
    EXPECT_EQ(ex.Draw().Transition().pending, 0);
    ASSERT_EQ(ex.Draw().Entries().size(), 1u);
    const DisplayEntry& e = ex.Draw().Entries().begin()->second;
    EXPECT_FALSE(e.picture);
    EXPECT_EQ(e.number, 1);
    EXPECT_EQ(e.state, DisplayEntry::kPendingAdd);
    EXPECT_EQ(Slot0().shown, 1);
    // The commit that follows settles it; the missing picture is loaded by the reload.
    ex.Draw().ReloadDisplayListPictures(ex.Archive().Pictures(), ex.Archive());
    ex.Draw().CommitDisplayList(1);
    EXPECT_EQ(At(9, 9), 0x3C3C3Cu);
}

TEST_F(SlotInstructionTest, FrameChangeAndHideThroughTheSlotsOwnTransition) {
    Start("slot 0 1 1 0 9999 1\nLet $g1 1\nslot 0 1 2 0 5 1\nLet $g1 2\nslot 0 0 5 1\nLet $g1 3\n");
    RunTo(1);
    ex.Draw().CommitDisplayList(1);
    ex.Draw().ClearPendingFlag();  // as the transition that commits does
    RunTo(2);
    ScreenTransition& t = ex.Draw().Transition();
    // Frame 1 (4 x 4) to frame 2 (6 x 6): R is the union of both rectangles; the screen
    // keeps the old look until the transition steps.
    EXPECT_EQ(t.new_screen.screen_rect, (Rect{8, 8, 14, 14}));
    EXPECT_EQ(t.sprite_change_mode, 1);
    EXPECT_EQ(ex.Draw().FindDisplayEntry(2, 0).state, DisplayEntry::kCommitted);
    EXPECT_FALSE(ex.Draw().FindDisplayEntry(1, 0).picture);
    EXPECT_EQ(Slot0().frame_changed, 0);
    while (ex.TransitionRunning()) Pass(16);
    EXPECT_EQ(At(13, 13), 0x5A5A5Au);
    RunTo(3);
    // The hide: the preset mode becomes -1; the entry goes, the slot is hidden.
    EXPECT_EQ(t.sprite_change_mode, -1);
    EXPECT_EQ(t.old_screen.screen_rect, (Rect{8, 8, 14, 14}));
    EXPECT_TRUE(ex.Draw().Entries().empty());
    EXPECT_EQ(Slot0().shown, 0);
    EXPECT_EQ(Slot0().frame_index, -1);
    while (ex.TransitionRunning()) Pass(16);
    EXPECT_EQ(At(13, 13), 0u);
}
