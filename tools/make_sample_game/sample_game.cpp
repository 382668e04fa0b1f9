#include "sample_game.h"

#include "gamedata/script_assembler.h"
#include "sample_pictures.h"

namespace {

// Pictures (category b, numbered in the order they are added).
enum Picture { kMeadow, kDusk, kFigureBlue, kFigureRed, kEmblem };

const char* kScript0 = R"(
# Title: the emblem on black, then the meadow through a cross-fade.
FillScreen 1
ShowPicture 4 540 260 2
CommitWithTransition 2
Wait 1500
FillScreen 1
ShowPicture 0 0 0 0
ShowPicture 2 480 160 3
CommitWithTransition 2
> オルヴェラのサンプルゲームへようこそ。
> This is the sample game. Click or press Enter to read on.
Wait 2000
# Dusk falls with a band wipe; a second figure appears.
ShowPicture 1 0 0 0
ShowPicture 3 780 160 3
CommitWithTransition 9
Wait 2000
> 夕暮れになりました。
CallScript 1
Jump 0
)";

const char* kScript1 = R"(
# A small scene called from script 0, with a mosaic back to the meadow.
ShowPicture 0 0 0 0
CommitWithTransition 13
Wait 1500
Return
)";

}  // namespace

GameBuilder BuildSampleGame() {
    GameBuilder game("オルヴェラ サンプル", 1280, 720);
    game.AddEntry('b', BackgroundEntryPng(0));
    game.AddEntry('b', BackgroundEntryPng(200));
    game.AddEntry('b', FigureEntryOwnFormat(80, 110, 220));
    game.AddEntry('b', FigureEntryOwnFormat(220, 90, 90));
    game.AddEntry('b', EmblemEntryBmp());
    ScriptAssembler as;
    game.AddScript(0, as.Assemble(kScript0));
    game.AddScript(1, as.Assemble(kScript1));
    return game;
}
