#include "sample_game.h"

#include "gamedata/animation_builder.h"
#include "gamedata/script_assembler.h"
#include "platform/cp932.h"
#include "sample_music.h"
#include "sample_pictures.h"

namespace {

// Pictures (category b, numbered in the order they are added).
enum Picture {
    kMeadow,      // PNG
    kDusk,        // PNG
    kFigureBlue,  // own format, keyed
    kFigureRed,   // own format, keyed
    kEmblem,      // system image (BMP)
    kMessageFrame,
    kPopupFrame,
    kIconA,
    kIconB,
    kFigureBlueBlink,  // own format, keyed: the blue figure with its eyes closed
};

// Music streams (category u): 0 the meadow theme (an opening, then a loop between loop
// points), 1 the dusk theme (loops whole), 2 a jingle played once.
// "CrossFadeStream N ms" cross-fades to stream N (-1 ms: at once), "PlayStreamOnce N"
// plays N once and then the stream a following cross-fade queued, "FadeOutStream ms"
// fades the music out.

// Frame programs (category p):
//   0 the blue figure blinks: eyes open for a random while, then closed for a moment.

// Animation slots (category f, one per definition):
//   0 the background (frame 1 meadow, frame 2 dusk), one pose at (0, 0) on layer 0;
//   1 the blue figure, poses 0 (left) and 1 (centre) on layer 3; frame 1 stands still,
//     frame 2 (one past the static pictures) plays program 0, the blink;
//   2 the red figure, pose 0 (right) on layer 3;
//   3 the emblem, centred on layer 5.
// Slot instruction forms: "slot N 1 frame pose transition speed" shows or changes,
// "slot N 0 transition speed" hides, "slot N 2 frame from to ms" moves,
// "slot N 4 kind amplitude period" shakes (kind 115 stops it).
// Transitions: 2 cross-fade, 9 band wipe, 13 mosaic, 3 column cells.
const char* kScript0 = R"(
# Title: the emblem fades in on black, then gives way to the meadow.
FillScreen 1
slot 3 1 1 0 2 1
Wait 1200
slot 3 0 2 1
CrossFadeStream 0 -1
slot 0 1 1 0 2 1
slot 1 1 1 0 3 1
ShowMessageWindow
Add $g1 $g1 1
SetValueRegister 0 $g1
> オルヴェラのサンプルゲームへようこそ。
text "これは\xFF\xFF\x03\x82\xB3\x82\xF1\x82\xD5\x02見本のゲームです。n0回目の訪問です。"
PageBreak
> This is the sample game: click, or press Enter or Space, to read on.
> The right button opens nothing here; the wheel and Page Up show the backlog.
PageBreak
> 青い人が真ん中へ歩いていきます。
slot 1 2 1 0 1 1200
# Arrived (the script waits for the walk): the figure starts blinking.
slot 1 1 2 1 13 1
PageBreak
> どちらへ行きますか？
# The message-window list starts a page of its own: the question is read first.
PageBreak
BeginJumpChoices
ChoiceValue @stay
text "草原に残る\n"
ChoiceValue @dusk
text "夕暮れを待つ\n"
ShowChoices -1
stay:
> 草原に残ることにしました……風が気持ちいい。
PageBreak
CallScript 1
GotoLine @again
dusk:
CrossFadeStream 1 2000
slot 0 1 2 0 9 1
slot 2 1 1 0 13 1
> 夕暮れになりました。赤い人がやって来ました。
PageBreak
slot 2 4 0 6 80
> 地面が揺れています！
PageBreak
slot 2 4 115
> 赤い人に声をかけますか？
BeginPopupJumpChoices 9999 9999 2
PopupChoiceValue2 @talk
text "声をかける\n"
PopupChoiceValue2 @quiet
text "黙っている\n"
ShowPopupChoices -1
talk:
# A greeting jingle, then the meadow theme again.
PlayStreamOnce 2
CrossFadeStream 0 1000
> 「こんばんは。いい夕暮れですね。」
PageBreak
GotoLine @again
quiet:
> 二人は黙って夕日を眺めました。
PageBreak
again:
ifx "V1 >= 2"
> 二回目の訪問、ありがとうございました。
PageBreak
end
> 最初に戻ります。
FadeOutStream 2000
PageBreak
HideMessageWindow
slot 1 0 2 1
slot 2 0 2 1
Jump 0
)";

const char* kScript1 = R"(
# Called from script 0: the figure leaves and comes back through a mosaic.
slot 1 0 13 1
Wait 800
slot 1 1 2 1 13 1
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
    game.AddEntry('b', FigureEntryOwnFormat(80, 110, 220, FigureEyes::Open));
    game.AddEntry('b', FigureEntryOwnFormat(220, 90, 90));
    game.AddEntry('b', EmblemEntryBmp());
    game.AddEntry('b', PngEntry(DrawMessageFrame(1280, 180)));
    game.AddEntry('b', PngEntry(DrawPopupFrame(16)));
    game.AddEntry('b', PngEntry(DrawClickIcon(0)));
    game.AddEntry('b', PngEntry(DrawClickIcon(1)));
    game.AddEntry('b', FigureEntryOwnFormat(80, 110, 220, FigureEyes::Closed));

    // The click-wait icon: a frame-list animation of two pictures.
    game.AddEntry('c', BuildFrameListAnimation({{kIconA, 300}, {kIconB, 300}}));

    game.AddEntry('f', BuildSlotDefinition(OnePose({kMeadow, kDusk}, 0, 0, 0)));
    // The blink: the open-eyed figure (also what the slot shows while the program starts),
    // then the closed eyes for a moment, once after 1.2 s and once after 2.5 s; the row
    // starts again.
    FrameProgramSpec blink;
    blink.rest_picture = kFigureBlue;
    blink.rows = {{ShowRecord(kFigureBlue, 1200), ShowRecord(kFigureBlueBlink, 150), ShowRecord(kFigureBlue, 2500),
                   ShowRecord(kFigureBlueBlink, 150)}};
    game.AddEntry('p', BuildFrameProgram(blink));

    SlotDefinitionSpec blue = OnePose({kFigureBlue}, 120, 160, 3);
    blue.programs = {0};
    blue.poses.push_back({480, 160, 3, 0});
    game.AddEntry('f', BuildSlotDefinition(blue));
    game.AddEntry('f', BuildSlotDefinition(OnePose({kFigureRed}, 820, 160, 3)));
    game.AddEntry('f', BuildSlotDefinition(OnePose({kEmblem}, 540, 260, 5)));

    // The typewriter pauses after a wait character.
    game.SetRecord(4, "WC:" + Sjis("…"));
    game.SetKey("T", kMessageFrame);
    game.SetKey("P", kPopupFrame);
    game.SetKey("C", 0);
    game.SetKey("F", 26);
    // One stroke per glyph and two pixels between characters (the builder's default stroke
    // count is far too heavy for a message window).
    game.SetKey("N", 1);
    game.SetKey("X", 1);
    game.SetKey("AT", 568);
    game.SetKey("AL", 60);
    game.SetKey("AR", 1220);
    game.SetKey("AB", 700);

    game.AddEntry('u', MeadowThemeEntry());
    game.AddEntry('u', DuskThemeEntry());
    game.AddEntry('u', JingleEntry());

    ScriptAssembler as;
    game.AddScript(0, as.Assemble(kScript0));
    game.AddScript(1, as.Assemble(kScript1));
    return game;
}
