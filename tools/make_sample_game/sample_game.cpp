#include "sample_game.h"

#include <string>
#include <vector>

#include "gamedata/animation_builder.h"
#include "gamedata/button_set_builder.h"
#include "gamedata/script_assembler.h"
#include "platform/cp932.h"
#include "platform/geometry.h"
#include "sample_music.h"
#include "sample_transitions.h"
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
    kMenuPanel,
    kFirstButton,  // then two pictures (normal, lit) per button label, in kButtonLabels order
};

// Animation slots (category f, one per definition, in this order).
enum Slot {
    kSlotBackground,  // frame 1 meadow, frame 2 dusk; pose 0 at (0, 0) on layer 0
    kSlotBlue,        // poses 0 (left) and 1 (centre) on layer 3; frame 2 plays the blink
    kSlotRed,         // pose 0 (right) on layer 3
    kSlotEmblem,      // centred on layer 5
    kSlotWindowFrame,  // the message window's frame: the window-button sets' base slot
    kSlotFirstWindowButton,                       // LOG, SAVE, MENU
    kSlotMenuPanel = kSlotFirstWindowButton + 3,  // the system menu's panel
    kSlotFirstMenuButton,                         // the nine system-menu buttons
};

// Scripts.
enum Script {
    kScriptTitle = 0,
    kScriptStory = 1,
    kScriptText = 2,
    kScriptMenus = 3,
    kScriptLeaveAndReturn = 4,
    kScriptFeatures = 5,
    kScriptTransitions = 6,
    kScriptSystemMenu = 10,  // the right-click script and the MENU window button
    kScriptBacklog = 11,     // the wheel script and the LOG window button
    kScriptSaveButton = 12,  // the SAVE window button
};

// Every button picture's label; the window buttons first, then the system menu's.
const char* const kButtonLabels[] = {"LOG",    "SAVE", "MENU", "SAVE", "LOAD", "Q-SAVE", "Q-LOAD",
                                     "BACKLOG", "AUTO", "SKIP", "TITLE", "QUIT"};
constexpr int kWindowButtons = 3;
constexpr int kMenuButtons = 9;

int32_t ButtonPicture(int label, bool lit) { return kFirstButton + 2 * label + (lit ? 1 : 0); }

// The pictures of the features scene, after the buttons: the digit strip, the gauge bar,
// then the item panel's three items (normal, lit, preview each), its background and its
// close button.
constexpr int32_t kDigits = kFirstButton + 2 * int32_t(sizeof kButtonLabels / sizeof kButtonLabels[0]);
constexpr int32_t kGauge = kDigits + 1;
constexpr int32_t kItems = 3;
constexpr int32_t kItemNormal = kGauge + 1, kItemLit = kItemNormal + kItems, kItemPreview = kItemLit + kItems;
constexpr int32_t kPanelBackground = kItemPreview + kItems, kPanelClose = kPanelBackground + 1;
const char* const kItemLabels[kItems] = {"KEY", "MAP", "LAMP"};
// The panel's items are game variables 30 to 58; the score is game variable 20.
constexpr int32_t kFirstItemVariable = 30;

// The scenes of the menu, one per feature, each a script called from the menu that returns
// to it by running to its end. A feature that gets a scene of its own adds a row here.
struct Scene {
    const char* label;  // the menu's text (UTF-8)
    int32_t script;
    const char* source;
};

// Music streams (category u): 0 the meadow theme (an opening, then a loop between loop
// points), 1 the dusk theme (loops whole), 2 a jingle played once.
// "CrossFadeStream N ms" cross-fades to stream N (-1 ms: at once), "PlayStreamOnce N"
// plays N once and then the stream a following cross-fade queued, "FadeOutStream ms"
// fades the music out.

// Slot instruction forms: "slot N 1 frame pose transition speed" shows or changes,
// "slot N 0 transition speed" hides, "slot N 2 frame from to ms" moves,
// "slot N 4 kind amplitude period" shakes (kinds 1 horizontal, 2 vertical, 3 circular;
// 115 stops it).
// Transitions: 2 cross-fade, 9 band wipe, 13 mosaic, 3 column cells.
const char* kStory = R"(
# The blue figure walks to the centre and starts blinking; then a choice of two ways.
slot 1 1 1 0 3 1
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
CallScript 4
# The visit count is a global variable: it lives in the global save file.
SetValueRegister 0 $G1
if $G1 >= 2
text "青い人が戻ってきました。n0回目の訪問、ありがとうございます。"
else
> 青い人が戻ってきました。はじめての訪問、ありがとうございます。
end
PageBreak
GotoLine @done
dusk:
CrossFadeStream 1 2000
slot 0 1 2 0 9 1
slot 2 1 1 0 13 1
> 夕暮れになりました。赤い人がやって来ました。
PageBreak
# The ground shakes: the red figure bobs up and down (kind 2, 8 pixels, every 60 ms).
slot 2 4 2 8 60
> 地面が揺れています！
PageBreak
slot 2 4 115
> 赤い人に声をかけますか？
BeginPopupJumpChoices 9999 9999 9999
PopupChoiceValue2 @talk
text "声をかける"
PopupChoiceValue2 @quiet
text "黙っている"
ShowPopupChoices -1
talk:
# A greeting jingle, then the meadow theme again.
PlayStreamOnce 2
CrossFadeStream 0 1000
> 「こんばんは。いい夕暮れですね。」
PageBreak
GotoLine @done
quiet:
> 二人は黙って夕日を眺めました。
PageBreak
done:
slot 1 0 2 1
slot 2 0 2 1
slot 0 1 1 0 2 1
CrossFadeStream 0 1000
)";

const char* kText = R"(
# Ruby over the base text, a wait character, and a page in English.
text "ルビは\xFF\xFF\x03\x82\xA9\x82\xF1\x82\xB6\x02漢字の上に小さく書かれます。"
PageBreak
> 待ち文字「……」で、文字送りがひと息つきます。
PageBreak
> English text is typed two letters at a time.
PageBreak
)";

const char* kMenus = R"(
# What the keys and buttons of the running game do.
> 右クリックかDeleteキーでシステムメニューが開きます。セーブ、ロード、クイックセーブ、クイックロード、バックログ、オート、スキップ、タイトルへ、終了。
PageBreak
> ホイールを奥へ回すとバックログが開きます。Page Up とPage Down はページを最後まで表示します。
PageBreak
> 右上のボタン：LOG はバックログ、SAVEはセーブ画面、MENUはシステムメニュー。HomeキーはMENUを押します。
PageBreak
> Right click: the system menu. Wheel up: the backlog. Home: MENU.
PageBreak
)";

// The features scene: a prerecorded timeline, a score with its gauge, and the item panel.
std::string FeaturesScript() {
    const std::string digits = std::to_string(kDigits), gauge = std::to_string(kGauge);
    return R"(
# A timeline: the red figure slides in over the meadow and stays; a click skips it.
> 赤い人が滑り込んできます。クリックで飛ばせます。
PageBreak
EnterLayerChangeMode 0 1
CommitWithTransition 2
> 年表の再生が終わりました。
PageBreak
# The score and a gauge that fills as the score grows (1000 is full).
Let $g20 300
ShowNumber 1240 20 $g20 )" + digits + R"(
GaugeFromLeft 40 24 $g20 )" + gauge + R"(
> 得点と計器です。
PageBreak
Let $g20 850
ShowNumber 1240 20 $g20 )" + digits + R"(
GaugeFromLeft 40 24 $g20 )" + gauge + R"(
> 得点が上がり、計器が伸びました。
PageBreak
ShowNumber 1240 20 $-1 )" + digits + R"(
GaugeFromLeft 40 24 $-1 )" + gauge + R"(
# The item panel lists what the player picked up.
> 鍵を拾いますか？
BeginPopupJumpChoices 9999 9999 9999
PopupChoiceValue2 @take
text "拾う"
PopupChoiceValue2 @leave
text "拾わない"
ShowPopupChoices -1
take:
Let $g30 1
leave:
Let $g31 1
Let $g32 1
> 持ち物の一覧を開きます。項目を押すと絵が出ます。右クリックで閉じます。
PageBreak
OpenItemListPanel
> 一覧を閉じました。
PageBreak
slot 2 0 2 1
)";
}
const std::string kFeatures = FeaturesScript();
const std::string kTransitions = TransitionSceneScript(kSlotBackground, kEmblem);

const Scene kScenes[] = {
    {"物語：草原と夕暮れ", kScriptStory, kStory},
    {"文字：ルビと英語", kScriptText, kText},
    {"メニューとセーブ", kScriptMenus, kMenus},
    {"年表・得点・持ち物", kScriptFeatures, kFeatures.c_str()},
    {"場面転換：規則と波", kScriptTransitions, kTransitions.c_str()},
};

// Script 0: the title, the visit count and the menu of scenes.
std::string TitleScript() {
    std::string s = R"(
# Title: the emblem fades in on black, then gives way to the meadow.
FillScreen 1
slot 3 1 1 0 2 1
Wait 1200
slot 3 0 2 1
CrossFadeStream 0 -1
slot 0 1 1 0 2 1
ShowMessageWindow 2
# The visit count: a global variable, written to the global save file at once.
Add $G1 $G1 1
WriteGlobalSave
SetValueRegister 0 $G1
> オルヴェラのサンプルゲームへようこそ。
text "これは\xFF\xFF\x03\x82\xB3\x82\xF1\x82\xD5\x02見本のゲームです。n0回目の訪問です。"
PageBreak
menu:
> どの場面を見ますか？
BeginPopupJumpChoices 9999 9999 9999
)";
    const size_t count = sizeof kScenes / sizeof kScenes[0];
    for (size_t i = 0; i < count; ++i)
        s += "PopupChoiceValue2 @scene" + std::to_string(i) + "\ntext \"" + kScenes[i].label + "\"\n";
    s += "PopupChoiceValue2 @leave\ntext \"終わる\"\nShowPopupChoices -1\n";
    for (size_t i = 0; i < count; ++i)
        s += "scene" + std::to_string(i) + ":\nCallScript " + std::to_string(kScenes[i].script) +
             "\nGotoLine @menu\n";
    s += "leave:\nQuit\nGotoLine @menu\n";
    return s;
}

const char* kLeaveAndReturn = R"(
# Called from the story: the figure leaves and comes back through a mosaic.
slot 1 0 13 1
Wait 800
slot 1 1 2 1 13 1
)";

// The menu scripts end with the return of a menu script, which also does all that the
// end-of-menu instruction does (that instruction before it would show a choice list set
// aside again before the return runs, and the return would then wait behind the list).
// The system menu: a button set; its value picks what happens. Cancel (right click) closes.
const char* kSystemMenu = R"(
SaveMessageState
ShowClickableMap 0 $g20 2
HideClickableMap 0 2
if $g20 = 1
SaveMenu $g21
end
if $g20 = 2
LoadMenu $g21
end
if $g20 = 3
QuickSave
end
if $g20 = 4
QuickLoad
end
if $g20 = 5
Jump 11
end
if $g20 = 6
RestoreAutoMode
end
if $g20 = 7
StartSkip
end
if $g20 = 8
ConfirmReturnToTitle
end
if $g20 = 9
Quit
end
RestoreMessageState
Return
)";

// The backlog: the wheel turned away goes back a page, toward the player forward; a click
// or a right click goes back to the game.
const char* kBacklog = R"(
SaveMessageState
back:
BacklogBack
RedrawAll
wait:
WaitInputJump @leave @leave @forward @back
forward:
BacklogForward
RedrawAll
GotoLine @wait
leave:
RestoreMessageState
Return
)";

const char* kSaveButton = R"(
SaveMessageState
SaveMenu $g21
RestoreMessageState
Return
)";

SlotDefinitionSpec OnePose(std::vector<int32_t> pictures, int32_t x, int32_t y, int32_t layer) {
    SlotDefinitionSpec s;
    s.pictures = std::move(pictures);
    s.poses.push_back({x, y, layer, 0});
    return s;
}

ButtonSpec Button(int32_t slot, const Rect& r, int32_t value, int32_t script, int32_t snapshot) {
    ButtonSpec b;
    b.slot = slot;
    b.left = r.left, b.top = r.top, b.right = r.right, b.bottom = r.bottom;
    b.normal = {{1, 0}};
    b.hover = {{2, 0}};
    b.pressed = {{2, 0}};
    b.value = value;
    b.script = script;
    b.save_snapshot = snapshot;
    return b;
}

// Window buttons: at the top right of the message frame.
constexpr int32_t kWindowButtonW = 120, kWindowButtonH = 30, kWindowButtonTop = 548;
Rect WindowButtonRect(int i) {
    const int32_t left = 1280 - 20 - (kWindowButtons - i) * (kWindowButtonW + 8);
    return {left, kWindowButtonTop, left + kWindowButtonW, kWindowButtonTop + kWindowButtonH};
}
// The system menu: a panel with the buttons in one column, above the message window.
constexpr int32_t kMenuPitch = 48;
constexpr int32_t kPanelW = 320, kPanelH = 9 * kMenuPitch + 24, kPanelX = (1280 - kPanelW) / 2,
                  kPanelY = (540 - kPanelH) / 2;
constexpr int32_t kMenuButtonW = 260, kMenuButtonH = 40;
Rect MenuButtonRect(int i) {
    const int32_t left = kPanelX + (kPanelW - kMenuButtonW) / 2, top = kPanelY + 16 + i * kMenuPitch;
    return {left, top, left + kMenuButtonW, top + kMenuButtonH};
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
    game.AddEntry('b', PngEntry(DrawMenuPanel(kPanelW, kPanelH)));
    for (int i = 0; i < kWindowButtons + kMenuButtons; ++i) {
        const int32_t w = i < kWindowButtons ? kWindowButtonW : kMenuButtonW;
        const int32_t h = i < kWindowButtons ? kWindowButtonH : kMenuButtonH;
        game.AddEntry('b', PngEntry(DrawButton(kButtonLabels[i], w, h, false)));
        game.AddEntry('b', PngEntry(DrawButton(kButtonLabels[i], w, h, true)));
    }

    // The click-wait icon: a frame-list animation of two pictures.
    // The features scene's pictures (see kDigits).
    game.AddEntry('b', PngEntry(DrawDigitStrip(24, 30)));
    game.AddEntry('b', PngEntry(DrawButton("", 400, 24, true)));
    for (bool lit : {false, true})
        for (const char* label : kItemLabels) game.AddEntry('b', PngEntry(DrawButton(label, 160, 28, lit)));
    for (const char* label : kItemLabels) game.AddEntry('b', PngEntry(DrawButton(label, 700, 500, true)));
    game.AddEntry('b', PngEntry(DrawMenuPanel(1280, 720)));
    game.AddEntry('b', PngEntry(DrawButton("CLOSE", 121, 29, true)));
    game.AddEntry('c', BuildFrameListAnimation({{kIconA, 300}, {kIconB, 300}}));

    // Frame program 0, the blink: the open-eyed figure (also what the slot shows while the
    // program starts), then the closed eyes for a moment, once after 1.2 s and once after
    // 2.5 s; the row starts again.
    FrameProgramSpec blink;
    blink.rest_picture = kFigureBlue;
    blink.rows = {{ShowRecord(kFigureBlue, 1200), ShowRecord(kFigureBlueBlink, 150), ShowRecord(kFigureBlue, 2500),
                   ShowRecord(kFigureBlueBlink, 150)}};
    game.AddEntry('p', BuildFrameProgram(blink));

    game.AddEntry('f', BuildSlotDefinition(OnePose({kMeadow, kDusk}, 0, 0, 0)));
    SlotDefinitionSpec blue = OnePose({kFigureBlue}, 120, 160, 3);
    blue.programs = {0};
    blue.poses.push_back({480, 160, 3, 0});
    game.AddEntry('f', BuildSlotDefinition(blue));
    game.AddEntry('f', BuildSlotDefinition(OnePose({kFigureRed}, 820, 160, 3)));
    game.AddEntry('f', BuildSlotDefinition(OnePose({kEmblem}, 540, 260, 5)));
    game.AddEntry('f', BuildSlotDefinition(OnePose({kMessageFrame}, 0, 540, 8)));
    for (int i = 0; i < kWindowButtons; ++i) {
        const Rect r = WindowButtonRect(i);
        game.AddEntry('f', BuildSlotDefinition(OnePose({ButtonPicture(i, false), ButtonPicture(i, true)}, r.left,
                                                       r.top, 9)));
    }
    game.AddEntry('f', BuildSlotDefinition(OnePose({kMenuPanel}, kPanelX, kPanelY, 12)));
    for (int i = 0; i < kMenuButtons; ++i) {
        const Rect r = MenuButtonRect(i);
        const int label = kWindowButtons + i;
        game.AddEntry('f', BuildSlotDefinition(OnePose({ButtonPicture(label, false), ButtonPicture(label, true)},
                                                       r.left, r.top, 13)));
    }

    // The message window's own buttons (the same set for both text areas): LOG opens the
    // backlog, SAVE the save dialog, MENU (also the Home key) the system menu.
    ButtonSetSpec window;
    window.base_slot = kSlotWindowFrame;
    const int32_t window_scripts[kWindowButtons] = {kScriptBacklog, kScriptSaveButton, kScriptSystemMenu};
    for (int i = 0; i < kWindowButtons; ++i) {
        // The buttons act over a choice list too (its scripts set the list aside).
        window.buttons.push_back(
            Button(kSlotFirstWindowButton + i, WindowButtonRect(i), -1, window_scripts[i], i > 0 ? 1 : 0));
    }
    const std::string window_set = BuildButtonSetDefinition(window);
    game.SetBlobs(window_set, window_set);

    // Button set 0: the system menu; values 1 to 9 in button order, a cancel closes it (0).
    ButtonSetSpec menu;
    menu.base_slot = kSlotMenuPanel;
    for (int i = 0; i < kMenuButtons; ++i) {
        // Saving buttons compose the save picture before the menu's script goes on.
        const int32_t snapshot = (i == 0 || i == 2) ? 1 : 0;
        menu.buttons.push_back(Button(kSlotFirstMenuButton + i, MenuButtonRect(i), i + 1, -1, snapshot));
    }
    menu.cancel_value = 0;
    game.AddEntry('e', BuildButtonSetDefinition(menu));

    // The typewriter pauses after a wait character.
    game.SetRecord(4, "WC:" + Sjis("…"));
    game.SetKey("T", 9999);  // the frame is the window-button sets' base slot
    game.SetKey("P", kPopupFrame);
    game.SetKey("C", 0);
    // 33-pixel text: its ruby (a third of the text size) stays readable.
    game.SetKey("F", 33);
    // One stroke per glyph and two pixels between characters (the builder's default stroke
    // count is far too heavy for a message window).
    game.SetKey("N", 1);
    game.SetKey("X", 1);
    game.SetKey("AT", 592);
    game.SetKey("AL", 60);
    game.SetKey("AR", 1220);
    game.SetKey("AB", 710);
    game.SetKey("RC", kScriptSystemMenu);
    game.SetKey("WH", kScriptBacklog);

    ScriptAssembler as;
    // The timeline: 1.5 s, the meadow and the red figure moving from off the left edge to
    // its place; at the end the figure stays in its pose.
    TimelineSpec slide;
    slide.total_time = 1500;
    for (int32_t r = 0; r < 150; ++r)
        slide.rows.push_back({r, {{kSlotBackground, 1, 255, 0, 0, 0, 0}, {kSlotRed, 1, 255, -240 + r * 1060 / 150, 160, 0, 0}}});
    slide.closing.push_back({kSlotRed, 1, 0, 0, 0});
    game.AddEntry('m', BuildTimeline(slide));
    // The item panel: pictures 0-28 the items, 29-57 their lit looks, 58-86 their previews,
    // 87 the background, 88 the close button; then the items' variables.
    std::vector<std::pair<int32_t, int32_t>> panel;
    for (int32_t base : {kItemNormal, kItemLit, kItemPreview})
        for (int32_t k = 0; k < 29; ++k) panel.push_back({0, base + (k < kItems ? k : 0)});
    panel.push_back({0, kPanelBackground});
    panel.push_back({0, kPanelClose});
    for (int32_t k = 0; k < 29; ++k) panel.push_back({2, kFirstItemVariable + k});
    game.AddEntry('v', BuildItemPanelDefinition(panel));
    AddSampleRuleImages(game, 1280, 720);
    game.AddEntry('u', MeadowThemeEntry());
    game.AddEntry('u', DuskThemeEntry());
    game.AddEntry('u', JingleEntry());
    game.AddScript(kScriptTitle, as.Assemble(TitleScript()));
    for (const Scene& scene : kScenes) game.AddScript(scene.script, as.Assemble(scene.source));
    game.AddScript(kScriptLeaveAndReturn, as.Assemble(kLeaveAndReturn));
    game.AddScript(kScriptSystemMenu, as.Assemble(kSystemMenu));
    game.AddScript(kScriptBacklog, as.Assemble(kBacklog));
    game.AddScript(kScriptSaveButton, as.Assemble(kSaveButton));
    return game;
}
