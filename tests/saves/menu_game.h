// A written game played headless whose message window has a button frame: window button 0
// takes a save snapshot and calls the system-menu script 1, window button 1 calls script 1
// without a snapshot. Script 0 and the menu script come from the test; the save/load
// dialog is played by scripts queued on the headless dialog host.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "gamedata/animation_builder.h"
#include "gamedata/button_set_builder.h"
#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "../resources/dialog_templates.h"
#include "shell/orvella_app.h"

struct MenuGame : HeadlessPlatform {
    static constexpr int32_t kSnapshotX = 12, kSnapshotY = 12;  // window button 0
    static constexpr int32_t kPlainX = 22, kPlainY = 12;        // window button 1

    static std::string Square(int32_t w, int32_t h, uint8_t grey) {
        OwnPicture p(w, h, 0);
        for (uint8_t& b : p.bgr) b = grey;
        return BuildOwnPictureEntry(p);
    }

    // `add` may add entries and keys before the game is written.
    MenuGame(const std::string& script0, const std::string& menu, const std::function<void(GameBuilder&)>& add = {}) {
        GameBuilder b("メニュー", 640, 480);
        const std::pair<const char*, int32_t> keys[] = {{"T", 9999}, {"C", -1}, {"N", 1},    {"X", 1},  {"Y", 6},
                                                        {"AL", 40},  {"AT", 320}, {"AR", 600}, {"AB", 460}, {"M", 4},
                                                        {"VR", 2},   {"GV", 8}};
        for (const auto& [key, value] : keys) b.SetKey(key, value);
        b.AddEntry('b', Square(8, 8, 0x14));
        b.AddEntry('b', Square(4, 4, 0x3C));
        b.AddEntry('b', Square(4, 4, 0x78));
        b.AddEntry('f', BuildSlotDefinition({{0}, {}, {{0, 0, 1, 0}}}));
        b.AddEntry('f', BuildSlotDefinition({{1, 2}, {}, {{10, 10, 1, 0}}}));
        b.AddEntry('f', BuildSlotDefinition({{1, 2}, {}, {{20, 10, 1, 0}}}));
        ButtonSetSpec s;
        s.base_slot = 0;
        for (int32_t i = 0; i < 2; ++i) {
            ButtonSpec button;
            button.slot = 1 + i;
            button.left = 10 + 10 * i, button.top = 10, button.right = 14 + 10 * i, button.bottom = 14;
            button.normal = {{1, 0}};
            button.hover = {{2, 0}};
            button.value = i;
            button.script = 1;
            button.save_snapshot = i == 0 ? 1 : 0;
            s.buttons.push_back(button);
        }
        const std::string set = BuildButtonSetDefinition(s);
        b.SetBlobs(set, set);
        ScriptAssembler as(100, 8);
        b.AddScript(0, as.Assemble(script0));
        b.AddScript(1, as.Assemble(menu));
        if (add) add(b);
        b.Write(dir.Path());
        app = MakeGameApp(platform, dir.Path());
        EXPECT_TRUE(app->StartUp());
        Win().configured_ms_per_char = Win().current_ms_per_char = 0;
    }

    MainExecutive& Ex() { return app->Executive(); }
    CTextWin& Win() { return app->Executive().text_win; }
    int32_t G(int32_t k) { return Ex().GetVariable(k); }
    int32_t Global(int32_t k) { return Ex().GetVariable(100 + k); }
    void Pass(int32_t ms = 16) {
        clock.Advance(uint32_t(ms));
        ASSERT_TRUE(app->RunPass());
    }
    void Passes(int n) {
        for (int i = 0; i < n; ++i) Pass();
    }
    void ClickAt(int32_t x, int32_t y) {
        window.Inject({Msg::LButtonUp, 0, uint32_t(y) << 16 | uint32_t(x)});
        Pass();
    }
    void Click() { ClickAt(300, 200); }
    // Passes until the window waits on a page whose message is `utf8` (or `limit` passes).
    bool WaitsOn(const char* utf8, int limit = 200) {
        const std::string text = Sjis(utf8) + "\xFE\xFE";
        for (int i = 0; i < limit; ++i) {
            if (Win().page.wait_for_click && Win().page.message == text && Ex().run_mode == 0) return true;
            Pass();
        }
        return false;
    }
    // The dialog's player: a double click on row `row` of the page it opens on.
    void QueueDialogPick(int32_t row) {
        dialogs.QueueScript([row](HeadlessDialog& d) { d.Notify(kSaveListId, DialogNotification::DoubleClick, row); });
    }

    TempDir dir;
    std::unique_ptr<COrvellaApp> app;
};
