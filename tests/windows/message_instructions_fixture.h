// A small written game played headless for the message-window tests: script 0 from the
// assembler, a 640 x 480 screen, text area 1 at (40, 320)-(600, 460) with four lines of
// 24-pixel characters, and the text typed at `ms` per character (0: a record at once).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_fonts.h"
#include "platform/headless/headless_window.h"
#include "shell/orvella_app.h"

struct MessageGame {
    TempDir dir;
    HeadlessClock clock{1000};
    HeadlessWallClock wall;
    HeadlessWindow window{clock};
    HeadlessFonts fonts{{Sjis("ＭＳ ゴシック")}};
    Platform platform;
    std::unique_ptr<COrvellaApp> app;

    // `more` adds or replaces system keys; `extra` adds scripts 1, 2, ...
    explicit MessageGame(const std::string& script, int32_t ms = 0,
                         const std::vector<std::pair<const char*, int32_t>>& more = {},
                         const std::vector<std::string>& extra = {},
                         const std::function<void(GameBuilder&)>& add_entries = {}) {
        GameBuilder b("文章テスト", 640, 480);
        const std::pair<const char*, int32_t> keys[] = {{"T", -1}, {"C", -1}, {"N", 1},   {"X", 1},
                                                        {"Y", 6},  {"AL", 40}, {"AT", 320}, {"AR", 600},
                                                        {"AB", 460}, {"M", 4}};
        for (const auto& [key, value] : keys) b.SetKey(key, value);
        for (const auto& [key, value] : more) b.SetKey(key, value);
        b.AddScript(0, ScriptAssembler().Assemble(script));
        for (size_t i = 0; i < extra.size(); ++i) b.AddScript(int32_t(i + 1), ScriptAssembler().Assemble(extra[i]));
        if (add_entries) add_entries(b);
        b.Write(dir.Path());
        platform.clock = &clock;
        platform.wall_clock = &wall;
        platform.window = &window;
        platform.events = &window;
        platform.fonts = &fonts;
        app = MakeGameApp(platform, dir.Path());
        EXPECT_TRUE(app->StartUp());
        EXPECT_TRUE(window.MessageBoxes().empty());
        Win().configured_ms_per_char = Win().current_ms_per_char = ms;
    }

    MainExecutive& Ex() { return app->Executive(); }
    CTextWin& Win() { return app->Executive().text_win; }
    void Pass(int32_t ms = 16) { ASSERT_TRUE(RunPassAfter(*app, clock, uint32_t(ms))); }
    void Passes(int n, int32_t ms = 16) {
        for (int i = 0; i < n; ++i) Pass(ms);
    }
    // Passes until the window waits for a click (true) or `limit` passes went by.
    bool UntilWait(int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (Win().page.wait_for_click) return true;
            Pass();
        }
        return Win().page.wait_for_click != 0;
    }
    void Click() {
        window.Inject({Msg::LButtonUp, 0, (200 << 16) | 300});
        Pass();
    }
    int32_t G(int32_t k) { return Ex().GetVariable(k); }
};

inline std::string Text(const char* utf8) { return Sjis(utf8) + "\xFE\xFE"; }
