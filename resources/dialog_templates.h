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
