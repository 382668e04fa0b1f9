// Skipping and the read flags: what may be skipped is what the player has seen before.
#include "windows/message_instructions_fixture.h"

namespace {

// Page "あ" is read on the first round; page "う" is shown only on the second round, so it
// is unread then. Game variable 1 counts the rounds, variable 2 is set on page "う".
const char* const kTwoRounds =
    "ShowMessageWindow\n"  // 0
    "> あ\n"               // 1
    "PageBreak\n"          // 2
    "if $g1 = 1\n"         // 3
    "> う\n"               // 4
    "PageBreak\n"          // 5
    "Let $g2 1\n"          // 6
    "end\n"                // 7
    "Add $g1 $g1 1\n"      // 8
    "GotoLine 1\n";        // 9

// Plays the first round, clicking through its page.
void PlayFirstRound(MessageGame& g) {
    for (int i = 0; i < 200 && g.G(1) == 0; ++i) {
        if (g.Win().page.wait_for_click)
            g.Click();
        else
            g.Pass();
    }
    ASSERT_EQ(g.G(1), 1);
}

}  // namespace

TEST(Skip, StopsAtTheFirstUnreadLineUnlessCtrlIsHeldOrUnreadTextMayBeSkipped) {
    struct Case {
        int32_t ctrl, skip_unread;
        bool stops_at_unread;
    } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ctrl " << c.ctrl << " skip unread " << c.skip_unread);
        MessageGame g(kTwoRounds);
        PlayFirstRound(g);
        // Round two starts on the read page.
        while (g.Win().page.message.empty()) g.Pass();
        ASSERT_EQ(g.Ex().current_line_read, 1);
        g.Ex().ctrl_held = c.ctrl;
        g.Ex().skip_unread_option = c.skip_unread;
        g.Ex().StartSkipIfRead();
        ASSERT_EQ(g.Ex().skip_mode, 1);
        for (int i = 0; i < 40 && g.G(2) == 0 && !(g.Win().page.wait_for_click && g.Ex().skip_mode == 0); ++i)
            g.Pass();
        EXPECT_EQ(g.Ex().skip_mode, c.stops_at_unread ? 0 : 1);
        EXPECT_EQ(g.Win().skip, c.stops_at_unread ? 0 : 1);
        if (c.stops_at_unread) {
            EXPECT_EQ(g.Win().page.message, Text("う"));
            EXPECT_EQ(g.Win().page.wait_for_click, 1);
            g.Passes(10);
            EXPECT_EQ(g.G(2), 0) << "the unread page waits for the player";
        } else {
            EXPECT_EQ(g.G(2), 1) << "the unread page was skipped";
        }
    }
}

TEST(Skip, IsRefusedOnAnUnreadLineUnlessUnreadTextMayBeSkipped) {
    for (int32_t skip_unread : {0, 1}) {
        MessageGame g(kTwoRounds);
        while (g.Win().page.message.empty()) g.Pass();
        ASSERT_EQ(g.Ex().current_line_read, 0);
        g.Ex().skip_unread_option = skip_unread;
        g.Ex().StartSkipIfRead();
        EXPECT_EQ(g.Ex().skip_mode, skip_unread);
        EXPECT_EQ(g.Win().skip, skip_unread);
        // The skip instruction and leaving skip mode.
        g.Ex().LeaveSkipMode();
        EXPECT_EQ(g.Ex().skip_mode, 0);
        EXPECT_EQ(g.Win().skip, 0);
    }
}

TEST(ReadFlags, LinesAreMarkedAsTheyRunAndASnapshotMenuRecordsThemUnread) {
    MessageGame g(kTwoRounds);
    const int32_t lines_seen = 4;  // lines 0..3 of the first pass
    g.Passes(lines_seen);
    ReadFlagTables& t = g.Ex().read_flags;
    ASSERT_EQ(t.Count(), 1u);  // one table per script of the archive
    // Keyed by the line index while the line runs: one past the line's own index.
    EXPECT_EQ(t.Get(0, 0), 0);
    for (int32_t line = 0; line < lines_seen; ++line) EXPECT_EQ(t.Get(0, line + 1), 1) << line;
    EXPECT_EQ(t.Get(0, lines_seen + 1), 0);
    EXPECT_EQ(t.Get(7, 0), 0) << "a script number outside the tables reads as unread";
    EXPECT_EQ(t.Find(-1), nullptr);

    // The next line's flag for the click handler, taken at the page wait of line 2: unread
    // in the first round, read in the second.
    MessageGame s(kTwoRounds);
    ASSERT_TRUE(s.UntilWait());
    s.Ex().FetchNextLineReadFlag();
    EXPECT_EQ(s.Ex().kept_read_flag, 0);
    PlayFirstRound(s);
    ASSERT_TRUE(s.UntilWait());
    s.Ex().FetchNextLineReadFlag();
    EXPECT_EQ(s.Ex().kept_read_flag, 1);
    s.Click();

    // With the save-snapshot flag the lines that run are unread and the kept flag is 0.
    s.Ex().save_snapshot = 1;
    for (int i = 0; i < 200 && s.G(1) < 2; ++i) {
        if (s.Win().page.wait_for_click)
            s.Click();
        else
            s.Pass();
    }
    ASSERT_EQ(s.G(1), 2);
    EXPECT_EQ(s.Ex().kept_read_flag, 0);
    EXPECT_EQ(s.Ex().read_flags.Get(0, 8 + 1), 0) << "a line read in round one, run again";
    EXPECT_EQ(s.Ex().read_flags.Get(0, 0 + 1), 1) << "a line not run again";
}

TEST(SkipToUnread, RunsThroughReadPagesAndEndsAtTheFirstUnreadPageBreak) {
    MessageGame g(kTwoRounds);
    PlayFirstRound(g);
    g.Ex().menu_read_flag = 1;  // the page the menu was opened on had been read
    g.window.QueueAnswer(MessageBoxAnswer::Yes);
    g.Ex().OpAskSkipToUnread();
    ASSERT_EQ(g.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(g.window.MessageBoxes()[0].text, Sjis("次の未読ページ及び選択肢まで進みますか？"));
    EXPECT_EQ(g.window.MessageBoxes()[0].caption, Sjis("文章テスト"));
    EXPECT_EQ(g.Ex().skip_to_unread, 1);
    EXPECT_EQ(g.Ex().input_lock, 1);
    for (int i = 0; i < 40 && g.Ex().skip_to_unread == 1; ++i) g.Pass();
    // The read page went by; the unread one is laid out and waits.
    EXPECT_NE(g.Ex().skip_to_unread, 1);
    EXPECT_EQ(g.Ex().input_lock, 0);
    EXPECT_EQ(g.Win().page.message, Text("う"));
    EXPECT_EQ(g.Win().page.wait_for_click, 1);
    EXPECT_EQ(g.Win().backlog.messages.size(), 2u);  // the first round's page and the skipped one
    g.Passes(5);
    EXPECT_EQ(g.Ex().skip_to_unread, 0);
    EXPECT_EQ(g.G(2), 0);

    // No, or a menu opened on an unread page, starts nothing.
    struct Case {
        int answer;
        int32_t menu_read;
    } refused[] = {{MessageBoxAnswer::No, 1}, {MessageBoxAnswer::Yes, 0}};
    for (const Case& c : refused) {
        MessageGame r(kTwoRounds);
        r.Ex().menu_read_flag = c.menu_read;
        r.window.QueueAnswer(c.answer);
        r.Ex().OpAskSkipToUnread();
        EXPECT_EQ(r.Ex().skip_to_unread, 0);
        EXPECT_EQ(r.Ex().input_lock, 0);
    }
}
