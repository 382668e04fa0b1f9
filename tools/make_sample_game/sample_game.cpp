#include "sample_game.h"

#include "gamedata/animation_builder.h"
#include "gamedata/script_assembler.h"
#include "sample_pictures.h"

namespace {

// Pictures (category b, numbered in the order they are added).
enum Picture { kMeadow, kDusk, kFigureBlue, kFigureRed, kEmblem };

// Animation slots (category f, one per definition):
//   0 the background (frame 1 meadow, frame 2 dusk), one pose at (0, 0) on layer 0;
//   1 the blue figure, poses 0 (left) and 1 (centre) on layer 3;
//   2 the red figure, pose 0 (right) on layer 3;
//   3 the emblem, centred on layer 5.
// Slot instruction forms: "slot N 1 frame pose transition speed" shows or changes,
// "slot N 0 transition speed" hides, "slot N 2 frame from to ms" moves,
// "slot N 4 kind amplitude period" shakes.
const char* kScript0 = R"(
# Title: the emblem fades in on black, then gives way to the meadow.
FillScreen 1
slot 3 1 1 0 2 1
Wait 1500
slot 3 0 2 1
slot 0 1 1 0 2 1
slot 1 1 1 0 2 1
> オルヴェラのサンプルゲームへようこそ。
> This is the sample game. Click or press Enter to read on.
Wait 1500
# The figure walks to the centre.
slot 1 2 1 0 1 1200
Wait 1500
# Dusk falls with a band wipe; a second figure appears through a mosaic.
slot 0 1 2 0 9 1
slot 2 1 1 0 13 1
> 夕暮れになりました。
Wait 1500
slot 2 4 0 6 80
Wait 1000
slot 2 4 115
CallScript 1
Jump 0
)";

const char* kScript1 = R"(
# A small scene called from script 0: the figures leave, back to the meadow.
slot 1 0 2 1
slot 2 0 2 1
slot 0 1 1 0 2 1
Wait 1200
Return
)";

SlotDefinitionSpec OnePose(std::vector<int32_t> pictures, int32_t x, int32_t y, int32_t layer) {
    SlotDefinitionSpec s;
    s.pictures = std::move(pictures);
    s.poses.push_back({x, y, layer, 0});
    return s;
}

}  // namespace

GameBuilder BuildSampleGame() {
    GameBuilder game("オルヴェラ サンプル", 1280, 720);
    game.AddEntry('b', BackgroundEntryPng(0));
    game.AddEntry('b', BackgroundEntryPng(200));
    game.AddEntry('b', FigureEntryOwnFormat(80, 110, 220));
    game.AddEntry('b', FigureEntryOwnFormat(220, 90, 90));
    game.AddEntry('b', EmblemEntryBmp());

    game.AddEntry('f', BuildSlotDefinition(OnePose({kMeadow, kDusk}, 0, 0, 0)));
    SlotDefinitionSpec blue = OnePose({kFigureBlue}, 120, 160, 3);
    blue.poses.push_back({480, 160, 3, 0});
    game.AddEntry('f', BuildSlotDefinition(blue));
    game.AddEntry('f', BuildSlotDefinition(OnePose({kFigureRed}, 820, 160, 3)));
    game.AddEntry('f', BuildSlotDefinition(OnePose({kEmblem}, 540, 260, 5)));

    ScriptAssembler as;
    game.AddScript(0, as.Assemble(kScript0));
    game.AddScript(1, as.Assemble(kScript1));
    return game;
}
