// Composing a save takes the message window's own buttons off the display list for the
// compositor's block and puts them back afterwards.
#include <gtest/gtest.h>

#include <set>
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

// Base slot 0 and button slots 1 and 2 (frame 1 normal, frame 2 hover).
ButtonSetSpec WindowSet() {
    ButtonSetSpec s;
    s.base_slot = 0;
    for (int32_t i = 0; i < 2; ++i) {
        ButtonSpec b;
        b.slot = 1 + i;
        b.left = 10 + 10 * i, b.top = 10, b.right = 14 + 10 * i, b.bottom = 14;
        b.normal = {{1, 0}};
        b.hover = {{2, 0}};
        b.value = i;
        s.buttons.push_back(b);
    }
    return s;
}

class WindowButtonsSave : public ExecutiveTest {
protected:
    WindowButtonsSave() {
        GameBuilder game;
        game.AddEntry('b', Square(8, 8, 0x14));
        game.AddEntry('b', Square(4, 4, 0x3C));
        game.AddEntry('b', Square(4, 4, 0x78));
        game.AddEntry('f', BuildSlotDefinition({{0}, {}, {{0, 0, 1, 0}}}));
        game.AddEntry('f', BuildSlotDefinition({{1, 2}, {}, {{10, 10, 1, 0}}}));
        game.AddEntry('f', BuildSlotDefinition({{1, 2}, {}, {{20, 10, 1, 0}}}));
        const std::string set = BuildButtonSetDefinition(WindowSet());
        game.AddEntry('e', set);
        game.SetBlobs(set, set);
        game.Write(dir.Path());
        ex.Archive().OpenArchives(dir.Path());
        ex.Draw().InitDrawSurface(64, 48, 4);
        ex.Draw().BuildAnimationSlots(ex.Archive());
        ex.LoadRegionGroupsAndMaps();
        ex.text_win.frame_kind = CTextWin::kFrameButtons;
        ex.text_win.shown = 1;
        ex.DrawWindowButtonsNow(0);
    }
    // (slot, picture, x, y) of every entry of slots 0..2.
    std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> ButtonEntries() {
        std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> out;
        for (const auto& [layer, e] : ex.Draw().Entries())
            if (e.slot >= 0 && e.slot <= 2) out.insert({e.slot, e.number, e.x, e.y});
        return out;
    }
    TempDir dir;
};

}  // namespace

TEST_F(WindowButtonsSave, TheButtonsLeaveTheListForTheCompositorBlockAndComeBack) {
    const auto before = ButtonEntries();
    ASSERT_EQ(before.size(), 3u);
    ex.RemoveWindowLayersForSave();
    EXPECT_TRUE(ButtonEntries().empty());
    ex.RefreshWindowButtonsForSave();
    EXPECT_EQ(ButtonEntries(), before);

    // A whole compose leaves the list as it was.
    ex.ComposeSaveImage();
    EXPECT_EQ(ButtonEntries(), before);

    // A hidden window does not put them back.
    ex.RemoveWindowLayersForSave();
    ex.text_win.shown = 0;
    ex.RefreshWindowButtonsForSave();
    EXPECT_TRUE(ButtonEntries().empty());
}

TEST_F(WindowButtonsSave, ALoadWithAButtonSetWaitingWaitsAgainWithItsButtonsNormal) {
    ex.text_win.shown = 0;
    ex.text_win.frame_kind = CTextWin::kFrameNone;
    Start("ShowClickableMap 0 $g5 9999\nLet $g6 1\nstay:\nGotoLine @stay\n");
    for (int i = 0; i < 10 && ex.run_mode != 1; ++i) Pass();
    ASSERT_EQ(ex.run_mode, 1);
    ASSERT_EQ(ex.button_set_wait, 1);
    ex.ComposeSaveImage();

    // The player moves on: the set is taken away and its slots change.
    ex.run_mode = 0;
    ex.button_set_wait = 0;
    ex.CurrentButtonSet()->transition = 7;
    ex.Draw().Slot(1)->frame_index = 2;
    ex.Draw().Slot(1)->playing = 1;
    ex.RestoreFromSaveImage();
    EXPECT_EQ(ex.run_mode, 1);
    EXPECT_EQ(ex.button_set_wait, 1);
    ASSERT_NE(ex.CurrentButtonSet(), nullptr);
    EXPECT_EQ(ex.CurrentButtonSet()->transition, 0);
    for (int32_t slot : {1, 2}) {
        EXPECT_EQ(ex.Draw().Slot(slot)->frame_index, -1) << slot;
        EXPECT_EQ(ex.Draw().Slot(slot)->playing, 0) << slot;
    }
}
