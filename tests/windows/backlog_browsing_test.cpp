// The backlog of finished pages and browsing it from a backlog screen.
#include "windows/message_instructions_fixture.h"

#include <cmath>

#include "gamedata/audio_builder.h"
#include "platform/headless/headless_audio.h"
#include "windows/backlog_record.h"

TEST(BacklogRecord, KeepsTheLast101PagesOnceEachAndNoEmptyOnes) {
    BacklogRecord b;
    for (int i = 1; i <= 102; ++i) {
        EXPECT_EQ(b.Append("page" + std::to_string(i), i), 1);
        b.AppendVoice(i % 2 ? i : -1);
        // Without the typewriter clearing the flags the same page is not appended again.
        EXPECT_EQ(b.Append("again", 0), 0);
        b.AppendVoice(999);
        b.ClearAppendFlags();
    }
    ASSERT_EQ(b.Count(), 101u);
    ASSERT_EQ(b.voice_ids.size(), 101u);
    ASSERT_EQ(b.values.size(), 101u);
    EXPECT_EQ(b.messages.front(), "page2");
    EXPECT_EQ(b.values.front(), 2);
    EXPECT_EQ(b.voice_ids.front(), -1);
    EXPECT_EQ(b.messages.back(), "page102");
    EXPECT_EQ(b.Append("", 0), 0);
    EXPECT_EQ(b.Count(), 101u);

    // Lookups: the live cursor has no entry; the cursor counts from the newest; past the
    // oldest it stays on the oldest.
    struct Case {
        int32_t cursor;
        std::string text;
        int32_t voice;
    } cases[] = {{-1, "", -1}, {0, "page102", -1}, {1, "page101", 101}, {100, "page2", -1}, {500, "page2", -1}};
    for (const Case& c : cases) {
        b.cursor = c.cursor;
        EXPECT_EQ(b.EntryText(), c.text) << c.cursor;
        EXPECT_EQ(b.CurrentVoice(), c.voice) << c.cursor;
    }
    b.Clear();
    b.cursor = 0;
    EXPECT_EQ(b.EntryText(), "");
    EXPECT_EQ(b.CurrentVoice(), -1);
}

TEST(Backlog, FinishedPagesAreBrowsedAndTheLivePageComesBack) {
    MessageGame g(
        "ShowMessageWindow\n"
        "> あ\n"
        "FinishMessage\n"
        "FinishMessage\n"  // finishing again appends nothing
        "> い\n"
        "FinishMessage\n"
        "> う\n"
        "Let $g1 1\n"
        "end:\n"
        "GotoLine @end\n");
    for (int i = 0; i < 20 && g.G(1) == 0; ++i) g.Pass();
    ASSERT_EQ(g.G(1), 1);
    CTextWin& w = g.Win();
    ASSERT_EQ(w.backlog.messages, (std::vector<std::string>{Text("あ"), Text("い")}));
    EXPECT_EQ(w.backlog.voice_ids, (std::vector<int32_t>{-1, -1}));

    // A backlog screen keeps the page, then pages back and forth.
    g.Ex().OpSaveMessageState();
    struct Step {
        void (MainExecutive::*op)();
        int32_t cursor;
        std::string shown;
    } steps[] = {{&MainExecutive::OpBacklogBack, 0, Text("い")},
                 {&MainExecutive::OpBacklogBack, 1, Text("あ")},
                 {&MainExecutive::OpBacklogBack, 1, Text("あ")},  // the oldest stays
                 {&MainExecutive::OpBacklogForward, 0, Text("い")},
                 {&MainExecutive::OpBacklogForward, 0, Text("い")}};  // never back to live
    for (const Step& s : steps) {
        (g.Ex().*s.op)();
        EXPECT_EQ(w.backlog.cursor, s.cursor);
        EXPECT_EQ(w.page.message, s.shown);
        EXPECT_EQ(w.backlog_mode, 1);
    }
    // Nothing is appended while browsing.
    g.Ex().FinishMessage();
    EXPECT_EQ(w.backlog.Count(), 2u);
    g.Ex().OpRestoreMessageState();
    EXPECT_EQ(w.backlog.cursor, -1);
    EXPECT_EQ(w.backlog_mode, 0);
    EXPECT_EQ(w.page.message, Text("う"));
}

TEST(Backlog, AnEmptyBacklogShowsNothingAndAVoicedEntryIsShownWhenItsVoiceIsReplayed) {
    HeadlessAudio audio;
    MessageGame g("ShowMessageWindow\n", 0, {}, {}, [](GameBuilder& b) {
        b.AddEntry('j', AudioBuilder::WaveFile(std::vector<int16_t>(4000, 1200), 1, 44100));  // voice 0
    });
    g.Ex().sound.InitDirectSound(&audio);
    g.Passes(2);
    CTextWin& w = g.Win();
    g.Ex().OpBacklogBack();
    EXPECT_EQ(w.backlog.cursor, 0) << "the cursor moves";
    EXPECT_EQ(w.backlog_mode, 0) << "but nothing is shown";
    EXPECT_TRUE(w.page.message.empty());
    g.Ex().OpRestoreMessageState();

    // Replaying: an entry without a voice does nothing; a voiced one is shown on an empty page.
    w.backlog.Append(Text("声"), 30);
    w.backlog.AppendVoice(0);
    w.backlog.ClearAppendFlags();
    w.backlog.Append(Text("無声"), 30);
    w.backlog.AppendVoice(-1);
    w.backlog.cursor = 0;
    g.Ex().OpReplayBacklogVoice();
    EXPECT_TRUE(w.page.message.empty());
    w.backlog.cursor = 1;
    for (Rect r; g.Ex().TakeDirtyRect(r);) {}  // presented
    g.Ex().OpReplayBacklogVoice();
    EXPECT_EQ(w.page.message, Text("声"));
    EXPECT_FALSE(g.Ex().DirtyRects().Empty());
    EXPECT_EQ(audio.Pull(1)[0], int16_t(1200 * std::pow(10.0, -2000 / 2000.0) + 0.5));  // heard at the voice volume
    // A voice whose entry is not in the archive is not reported as played: nothing shown.
    g.Ex().sound.StopVoice();
    w.page.message.clear();
    w.backlog.Append(Text("無音"), 30);
    w.backlog.AppendVoice(5);
    w.backlog.ClearAppendFlags();
    w.backlog.cursor = 0;
    g.Ex().OpReplayBacklogVoice();
    EXPECT_TRUE(w.page.message.empty());
    // While skipping the voice is passed over and nothing changes.
    w.page.message.clear();
    w.skip = 1;
    g.Ex().OpReplayBacklogVoice();
    EXPECT_TRUE(w.page.message.empty());
}

TEST(Backlog, ASavedWindowComesBackWaitingOnItsPageAndTheClickFinishesIt) {
    const char* const script =
        "ShowMessageWindow\n> あ\nPageBreak\n> い\nPageBreak\nLet $g1 1\nend:\nGotoLine @end\n";
    MessageGame a(script);
    ASSERT_TRUE(a.UntilWait());
    a.Click();
    ASSERT_TRUE(a.UntilWait());
    a.Win().SaveState();

    MessageGame b(script);
    b.Passes(1);  // the window is shown
    b.Win().SetStateBlock(a.Win().StateData(), a.Win().StateSize());
    b.Win().LoadState();
    EXPECT_EQ(b.Win().backlog.messages, (std::vector<std::string>{Text("あ")}));
    EXPECT_EQ(b.Win().page.message, Text("い"));
    EXPECT_EQ(b.Win().page.wait_for_click, 1);
    b.Passes(5);
    EXPECT_EQ(b.Win().page.message, Text("い")) << "the restored page waits";
    b.Click();
    EXPECT_EQ(b.Win().backlog.messages, (std::vector<std::string>{Text("あ"), Text("い")}));
    EXPECT_TRUE(b.Win().page.message.empty());
}
