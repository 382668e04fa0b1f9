// Button sets through the executive on small frames: the show waits for the commit, the
// hover switches looks and the idle picture, a click picks a button, and a window button's
// press takes the window's set off the screen.
#include <gtest/gtest.h>

#include <string>

#include "executive/executive_fixture.h"
#include "gamedata/animation_builder.h"
#include "gamedata/button_set_builder.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/temp_dir.h"

namespace {

std::string Square(int32_t w, int32_t h, uint8_t grey) {
    OwnPicture p(w, h, 0);
    for (uint8_t& b : p.bgr) b = grey;
    return BuildOwnPictureEntry(p);
}

constexpr uint32_t kBase = 0x141414, kNormal = 0x3C3C3C, kHover = 0x787878, kIdle = 0xC8C8C8;

// Base slot 0 (8 x 8 at 0, 0), button slots 1 and 2 (4 x 4 at 10, 10 and 20, 10), idle slot
// 3 (2 x 2 at 30, 30). Frame 1 is each slot's normal picture, frame 2 its hover picture.
ButtonSetSpec TestSet() {
    ButtonSetSpec s;
    s.base_slot = 0;
    s.idle_slots = {3};
    s.idle_frames = {1};
    s.idle_poses = {0};
    for (int32_t i = 0; i < 2; ++i) {
        ButtonSpec b;
        b.slot = 1 + i;
        b.left = 10 + 10 * i, b.top = 10, b.right = 14 + 10 * i, b.bottom = 14;
        b.normal = {{1, 0}};
        b.hover = {{2, 0}};
        b.value = 11 * (i + 1);
        s.buttons.push_back(b);
    }
    s.buttons[1].hover_sound = 5;
    return s;
}

// Set 1 is hit-tested by colour index: button 0 (index 3) is the default button, button 1
// (index 4) has an auto-mode look.
ButtonSetSpec ColourSet() {
    ButtonSetSpec s = TestSet();
    s.idle_slots = s.idle_frames = s.idle_poses = {};
    s.base_slot = -1;
    s.colour_picture = 0;
    s.buttons[0].top = 3;
    s.buttons[0].default_flag = 1;
    s.buttons[0].pressed = {{1, 0}};
    s.buttons[1].top = 4;
    s.buttons[1].auto_look = {{2, 0}};
    return s;
}

class ButtonSetDrawingTest : public ExecutiveTest {
protected:
    ButtonSetDrawingTest() {
        GameBuilder game;
        game.AddEntry('b', Square(8, 8, 0x14));  // 0 base
        game.AddEntry('b', Square(4, 4, 0x3C));  // 1 normal
        game.AddEntry('b', Square(4, 4, 0x78));  // 2 hover
        game.AddEntry('b', Square(2, 2, 0xC8));  // 3 idle
        game.AddEntry('f', BuildSlotDefinition({{0}, {}, {{0, 0, 0, 0}}}));
        game.AddEntry('f', BuildSlotDefinition({{1, 2}, {}, {{10, 10, 1, 0}}}));
        game.AddEntry('f', BuildSlotDefinition({{1, 2}, {}, {{20, 10, 1, 0}}}));
        game.AddEntry('f', BuildSlotDefinition({{3}, {}, {{30, 30, 1, 0}}}));
        const std::string set = BuildButtonSetDefinition(TestSet());
        game.AddEntry('e', set);
        game.AddEntry('e', BuildButtonSetDefinition(ColourSet()));
        // The colour-index picture: every byte 3, the index of set 1's first button.
        game.AddEntry('o', Square(8, 8, 3));
        // Region group 0: picture 3 at (40, 5); picture 2 named as its header.
        game.AddEntry('d', BuildRegionGroupDefinition({{{3, 40, 5}}, 2, 0, 0, {}}));
        game.SetBlobs(set, set);
        game.Write(dir.Path());
        ex.Archive().OpenArchives(dir.Path());
        ex.Draw().InitDrawSurface(64, 48, 4);
        ex.Draw().SetBackgroundColor(0);
        ex.Draw().ClearScreenToBackground();
        ex.Draw().BuildAnimationSlots(ex.Archive());
        ex.LoadRegionGroupsAndMaps();
    }
    uint32_t At(int32_t x, int32_t y) { return ex.Draw().FrameBuffer().PixelAt(x, y); }
    // The base, both buttons and the idle picture.
    std::vector<uint32_t> Screen() { return {At(1, 1), At(11, 11), At(21, 11), At(31, 31)}; }
    void ShowSet() {
        Start("ShowClickableMap 0 $g5 9999\nLet $g6 1\nstay:\nGotoLine @stay\n");
        for (int i = 0; i < 10 && ex.run_mode != 1; ++i) Pass();
        ASSERT_EQ(ex.run_mode, 1);
    }

    TempDir dir;
};

}  // namespace

TEST_F(ButtonSetDrawingTest, AShowWithoutTransitionWaitsForTheCommit) {
    ASSERT_EQ(ex.ButtonSetButtonCount(0), 2);
    EXPECT_EQ(ex.ButtonSetButtonCount(2), -1);
    ShowSet();
    EXPECT_EQ(ex.button_set_wait, 1);
    EXPECT_TRUE(ex.HasCurrentButtonSet());
    EXPECT_EQ(ex.Draw().FindDisplayEntry(1, 1).state, DisplayEntry::kPendingAdd);
    EXPECT_EQ(Screen(), (std::vector<uint32_t>{0, 0, 0, 0}));
    ex.Draw().CommitDisplayList(1);
    EXPECT_EQ(Screen(), (std::vector<uint32_t>{kBase, kNormal, kNormal, kIdle}));
}

TEST_F(ButtonSetDrawingTest, HoverSwitchesLooksOncePerButtonAndHidesTheIdlePicture) {
    ShowSet();
    ex.Draw().CommitDisplayList(1);
    for (Rect r; ex.TakeDirtyRect(r);) {}  // presented
    ex.HoverClickableMap(11, 11);
    EXPECT_EQ(Screen(), (std::vector<uint32_t>{kBase, kHover, kNormal, 0}));
    EXPECT_FALSE(ex.DirtyRects().Empty());
    EXPECT_EQ(ex.last_button_sound, -1);  // button 0 has no hover sound
    // Onto button 1: its sound plays once; moving within it changes nothing.
    ex.HoverClickableMap(21, 11);
    EXPECT_EQ(Screen(), (std::vector<uint32_t>{kBase, kNormal, kHover, 0}));
    EXPECT_EQ(ex.last_button_sound, 5);
    ex.last_button_sound = -1;
    for (Rect r; ex.TakeDirtyRect(r);) {}  // presented
    ex.HoverClickableMap(22, 12);
    EXPECT_EQ(ex.last_button_sound, -1);
    EXPECT_TRUE(ex.DirtyRects().Empty());
    // Off every button: the idle picture comes back.
    ex.HoverClickableMap(50, 40);
    EXPECT_EQ(Screen(), (std::vector<uint32_t>{kBase, kNormal, kNormal, kIdle}));
}

TEST_F(ButtonSetDrawingTest, AClickPicksTheButtonAndEndsTheWait) {
    ShowSet();
    ex.Draw().CommitDisplayList(1);
    ex.OnSelectAt(40, 40);  // no button
    EXPECT_EQ(ex.run_mode, 1);
    ex.OnSelectAt(22, 12);
    EXPECT_EQ(G(5), 22);
    EXPECT_EQ(ex.run_mode, 0);
    EXPECT_EQ(ex.button_set_wait, 0);
    EXPECT_FALSE(ex.HasCurrentButtonSet());
    // The pictures stay until the script hides the set.
    EXPECT_EQ(At(21, 11), kNormal);
    Pass();
    Pass();
    EXPECT_EQ(G(6), 1);
}

TEST_F(ButtonSetDrawingTest, AHideQueuesTheRemovalOfEveryPicture) {
    Start("ShowClickableMap 0 $g5 9999\nHideClickableMap 0 9999\nLet $g6 1\nstay:\nGotoLine @stay\n");
    Pass();
    Pass();
    ex.Draw().CommitDisplayList(1);
    ex.run_mode = 0;  // as after a pick
    ex.button_set_wait = 0;
    ASSERT_TRUE(RunUntilVariable(as.Game(6), 1, 20));
    EXPECT_EQ(ex.Draw().FindDisplayEntry(1, 1).state, DisplayEntry::kPendingRemove);
    ex.Draw().CommitDisplayList(1);
    EXPECT_EQ(At(1, 1), 0u);
    EXPECT_EQ(At(11, 11), 0u);
    EXPECT_EQ(At(21, 11), 0u);
    EXPECT_EQ(At(31, 31), 0u) << "the idle picture goes too";
}

TEST_F(ButtonSetDrawingTest, AWindowButtonPressTakesTheWindowSetOffTheScreen) {
    ex.text_win.frame_kind = CTextWin::kFrameButtons;
    ex.DrawWindowButtonsNow(0);
    // Idle pictures come with the first hover update, not with the show.
    EXPECT_EQ(Screen(), (std::vector<uint32_t>{kBase, kNormal, kNormal, 0}));
    const MainExecutive::WindowButton b = ex.HitWindowButton(21, 11);
    ASSERT_EQ(b.index, 1);
    EXPECT_EQ(ex.HitWindowButton(5, 30).index, -1);
    EXPECT_EQ(ex.WindowButtonAt(2).index, -1);  // two buttons only
    ex.PressWindowButton(b);
    EXPECT_EQ(At(11, 11), 0u);
    EXPECT_EQ(At(21, 11), 0u);
    // Back from the button's script every button shows its normal look again.
    ex.UpdateMessageWindowButtons();
    EXPECT_EQ(At(11, 11), kNormal);
    EXPECT_EQ(At(21, 11), kNormal);
}

TEST_F(ButtonSetDrawingTest, ClearingTheStagingRegionGroupTakesItsPicturesOff) {
    // Start-up kept the group in its list, made its item resident and left staging empty.
    ASSERT_EQ(ex.startup_region_groups.size(), 1u);
    EXPECT_EQ(ex.startup_region_groups[0].placed_pictures, (std::vector<int32_t>{3, 2}));
    EXPECT_TRUE(ex.staging_region_group.placed_pictures.empty());
    EXPECT_EQ(ex.staging_region_group.source_index, -1);
    ASSERT_TRUE(ex.Archive().Pictures().GetCachedPicture(3));
    // With an empty staging group only the button-set flag goes.
    ex.button_set_wait = 1;
    ex.OpClearRegionGroup();
    EXPECT_EQ(ex.button_set_wait, 0);
    // A staged group (as a restore leaves it) with its picture on the screen.
    ASSERT_EQ(LoadRegionGroup(ex.Archive(), 0, 4, ex.staging_region_group), 1);
    EXPECT_EQ(ex.staging_region_group.loader_value, 4);
    EXPECT_EQ(ex.staging_region_group.source_index, 0);
    EXPECT_EQ(LoadRegionGroup(ex.Archive(), 1, 4, ex.staging_region_group), 0);
    ex.Draw().AddDisplayEntry(ex.Archive().Pictures(), ex.Archive(), 3, Point{40, 5}, 0, DisplayEntry::kNoSlot, 1,
                              DisplayEntry::kCommitted, -1);
    ex.Draw().RedrawAll();
    EXPECT_EQ(At(40, 5), kIdle);
    Start("ClearRegionGroup\nLet $g1 2\nstay:\nGotoLine @stay\n");
    ASSERT_TRUE(RunUntilVariable(as.Game(1), 2, 10));
    EXPECT_EQ(At(40, 5), 0u);
    EXPECT_FALSE(ex.Draw().FindDisplayEntry(3, DisplayEntry::kNoSlot).picture);
    EXPECT_TRUE(ex.staging_region_group.placed_pictures.empty());
    EXPECT_EQ(ex.staging_region_group.source_index, -1);
}

TEST_F(ButtonSetDrawingTest, AColourIndexSetHoldsItsDefaultButtonAndShowsAutoLooks) {
    Start("ShowClickableMap 1 $g5 9999\nstay:\nGotoLine @stay\n");
    Pass();
    ASSERT_EQ(ex.run_mode, 1);
    ex.Draw().CommitDisplayList(1);
    // The picture was loaded by the show; its index 3 names button 0 wherever y >= 1.
    ASSERT_TRUE(ex.CurrentButtonSet()->colour_picture);
    EXPECT_EQ(ex.HitButtonSet(2, 2, false).index, 0);
    EXPECT_EQ(ex.HitButtonSet(2, 0, false).index, -1);
    EXPECT_EQ(ex.HitButtonSet(20, 20, false).index, -1);  // outside the picture
    // Hovering the held button changes no state; the other button stays normal.
    ex.HoverClickableMap(2, 2);
    EXPECT_EQ(ex.CurrentButtonSet()->Button(0)->state, BottonGG::kPressed);
    EXPECT_EQ(ex.CurrentButtonSet()->Button(1)->state, BottonGG::kNormal);
    EXPECT_EQ(At(21, 11), kNormal);
    // In auto mode the update shows button 1's auto look instead of its state's.
    ex.text_win.auto_flag = 1;
    ex.HoverClickableMap(30, 30);
    EXPECT_EQ(At(21, 11), kHover);
    EXPECT_EQ(At(11, 11), kNormal);
    // Out of auto mode the next update takes the auto look off and the normal one is back.
    ex.text_win.auto_flag = 0;
    ex.HoverClickableMap(2, 2);
    EXPECT_EQ(At(21, 11), kNormal);
    // The pick resets the set: the default button pressed again, the picture dropped.
    ex.OnSelectAt(3, 3);
    EXPECT_EQ(G(5), 11);
    EXPECT_EQ(ex.ButtonSetAt(1)->Button(0)->state, BottonGG::kPressed);
    EXPECT_FALSE(ex.ButtonSetAt(1)->colour_picture);
}
