// A page never waits for a click while it is empty: a choice picked by its digit key, then a
// script called and left with the return of a menu script, then the next page.
#include <gtest/gtest.h>

#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"

// Plays a small two-script game on the headless platform, picks the first choice with a digit key
// and watches the page state after every pass. Script 1 waits and returns, and script 0 then shows
// a new page. No input is sent after the key, so that page has to appear by itself.
TEST(EmptyPageWait, AKeyPickedChoiceIsNotWaitedForAgainAfterAReturn) {
    HeadlessPlatform p;
    TempDir dir;
    GameBuilder game("空のページ", 640, 480);
    ScriptAssembler as;
    game.AddScript(0, as.Assemble("ShowMessageWindow\n"
                                  "> どちら？\n"
                                  "BeginJumpChoices\n"
                                  "ChoiceValue @a\n"
                                  "text \"こちら\\n\"\n"
                                  "ChoiceValue @a\n"
                                  "text \"あちら\\n\"\n"
                                  "ShowChoices -1\n"
                                  "a:\n"
                                  "CallScript 1\n"
                                  "> 戻りました。\n"
                                  "PageBreak\n"
                                  "Wait 100000\n"));
    game.AddScript(1, as.Assemble("Wait 200\nReturn\n"));
    game.Write(dir.Path());
    auto app = MakeGameApp(p.platform, dir.Path());
    ASSERT_TRUE(app->StartUp());
    MainExecutive& ex = app->Executive();
    const CTextWin& w = ex.text_win;
    bool picked = false, back = false;
    int empty_waits = 0;
    // At most 600 passes of 16 ms, so a stuck page fails the test instead of hanging it.
    for (int pass = 0; pass < 600 && !back; ++pass) {
        p.clock.Advance(16);
        if (!picked && ex.run_mode == 1) {
            p.window.Inject({Msg::KeyDown, VKey::Digit0 + 1, 0});
            picked = true;
        }
        // Clicks get past the text before the choices. They stop in the very pass that sends the
        // key, since a later click could hide an empty wait.
        if (!picked && pass % 20 == 0) p.window.Inject({Msg::LButtonUp, 0, PackPoint(320, 200)});
        ASSERT_TRUE(app->RunPass());
        // Counts passes that wait for a click with no text on the page.
        if (w.page.wait_for_click && ex.run_mode == 0 && w.page.message.empty()) ++empty_waits;
        back = w.page.wait_for_click && w.page.message.find(Sjis("戻りました")) != std::string::npos;
    }
    EXPECT_TRUE(picked);
    EXPECT_TRUE(back) << "the page after the return was not reached without a click";
    EXPECT_EQ(empty_waits, 0);
}
