// Menu 130, the main window's menu bar. Each row is one item: the popup it sits in (a
// path of popup captions separated by '/'), its command number, its caption and the
// shortcut text shown beside it. The shortcut text is only shown: the keys themselves
// reach the game as key messages, which answers them.
#pragma once

#include <cstdint>

struct MenuItemResource {
    const char* popup;  // UTF-8, "a/b" for a popup inside a popup
    uint32_t command;
    const char* caption;   // UTF-8
    const char* shortcut;  // UTF-8, empty for none
};

inline constexpr MenuItemResource kMenu130[] = {
    {"ファイル", 32771, "終了", "Esc"},
    {"設定/スクリーン", 32772, "フルスクリーン切り替え", "Alt+Enter"},
    {"設定", 32813, "環境設定", "Tab"},
    {"ヘルプ", 32802, "バージョン情報", ""},
};
