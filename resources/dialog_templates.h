// The dialog templates: each dialog's resource number, caption, client size and controls
// with their ids, texts (UTF-8) and places in pixels of the client area.
#pragma once

#include "platform/dialog_host.h"

// Dialog 102, the about box: one line naming the game and the program, and OK. The
// caption and the line are set when it opens.
inline constexpr int32_t kAboutTextId = 1000;
inline constexpr DialogControlTemplate kDialog102Controls[] = {
    {DialogControlKind::Static, kAboutTextId, "", {16, 22, 300, 42}},
    {DialogControlKind::Button, DialogCommand::Ok, "OK", {310, 16, 384, 44}, DialogStyle::DefaultButton},
};
inline constexpr DialogTemplate kDialog102{102, "", 400, 64, kDialog102Controls};

// Template 166, the shortcut-key help: a plain dialog without controls; Esc, Enter or the
// close box end it.
inline constexpr DialogTemplate kDialog166{166, "ｼｮｰﾄｶｯﾄｷｰのﾍﾙﾌﾟ", 320, 200, {}};

// Template 154, the save/load dialog: the five slot-page tabs, the owner-drawn slot list
// and the close button. The caption is replaced when it opens.
inline constexpr int32_t kSaveListId = 1006;
inline constexpr int32_t kSaveTabId = 1080;
inline constexpr DialogControlTemplate kDialog154Controls[] = {
    {DialogControlKind::Tab, kSaveTabId, "", {8, 8, 632, 32}},
    {DialogControlKind::List, kSaveListId, "", {8, 32, 632, 472}},
    {DialogControlKind::Button, DialogCommand::Cancel, "閉じる", {540, 480, 632, 508}},
};
inline constexpr DialogTemplate kDialog154{154, "セーブ", 640, 516, kDialog154Controls};

// Template 158, the settings dialog: three tabs over a page area, OK and Cancel. The pages
// are the child templates 159 (text), 155 (sound) and 169 (screen), placed at (20, 40).
inline constexpr int32_t kSettingsTabId = 1022;
inline constexpr DialogControlTemplate kDialog158Controls[] = {
    {DialogControlKind::Tab, kSettingsTabId, "", {10, 10, 470, 36}},
    {DialogControlKind::Button, DialogCommand::Ok, "OK", {290, 352, 370, 380}, DialogStyle::DefaultButton},
    {DialogControlKind::Button, DialogCommand::Cancel, "キャンセル", {380, 352, 470, 380}},
};
inline constexpr DialogTemplate kDialog158{158, "設定", 480, 390, kDialog158Controls};

// Template 155, the sound page: a volume slider and an on/off box per kind of sound, and
// the two voice options.
inline constexpr DialogControlTemplate kDialog155Controls[] = {
    {DialogControlKind::Static, kUnaddressedControl, "音量設定", {0, 0, 200, 20}},
    {DialogControlKind::Static, kUnaddressedControl, "小", {110, 22, 140, 40}},
    {DialogControlKind::Static, kUnaddressedControl, "大", {400, 22, 430, 40}},
    {DialogControlKind::Check, 1015, "音声", {0, 44, 100, 68}},
    {DialogControlKind::Slider, 1011, "", {110, 44, 430, 68}},
    {DialogControlKind::Check, 1014, "効果音", {0, 76, 100, 100}},
    {DialogControlKind::Slider, 1010, "", {110, 76, 430, 100}},
    {DialogControlKind::Check, 1013, "ＢＧＭ", {0, 108, 100, 132}},
    {DialogControlKind::Slider, 1009, "", {110, 108, 430, 132}},
    {DialogControlKind::Check, 1044, "ＢＧ音声", {0, 140, 100, 164}},
    {DialogControlKind::Slider, 1057, "", {110, 140, 430, 164}},
    {DialogControlKind::Check, 1038, "音声再生時にＢＧＭ音量を下げる", {0, 184, 430, 208}},
    {DialogControlKind::Check, 1025, "ページ送りで音声をスキップ", {0, 214, 430, 238}},
};
inline constexpr DialogTemplate kDialog155{155, "", 440, 300, kDialog155Controls};

// Template 159, the text page: the font, the text speed with its label, auto mode with
// its speed and label, and the skip option.
inline constexpr DialogControlTemplate kDialog159Controls[] = {
    {DialogControlKind::Static, kUnaddressedControl, "文字のフォント", {0, 0, 200, 20}},
    {DialogControlKind::Combo, 1027, "", {0, 22, 300, 48}},
    {DialogControlKind::Static, kUnaddressedControl, "テキスト表示速度", {0, 64, 200, 84}},
    {DialogControlKind::Static, kUnaddressedControl, "最大", {0, 88, 50, 110}},
    {DialogControlKind::Slider, 1009, "", {52, 88, 300, 110}},
    {DialogControlKind::Static, kUnaddressedControl, "最小", {302, 88, 350, 110}},
    {DialogControlKind::Edit, 1039, "", {356, 86, 440, 110}, DialogStyle::ReadOnly},
    {DialogControlKind::Check, 1013, "オートモード", {0, 130, 200, 154}},
    {DialogControlKind::Slider, 1010, "", {52, 158, 300, 180}},
    {DialogControlKind::Edit, 1040, "", {356, 156, 440, 180}, DialogStyle::ReadOnly},
    {DialogControlKind::Check, 1014, "既読ページのみスキップ", {0, 204, 300, 228}},
};
inline constexpr DialogTemplate kDialog159{159, "", 440, 300, kDialog159Controls};

// Template 169, the screen page: full-screen scaling and refresh rate, and the message
// window's transparency with its percentage.
inline constexpr DialogControlTemplate kDialog169Controls[] = {
    {DialogControlKind::Static, kUnaddressedControl, "1:フルスクリーン", {0, 0, 200, 20}},
    {DialogControlKind::Radio, 1083, "ソフトウェアで拡大", {10, 24, 220, 48}, DialogStyle::GroupStart},
    {DialogControlKind::Radio, 1082, "ハードウェアで拡大", {10, 52, 220, 76}},
    {DialogControlKind::Static, kUnaddressedControl, "リフレッシュレート :", {10, 86, 170, 108}},
    {DialogControlKind::Combo, 1027, "", {172, 84, 340, 110}},
    {DialogControlKind::Static, kUnaddressedControl, "2:メッセージウインドウ透過率", {0, 130, 300, 150}},
    {DialogControlKind::Static, kUnaddressedControl, "標準", {0, 156, 50, 178}},
    {DialogControlKind::Slider, 1009, "", {52, 156, 300, 178}},
    {DialogControlKind::Static, kUnaddressedControl, "透明", {302, 156, 350, 178}},
    {DialogControlKind::Edit, 1039, "", {356, 154, 440, 178}, DialogStyle::ReadOnly},
};
inline constexpr DialogTemplate kDialog169{169, "", 440, 300, kDialog169Controls};
