// The message-window instructions: text areas, clearing, the stop box and waits without
// text.
#include "windows/message_instructions_fixture.h"

#include "gamedata/picture_builder.h"

namespace {

// Area 2 is the upper part of the screen.
const std::vector<std::pair<const char*, int32_t>> kAreas = {{"NL", 60}, {"NT", 40}, {"NR", 580}, {"NB", 200},
                                                            {"NM", 3}};

}  // namespace

// Each text area switch is checked at the Let that follows it. The endless loop at the script's
// end keeps it running while the last state is read.
TEST(MessageInstructions, TextAreasSwitchAndTheRememberedOneComesBack) {
    MessageGame g(
        "ShowMessageWindow\n"
        "RestoreTextArea\n"  // nothing remembered: nothing happens
        "Let $g1 1\n"
        "> あ\n"
        "TextArea2\n"
        "Let $g1 2\n"
        "> い\n"
        "RestoreTextArea\n"
        "Let $g1 3\n"
        "end:\n"
        "GotoLine @end\n",
        0, kAreas);
    CTextWin& w = g.Win();
    struct Step {
        int32_t variable, area, flag, pen_y;
        std::string message;
    } steps[] = {{1, 0, 0, 320, ""}, {2, 1, 1, 40, ""}, {3, 0, 0, 320, ""}};
    for (const Step& s : steps) {
        for (int i = 0; i < 20 && g.G(1) != s.variable; ++i) g.Pass();
        // The loop above must catch the script between passes at exactly this value; if it runs
        // past it or never gets there, the later checks would describe another state.
        ASSERT_EQ(g.G(1), s.variable);
        EXPECT_EQ(w.page.area_index, s.area) << s.variable;
        EXPECT_EQ(g.Ex().ScriptStatus().second_text_area, s.flag) << s.variable;
        // -1 means nothing is remembered. TextArea2 stores the old index 0, and RestoreTextArea
        // uses it up, so a second restore would have nothing to go back to.
        EXPECT_EQ(w.page.remembered_area, s.variable == 2 ? 0 : -1) << s.variable;
        if (s.variable == 2) {
            EXPECT_EQ(w.page.pen_y, s.pen_y) << "area 2 starts at its top";
        }
        EXPECT_EQ(w.page.message, s.message) << "switching areas finishes the message";
    }
    // Both switches filed their page, in order: あ by TextArea2, い by RestoreTextArea.
    EXPECT_EQ(w.backlog.messages, (std::vector<std::string>{Text("あ"), Text("い")}));
}

TEST(MessageInstructions, ClearMessageEmptiesThePageAndAWaitNeedsText) {
    MessageGame g(
        "ShowMessageWindow\n"
        "PageBreak\n"  // no line shown: no wait
        "> あいう\n"
        "ClearMessage\n"
        "Let $g1 1\n"
        "end:\n"
        "GotoLine @end\n");
    for (int i = 0; i < 20 && g.G(1) == 0; ++i) {
        g.Pass();
        // Checked after each pass, because a wait that started and ended between two later checks
        // would go unseen.
        EXPECT_EQ(g.Win().page.wait_for_click, 0);
    }
    ASSERT_EQ(g.G(1), 1);
    EXPECT_TRUE(g.Win().page.message.empty());
    EXPECT_TRUE(g.Win().page_lines.empty());
    EXPECT_EQ(g.Win().page.finish_on_click, 0);
    // The pen is back at the top of text area 1, the fixture's "AT" value.
    EXPECT_EQ(g.Win().page.pen_y, 320);
    EXPECT_TRUE(g.Win().backlog.messages.empty()) << "a cleared message is not a finished page";
}

TEST(MessageInstructions, SysStopLeavesSkipModeAndShowsItsBox) {
    MessageGame g("SysStop\nLet $g1 1\n");
    // Skipping is held in two places, the executive and the text window, and both are set as if
    // the player were skipping.
    g.Ex().skip_mode = 1;
    g.Ex().skip_unread_option = 1;  // the lines run are unread
    g.Win().skip = 1;
    for (int i = 0; i < 5 && g.G(1) == 0; ++i) g.Pass();
    ASSERT_EQ(g.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(g.window.MessageBoxes()[0].text, Sjis("sys_stop 止まります"));
    EXPECT_EQ(g.window.MessageBoxes()[0].caption, Sjis("文章テスト"));
    // The flags word also carries the button choice, so only the icon bits are compared.
    EXPECT_EQ(g.window.MessageBoxes()[0].flags & MessageBoxFlags::IconMask, uint32_t(MessageBoxFlags::IconInformation));
    EXPECT_EQ(g.Ex().skip_mode, 0);
    EXPECT_EQ(g.G(1), 1) << "the script goes on after the box";
}

TEST(MessageInstructions, TheSavedPageStateComesBackAfterAMenu) {
    MessageGame g("ShowMessageWindow\n> あい\nLet $g1 1\n");
    for (int i = 0; i < 10 && g.G(1) == 0; ++i) g.Pass();
    CTextWin& w = g.Win();
    const int32_t pen_y = w.page.pen_y;
    // The operations are called directly, in the order a menu needs: save, clear, write its own
    // text, restore. Saving must come before the clear, which empties the message.
    g.Ex().OpSaveMessageState();
    EXPECT_EQ(w.kept_message, Text("あい"));
    // The menu clears the page and types its own text.
    g.Ex().OpClearMessage();
    // Stands for the menu's typed text; the restore has to replace it, not append to it.
    w.page.message = Text("メニュー");
    g.Ex().OpRestoreMessageState();
    EXPECT_EQ(w.page.message, Text("あい"));
    EXPECT_EQ(w.page.pen_y, pen_y);
}

TEST(MessageInstructions, AButtonFrameReadsTheTransitionOnlyWhereTheWindowChanges) {
    // "T:" 9999: the window's frame is its button sets, shown and hidden with a transition.
    struct Case {
        const char* script;
        // True when the script must stop with an error box before it reaches Let $g1 1.
        bool error;
    } cases[] = {
        {"ShowMessageWindow 9999\nHideMessageWindow 9999\nHideMessageWindow\nLet $g1 1\n", false},
        {"ShowMessageWindow $g5\nHideMessageWindow $g5\nLet $g1 1\n", false},  // a variable gives its value
        {"ShowMessageWindow 9999\nHideMessageWindow\nLet $g1 1\n", true},
        {"ShowMessageWindow\nLet $g1 1\n", true},
    };
    // In the first case the last hide finds the window already hidden, so its missing transition
    // is not an error. In the third the window is still shown, so the same instruction needs one
    // and fails; in the fourth the show itself lacks it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The fixture applies these keys after its own, so 9999 replaces the default "T" of -1.
        MessageGame g(c.script, 0, {{"T", 9999}});
        ASSERT_EQ(g.Win().frame_kind, CTextWin::kFrameNone);  // chosen at the first show
        // Also ends when the script stops, since in the error cases the variable stays 0.
        for (int i = 0; i < 10 && g.G(1) == 0 && g.Ex().ScriptStatus().running; ++i) g.Pass();
        // Holds in the error cases too: the frame kind is settled by the show even if the
        // instruction then fails.
        EXPECT_EQ(g.Win().frame_kind, CTextWin::kFrameButtons);
        EXPECT_EQ(g.Ex().ScriptStatus().running, c.error ? 0 : 1);
        EXPECT_EQ(g.G(1), c.error ? 0 : 1);
        EXPECT_EQ(g.window.MessageBoxes().size(), c.error ? 1u : 0u);
        if (!c.error) {
            EXPECT_EQ(g.Win().shown, 0);
        }
    }
}

TEST(MessageInstructions, APictureFrameIsDrawnUnderTheTextAndAFinishedPageIsWiped) {
    // "T:" 0: picture 0, a blue band, is the frame at the bottom of the screen.
    auto add_frame = [](GameBuilder& b) {
        RgbaImage band(640, 200);
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 640; ++x) band.Set(x, y, 0, 0, 255);
        b.AddEntry('b', BuildPngPictureEntry(EncodePng(band)));
    };
    MessageGame g("ShowMessageWindow\n> あ\nPageBreak\n> い\nHideMessageWindow\nLet $g1 1\nend:\nGotoLine @end\n", 0,
                  {{"T", 0}}, {}, add_frame);
    ASSERT_TRUE(g.UntilWait());
    // A reference to the live frame, so the reads after the click and after the hide see the new
    // pixels.
    const Surface& frame = g.Ex().Draw().FrameBuffer();
    EXPECT_EQ(g.Win().frame_kind, CTextWin::kFramePicture);
    // The 200-pixel band sits on the bottom edge: 480 - 200 = 280.
    EXPECT_EQ(g.Win().frame_rect, (Rect{0, 280, 640, 480}));
    // x = 5 is inside the band but left of the text area, which starts at 40, so no character can
    // cover it.
    EXPECT_EQ(frame.PixelAt(5, 470), 0x0000FFu) << "the frame is on the screen";
    EXPECT_EQ(frame.PixelAt(5, 100), 0xFFFFFFu) << "above it the screen is untouched";
    // The first character's cell runs from (40, 320) to (63, 343), so this point is 10 right and
    // 12 down inside it.
    const uint32_t inked = frame.PixelAt(50, 332);
    EXPECT_NE(inked, 0x0000FFu) << "the character is drawn over the frame";
    g.Click();
    EXPECT_EQ(frame.PixelAt(50, 332), 0x0000FFu) << "the finished page leaves the bare frame";
    // Hiding the window takes the frame and the text off the screen.
    for (int i = 0; i < 10 && g.G(1) == 0; ++i) g.Pass();
    ASSERT_EQ(g.G(1), 1);
    EXPECT_EQ(g.Win().shown, 0);
    EXPECT_EQ(frame.PixelAt(5, 470), 0xFFFFFFu);
    EXPECT_EQ(frame.PixelAt(50, 332), 0xFFFFFFu);
}

TEST(MessageInstructions, WindowOffAndOnKeepTheAutoModeOfTheMenuAndFinishingInstructionsEndThePage) {
    MessageGame g(
        "ShowMessageWindow\n"
        "> あ\n"
        "FinishPendingMessage\n"  // the first page has no page end pending
        "Let $g1 1\n"
        "FinishMessage\n"
        "Let $g1 2\n"
        "> い\n"
        "FinishPendingMessage\n"  // after a finished page one is pending
        "Let $g1 3\n"
        "WindowOff\n"
        "Let $g1 4\n"
        "WindowOn\n"
        "Let $g1 5\n"
        "end:\n"
        "GotoLine @end\n");
    CTextWin& w = g.Win();
    // Each row is the state once the variable has its value. FinishPendingMessage does nothing in
    // row 1, so no page is filed; FinishMessage files あ and leaves a page end pending in row 2;
    // the second FinishPendingMessage files い and clears it in row 3. Rows 4 and 5 hide and show
    // the window without adding pages.
    struct Step {
        int32_t variable;
        size_t pages;
        int32_t finish_on_click, shown, window_off;
    } steps[] = {{1, 0, 0, 1, 0}, {2, 1, 1, 1, 0}, {3, 2, 0, 1, 0}, {4, 2, 0, 0, 1}, {5, 2, 0, 1, 0}};
    w.kept_auto_flag = 1;  // auto mode was on when the menu set it aside
    for (const Step& s : steps) {
        for (int i = 0; i < 10 && g.G(1) != s.variable; ++i) g.Pass();
        ASSERT_EQ(g.G(1), s.variable);
        EXPECT_EQ(w.backlog.Count(), s.pages) << s.variable;
        EXPECT_EQ(w.page.finish_on_click, s.finish_on_click) << s.variable;
        EXPECT_EQ(w.shown, s.shown) << s.variable;
        EXPECT_EQ(g.Ex().Screen().window_off, s.window_off) << s.variable;
    }
    // Showing the window moves the kept flag of 1 into the override.
    EXPECT_EQ(w.auto_override, 1);
    EXPECT_EQ(w.auto_flag, 0) << "the live flag is put back after the window is shown";
}
