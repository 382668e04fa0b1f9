// The click wait between messages and auto mode, against the manual clock.
#include "windows/message_instructions_fixture.h"

#include <cstdio>

namespace {

// Passes of `ms` until the click wait ends; the number of passes, -1 when it never ends.
int PassesUntilWaitEnds(MessageGame& g, int32_t ms, int limit = 400) {
    for (int i = 1; i <= limit; ++i) {
        g.Pass(ms);
        if (!g.Win().page.wait_for_click) return i;
    }
    return -1;
}

}  // namespace

TEST(ClickWait, AMidPageWaitEndsByAClickWithoutFinishingTheMessage) {
    MessageGame g(
        "ShowMessageWindow\n"
        "WaitClick\n"  // nothing shown yet: no wait
        "Let $g1 1\n"
        "> あい\n"
        "WaitClick\n"
        "Let $g1 2\n"
        "> う\n"
        "PageBreak\n"
        "Let $g1 3\n"
        "end:\n"
        "GotoLine @end\n");
    for (int i = 0; i < 6 && g.G(1) == 0; ++i) g.Pass();
    EXPECT_EQ(g.G(1), 1);
    EXPECT_EQ(g.Win().page.wait_for_click, 0);

    ASSERT_TRUE(g.UntilWait());
    EXPECT_EQ(g.Win().page.finish_on_click, 0);
    g.Passes(10);
    EXPECT_EQ(g.G(1), 1) << "the wait holds the script";
    g.Click();
    EXPECT_EQ(g.Win().page.wait_for_click, 0);
    EXPECT_EQ(g.Win().page.message, Text("あい")) << "the message goes on";
    EXPECT_TRUE(g.Win().backlog.messages.empty());

    ASSERT_TRUE(g.UntilWait());
    EXPECT_EQ(g.G(1), 2);
    EXPECT_EQ(g.Win().page.message, Text("あい") + Text("う"));
    EXPECT_EQ(g.Win().page.finish_on_click, 1);
    g.Click();
    ASSERT_EQ(g.Win().backlog.messages.size(), 1u);
    EXPECT_EQ(g.Win().backlog.messages[0], Text("あい") + Text("う"));
    EXPECT_TRUE(g.Win().page.message.empty());
    for (int i = 0; i < 5 && g.G(1) != 3; ++i) g.Pass();
    EXPECT_EQ(g.G(1), 3);
}

TEST(AutoMode, TheWaitEndsAfterHalfTheMessageBytesTimesTheAutoDelay) {
    // Each page is typed at once; the auto timer then gathers the pass times and ends the
    // wait once they exceed (bytes - mark) / 2 x 125 ms. A record's end adds a line break
    // pair, so "あ" x 19 is 40 bytes, 20 characters, 2500 ms. A waiting pass sleeps 1 ms,
    // so every pass after the first of a wait lasts 1 ms longer: 100 + 24 x 101 > 2500.
    struct Case {
        const char* script;
        int32_t pass_ms;
        std::vector<int> passes;  // passes of each wait in turn
    } cases[] = {
        {"> あああああああああああああああああああ\nPageBreak\n", 100, {25}},
        {"> あああああああああああああああああああ\nPageBreak\n", 500, {5}},  // 500 + 4 x 501
        {"> あいう\nPageBreak\n", 100, {5}},  // 8 bytes: 500 ms
        // A mid-page wait marks what it counted: the page wait counts only "う".
        {"> あい\nWaitClick\n> う\nPageBreak\n", 100, {4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        MessageGame g(std::string("ShowMessageWindow\n") + c.script + "Let $g1 1\nend:\nGotoLine @end\n");
        g.Ex().ToggleAutoMode();
        for (int expected : c.passes) {
            ASSERT_TRUE(g.UntilWait());
            EXPECT_EQ(PassesUntilWaitEnds(g, c.pass_ms), expected);
        }
        g.Passes(3);
        EXPECT_EQ(g.G(1), 1);
        EXPECT_TRUE(g.Win().page.message.empty()) << "the page wait finished the page";
        EXPECT_EQ(g.Win().backlog.messages.size(), 1u);
    }
}

TEST(AutoMode, TheTitleSaysSoAndStartingItEndsSkipping) {
    MessageGame g("ShowMessageWindow\n");
    g.Ex().skip_mode = 1;
    g.Win().skip = 1;
    g.Ex().ToggleAutoMode();
    EXPECT_EQ(g.Win().auto_flag, 1);
    EXPECT_EQ(g.Win().kept_auto_flag, 1);
    EXPECT_EQ(g.window.Title(), Sjis("文章テスト（Auto Mode）"));
    EXPECT_EQ(g.Ex().skip_mode, 0);
    EXPECT_EQ(g.Win().skip, 0);
    g.Ex().ToggleAutoMode();
    EXPECT_EQ(g.Win().auto_flag, 0);
    EXPECT_EQ(g.Win().kept_auto_flag, 0);
    EXPECT_EQ(g.window.Title(), Sjis("文章テスト"));
}

TEST(AutoMode, AMenuScriptSetsItAsideAndItsEndPutsItBack) {
    // Opcode 130 switches auto mode relative to the state before the menu; 126 restores it.
    struct Case {
        int32_t before;
        const char* end_of_menu;
        int32_t after;
    } cases[] = {{1, "RestoreAutoMode", 0}, {0, "RestoreAutoMode", 1}, {1, "RestoreAfterMenu", 1},
                 {0, "RestoreAfterMenu", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.end_of_menu) + " from " + std::to_string(c.before));
        MessageGame g(std::string("ShowMessageWindow\n") + c.end_of_menu + "\nLet $g1 1\nend:\nGotoLine @end\n");
        g.Win().auto_flag = c.before;
        g.Ex().SetAutoModeAside();  // what a window button or the menu does
        EXPECT_EQ(g.Win().auto_flag, 0);
        for (int i = 0; i < 10 && g.G(1) == 0; ++i) g.Pass();
        ASSERT_EQ(g.G(1), 1);
        EXPECT_EQ(g.Win().auto_flag, c.after);
        EXPECT_EQ(g.Win().auto_override, 0);
    }
}
