#include <gtest/gtest.h>

#include "windows/text_win_test.h"

namespace {

std::string FE() { return LineBreakPair(); }

TEST(Typewriter, TypesOnePairPerStepOnceItsDelayHasPassed) {
    TestTextWin t;
    t.Start(50);
    const ScriptRecordBuffer line = TextRecordLine(Sjis("あいう"));

    EXPECT_EQ(t.Step(line, 49), 1);
    EXPECT_TRUE(t.win.page.message.empty());
    EXPECT_FALSE(t.InkedAt(100, 500));

    EXPECT_EQ(t.Step(line, 1), 1);
    EXPECT_EQ(t.win.page.message, Sjis("あ"));
    EXPECT_TRUE(t.InkedAt(100, 500));
    EXPECT_FALSE(t.InkedAt(125, 500));
    EXPECT_EQ(t.win.page.glyph_drawn, 1);

    // Time beyond the delay is not carried over.
    EXPECT_EQ(t.Step(line, 120), 1);
    EXPECT_EQ(t.win.page.message, Sjis("あい"));
    EXPECT_EQ(t.Step(line, 49), 1);
    EXPECT_EQ(t.win.page.message, Sjis("あい"));

    // The last pair ends the record: a line break into the message, the pen on the next line.
    EXPECT_EQ(t.Step(line, 1), 0);
    EXPECT_EQ(t.win.page.message, Sjis("あいう") + FE());
    EXPECT_TRUE(t.InkedAt(150, 500));
    EXPECT_EQ(t.win.page.pen_x, 100);
    EXPECT_EQ(t.win.page.pen_y, 530);
    EXPECT_EQ(t.win.page.line_count, 1);
    EXPECT_EQ(t.win.page.record_position, 0);
    ASSERT_EQ(t.win.page_lines.size(), 1u);
    EXPECT_EQ(t.win.page_lines[0], Sjis("あいう"));
}

TEST(Typewriter, ZeroDelayTypesAWholeLineInOnePass) {
    TestTextWin t;
    t.Start(0);
    const ScriptRecordBuffer line = TextRecordLine(Sjis("あいう"));
    EXPECT_EQ(t.Step(line, 0), 0);
    EXPECT_EQ(t.win.page.message, Sjis("あいう") + FE());
    for (int32_t x : {100, 125, 150}) EXPECT_TRUE(t.InkedAt(x, 500)) << x;
    // Every glyph of the pass joins the dirty rectangle.
    EXPECT_LE(t.win.dirty.left, 99);
    EXPECT_GE(t.win.dirty.right, 150 + 2 + 23);
}

TEST(Typewriter, AHiddenWindowPassesTheRecordOver) {
    TestTextWin t;
    t.Start(0);
    t.win.shown = 0;
    EXPECT_EQ(t.Step(TextRecordLine(Sjis("あ")), 0), 0);
    EXPECT_TRUE(t.win.page.message.empty());
}

TEST(Typewriter, WrapsAtTheRightEdgeAndARecordEndingThereWrapsOnce) {
    TestTextWin t;
    t.Start(0);
    // Four characters fit on a line; the fifth goes to (100, 530).
    const ScriptRecordBuffer six = TextRecordLine(Sjis("あいうえおか"));
    EXPECT_EQ(t.Step(six, 0), 1);  // the wrap ends the pass
    EXPECT_EQ(t.win.page.message, Sjis("あいうえ"));
    EXPECT_EQ(t.win.page.pen_y, 530);
    EXPECT_EQ(t.Step(six, 0), 0);
    EXPECT_TRUE(t.InkedAt(100, 530));
    EXPECT_TRUE(t.InkedAt(125, 530));
    // A plain wrap adds no line break to the message.
    EXPECT_EQ(t.win.page.message, Sjis("あいうえおか") + FE());
    EXPECT_EQ(t.win.page.line_count, 2);

    TestTextWin u;
    u.Start(0);
    const ScriptRecordBuffer four = TextRecordLine(Sjis("あいうえ"));
    EXPECT_EQ(u.Step(four, 0), 0);
    EXPECT_EQ(u.win.page.pen_y, 530);
    EXPECT_EQ(u.win.page.line_count, 1);
    EXPECT_EQ(u.win.page.message, Sjis("あいうえ"));
}

TEST(Typewriter, ALineStartCharacterTakesThePreviousCharacterAlong) {
    // 、 is in the "AH:" list: it may not begin a line, so え moves down with it.
    TestTextWin t;
    t.Start(0);
    const ScriptRecordBuffer line = TextRecordLine(Sjis("あいうえ、お"));
    t.TypeOut(line);
    EXPECT_EQ(t.win.page.message, Sjis("あいう") + FE() + Sjis("え、お") + FE());
    EXPECT_FALSE(t.InkedAt(175, 500));
    EXPECT_TRUE(t.InkedAt(100, 530));
    EXPECT_TRUE(t.InkedAt(125, 530));
    EXPECT_EQ(t.win.LineBreakClass(0x81, 0x41), 1);                       // 、
    EXPECT_EQ(t.win.LineBreakClass(uint8_t(Sjis("」")[0]), uint8_t(Sjis("」")[1])), 2);
    EXPECT_EQ(t.win.LineBreakClass(0x82, 0xA0), 0);

    // On the last line the page waits for a click before it is reset; the text goes on at
    // the top of the next page.
    TestTextWin u;
    u.Start(0);
    u.TypeOut(TextRecordLine(Sjis("あ")));
    u.TypeOut(TextRecordLine(Sjis("い")));
    ASSERT_EQ(u.win.page.line_count, 2);
    const ScriptRecordBuffer last = TextRecordLine(Sjis("あいうえ」"));
    u.win.page.message_started = 0;  // the page was already checked for room
    RecordingHost host;
    EXPECT_EQ(u.win.RunTypewriterStep(u.frame, last, 0, host), 1);
    EXPECT_EQ(u.win.page.message_started, 0);
    EXPECT_EQ(u.win.page.wait_for_click, 1);
    EXPECT_EQ(u.win.page.finish_on_click, 1);
    EXPECT_EQ(u.win.page.pen_y, 560);
    EXPECT_EQ(u.win.backlog.Count(), 0u);
    u.win.page.wait_for_click = 0;  // the click finishes the page
    u.win.FinishMessageAndPage(host);
    EXPECT_EQ(u.win.page.pen_y, 500);
    ASSERT_EQ(u.win.backlog.Count(), 1u);
    EXPECT_EQ(u.win.backlog.messages[0], Sjis("あ") + FE() + Sjis("い") + FE() + Sjis("あいう"));
    EXPECT_EQ(u.Step(last, 0), 0);
    EXPECT_EQ(u.win.page.message, Sjis("え」") + FE());
    EXPECT_TRUE(u.InkedAt(100, 500));
}

TEST(Typewriter, AWaitCharacterHoldsTheNextOneForElevenCharacters) {
    TestTextWin t;
    t.Start(10);
    const ScriptRecordBuffer line = TextRecordLine(Sjis("あ。いう"));
    t.Step(line, 10);
    t.Step(line, 10);
    EXPECT_EQ(t.win.page.message, Sjis("あ。"));
    EXPECT_EQ(t.Step(line, 100), 1);
    EXPECT_EQ(t.win.page.message, Sjis("あ。"));
    t.Step(line, 10);
    EXPECT_EQ(t.win.page.message, Sjis("あ。い"));
}

TEST(Typewriter, RubySitsAboveItsBaseAndTheBaseAdvancesThePen) {
    TestTextWin t;
    t.Start(0);
    t.win.page.area_right = 400;
    const std::string ruby = Sjis("かん");
    const ScriptRecordBuffer line = TextRecordLine(Sjis("あ") + RubyBlock(ruby, Sjis("漢字")) + Sjis("い"));
    EXPECT_EQ(t.Step(line, 0), 0);
    EXPECT_EQ(t.win.page.message, Sjis("あ") + RubyBlock(ruby, Sjis("漢字")) + Sjis("い") + FE());
    EXPECT_TRUE(t.InkedAt(125, 500));  // 漢
    EXPECT_TRUE(t.InkedAt(150, 500));  // 字
    EXPECT_TRUE(t.InkedAt(175, 500));  // い after two base advances
    // Ruby at y = pen y - w/2 + 1, x = pen x + w/3 (as many ruby as base characters), one
    // ruby advance (p + w) x m / n = 25 apart, in the ruby font of text size / 3.
    const int32_t cell = HeadlessFonts::CellFor(24 / 3);
    for (int k = 0; k < 2; ++k) {
        const uint32_t code = uint32_t(uint8_t(ruby[2 * k])) << 8 | uint8_t(ruby[2 * k + 1]);
        const Rect box = HeadlessFonts::GlyphBox(0, cell, code);
        const int32_t x = 125 + 23 / 3 + 25 * k + box.left;
        const int32_t y = 500 - 23 / 2 + 1 + box.top;
        EXPECT_EQ(t.frame.PixelAt(x, y), 0xFFFFFFu) << k;
        EXPECT_EQ(t.frame.PixelAt(x - 1, y), 0u) << k;
    }
    EXPECT_EQ(t.win.instant, 0);

    // A base that does not fit moves to the next line as a whole.
    TestTextWin u;
    u.Start(0);
    u.Step(TextRecordLine(Sjis("あい") + RubyBlock(ruby, Sjis("漢字")) + Sjis("う")), 0);
    EXPECT_FALSE(u.InkedAt(150, 500));
    EXPECT_TRUE(u.InkedAt(100, 530));
    EXPECT_TRUE(u.InkedAt(125, 530));
}

TEST(Typewriter, ARubyBlockThatFindsThePageFullWaitsForTheNextPage) {
    TestTextWin t;
    t.Start(0);
    t.TypeOut(TextRecordLine(Sjis("あいうえおかきく")));
    ASSERT_EQ(t.win.page.line_count, 2);
    const std::string block = RubyBlock(Sjis("かん"), Sjis("漢字"));
    const ScriptRecordBuffer line = TextRecordLine(Sjis("あい") + block);
    EXPECT_EQ(t.TypeOut(line), 1);
    EXPECT_EQ(t.win.page.wait_for_click, 1);
    EXPECT_EQ(t.win.page.message.substr(t.win.page.message.size() - 4), Sjis("あい"));
    EXPECT_FALSE(t.InkedAt(150, 560));
    RecordingHost host;
    t.win.page.wait_for_click = 0;
    t.win.FinishMessageAndPage(host);
    t.frame.Fill(0);
    EXPECT_EQ(t.TypeOut(line), 0);
    EXPECT_EQ(t.win.page.message, block + LineBreakPair());
    EXPECT_TRUE(t.InkedAt(100, 500));
    EXPECT_TRUE(t.InkedAt(125, 500));
}

TEST(Typewriter, MalformedRubyBlocksStayInsideTheRecord) {
    const std::string cases[] = {
        RubyBlock("", Sjis("漢")),                       // no ruby characters
        std::string("\xFF\xFF\x05", 3) + Sjis("か"),     // ruby count past the text
        std::string("\xFF\xFF\x00\xC8", 4) + Sjis("漢"),  // base count past the text
        std::string("\xFF\xFF", 2),                      // marker at the very end
    };
    for (const std::string& text : cases) {
        TestTextWin t;
        t.Start(0);
        const ScriptRecordBuffer line = TextRecordLine(Sjis("あ") + text);
        int32_t r = 1;
        for (int i = 0; i < 10 && r == 1; ++i) r = t.Step(line, 0);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(t.win.instant, 0);
        // What was stored parses again on a full redraw.
        EXPECT_EQ(t.win.DrawWholeMessage(t.frame), 1);
    }
}

TEST(Typewriter, ValueMarkersAreTypedAsFullWidthDigits) {
    TestTextWin t;
    t.Start(0);
    t.settings.AR = 400;  // room for the digits
    t.win.page.area_right = 400;
    int32_t registers[10] = {};
    registers[1] = 123;
    ScriptRecordBuffer line = TextRecordLine(Sjis("あ") + ValueMarker(1) + Sjis("い"), 0x3A);
    ASSERT_EQ(ExpandValueMarkers(line, registers, 10), 1);
    EXPECT_EQ(t.Step(line, 0), 0);
    EXPECT_EQ(t.win.page.message, Sjis("あ１２３い") + FE());
    EXPECT_TRUE(t.InkedAt(100 + 4 * 25, 500));  // い moved right by two characters
}

TEST(Typewriter, ClickWaitIconFollowsTheLastCharacterOrItsFixedPlace) {
    struct Case {
        const char* text;
        int32_t right;
        int32_t fixed;
        Point expected;
    };
    // x = pen x + p + w + 2N when x + 32 stays left of the right edge, else the next line.
    const Case cases[] = {
        {"あ", 210, 0, {127, 500}},
        {"あいう", 210, 0, {177, 500}},
        {"あいう", 209, 0, {100, 530}},   // 177 + 32 reaches the edge
        {"あいうえ", 210, 0, {127, 530}},  // wrapped first: placed on the new line
        {"あ", 210, 1, {640, 650}},
    };
    for (const Case& c : cases) {
        TestTextWin t;
        t.settings.TC = c.fixed, t.settings.TX = 640, t.settings.TY = 650, t.settings.AR = c.right;
        t.Start(0);
        t.Step(TextRecordLine(Sjis(c.text)), 0);
        EXPECT_EQ(t.win.icon_position, c.expected) << c.text;
        EXPECT_EQ(t.win.page.icon_placed, 1);
    }
}

TEST(Typewriter, ARecordThatWouldOverflowThePageWaitsForAClickFirst) {
    TestTextWin t;
    t.Start(0);
    t.TypeOut(TextRecordLine(Sjis("あ")));
    t.TypeOut(TextRecordLine(Sjis("い")));
    ASSERT_EQ(t.win.page.line_count, 2);
    // Five characters need a second line the page does not have.
    const ScriptRecordBuffer next = TextRecordLine(Sjis("あいうえお"));
    RecordingHost host;
    t.win.page.glyph_drawn = 0;  // the executive queued the earlier lines
    EXPECT_EQ(t.win.RunTypewriterStep(t.frame, next, 0, host), 1);
    EXPECT_EQ(t.win.page.message_started, 0);
    EXPECT_EQ(t.win.page.message, Sjis("あ") + FE() + Sjis("い") + FE());
    EXPECT_TRUE(host.dirty.empty());
    // The page wait started; while it lasts nothing happens.
    EXPECT_EQ(t.win.page.wait_for_click, 1);
    EXPECT_EQ(t.win.RunTypewriterStep(t.frame, next, 0, host), 1);
    // The click finishes the page.
    t.win.page.wait_for_click = 0;
    t.win.FinishMessageAndPage(host);
    ASSERT_EQ(t.win.backlog.Count(), 1u);
    EXPECT_EQ(t.win.backlog.values[0], 60);  // the used page height
    EXPECT_EQ(t.win.RunTypewriterStep(t.frame, next, 0, host), 1);
    EXPECT_EQ(t.win.page.message, Sjis("あいうえ"));
    ASSERT_EQ(host.dirty.size(), 1u);
    EXPECT_EQ(host.dirty[0], (Rect{99, 500, 100 + 75 + 2 + 23, 524}));
    EXPECT_EQ(t.win.page.glyph_drawn, 0);
    EXPECT_EQ(t.win.page.pen_y, 530);
}

TEST(Typewriter, AFullPageWaitsForAClick) {
    TestTextWin t;
    t.Start(0);
    // Three lines of four: the twelfth character fills the page.
    const ScriptRecordBuffer line = TextRecordLine(Sjis("あいうえおかきくけこさしす"));
    t.win.page.message_started = 0;
    EXPECT_EQ(t.TypeOut(line), 1);
    EXPECT_EQ(t.win.page.wait_for_click, 1);
    EXPECT_EQ(t.win.page.finish_on_click, 1);
    EXPECT_EQ(t.win.page.message, Sjis("あいうえおかきくけこさし"));
    EXPECT_TRUE(t.InkedAt(175, 560));
}

TEST(Typewriter, InstantLayoutStoresTheMessageWithoutDrawing) {
    TestTextWin t;
    t.Start(50);
    const ScriptRecordBuffer line = TextRecordLine(Sjis("あいう"));
    EXPECT_EQ(t.win.LayoutRecordInstant(line, 16), 0);
    EXPECT_EQ(t.win.page.message, Sjis("あいう") + FE());
    EXPECT_FALSE(t.InkedAt(100, 500));
    EXPECT_EQ(t.win.page.pen_y, 530);

    // A wrap in the middle returns 1; the rest is laid out on the next call.
    TestTextWin u;
    u.Start(50);
    const ScriptRecordBuffer five = TextRecordLine(Sjis("あいうえお"));
    EXPECT_EQ(u.win.LayoutRecordInstant(five, 16), 1);
    EXPECT_EQ(u.win.LayoutRecordInstant(five, 16), 0);
    EXPECT_EQ(u.win.page.message, Sjis("あいうえお") + FE());
}

TEST(Typewriter, AFullRedrawDrawsWhatTheTypewriterDrew) {
    TestTextWin t;
    t.Start(0);
    const std::string ruby = RubyBlock(Sjis("かん"), Sjis("漢字"));
    t.TypeOut(TextRecordLine(Sjis("あいうえ、お")));
    t.TypeOut(TextRecordLine(ruby + Sjis("い")));
    const Surface typed = t.frame;

    t.frame.Fill(0);
    t.win.text_colour = 0x0000FF;  // a colour set before the redraw does not survive it
    EXPECT_EQ(t.win.DrawWholeMessage(t.frame), 1);
    EXPECT_TRUE(t.frame.ByteSize() == typed.ByteSize() &&
                std::equal(typed.Data(), typed.Data() + typed.ByteSize(), t.frame.Data()));
    EXPECT_EQ(t.win.text_colour, 0xFFFFFFu);
    // The walk ends with the full page reset, as the click would leave it.
    EXPECT_EQ(t.win.page.pen_y, 500);
    ASSERT_EQ(t.win.page_lines.size(), 3u);
    EXPECT_EQ(t.win.page_lines[1], Sjis("え、お") + FE());
}

TEST(Typewriter, WritesStayInsideASmallFrame) {
    // A frame smaller than the text area: every glyph, ruby and dirty write is clipped.
    TestTextWin t;
    t.frame.Resize(160, 520);
    t.Start(0);
    t.win.shadow = 1;
    t.win.darken = 1;
    t.TypeOut(TextRecordLine(Sjis("あいうえお") + RubyBlock(Sjis("かんじ"), Sjis("漢")) + Sjis("か")));
    t.win.smooth = 1;
    t.win.DrawWholeMessage(t.frame);
    EXPECT_LE(t.win.dirty.right, 160);
    EXPECT_LE(t.win.dirty.bottom, 520);
    EXPECT_TRUE(t.InkedAt(100, 500));
}

}  // namespace

#include "gamedata/script_assembler.h"

namespace {

TEST(Typewriter, AssembledScriptTypedAgainstTheManualClock) {
    const std::string stream = ScriptAssembler().AssembleStream(
        "> あいう\n"
        "text key=0xC3 \"かき\"\n");
    ScriptText script;
    script.SplitRecords(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
    ASSERT_EQ(script.LineCount(), 2);

    TestTextWin t;
    t.Start(40);
    uint32_t last = t.clock.TickCount();
    int passes = 0;
    std::vector<size_t> typed_after;  // message length after each pass
    for (int32_t n = 0; n < script.LineCount(); ++n) {
        const ScriptRecordBuffer line = script.Line(n);
        for (int guard = 0; guard < 100; ++guard) {
            t.clock.Advance(16);  // one game-loop pass
            const uint32_t now = t.clock.TickCount();
            const int32_t elapsed = int32_t(now - last);
            last = now;
            ++passes;
            const int32_t r = t.win.StepTypewriter(t.frame, line, elapsed);
            typed_after.push_back(t.win.page.message.size());
            if (r == 0) break;
        }
    }
    EXPECT_EQ(t.win.page.message, Sjis("あいう") + LineBreakPair() + Sjis("かき") + LineBreakPair());
    // 16 ms passes at 40 ms per character: a character every third pass.
    EXPECT_EQ(passes, 15);
    EXPECT_EQ(typed_after[0], 0u);
    EXPECT_EQ(typed_after[1], 0u);
    EXPECT_EQ(typed_after[2], 2u);
    EXPECT_EQ(typed_after[5], 4u);
    EXPECT_TRUE(t.InkedAt(100, 530));
    EXPECT_TRUE(t.InkedAt(125, 530));
    EXPECT_EQ(t.win.page.text_key, 0xC3);
}

}  // namespace
