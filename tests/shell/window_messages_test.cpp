// Window messages through the headless platform: routing by RunMode, keys and menu,
// advancing, the right-click script, choosing by click and by digit key, and the
// instructions that quit and skip to the next choice.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "archive/script_exception.h"
#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "shell/orvella_app.h"

namespace {

struct Harness : HeadlessPlatform {
    TempDir dir;
    std::unique_ptr<COrvellaApp> app;

    Harness() {
        display.modes = {{1280, 720, 32, 60}, {1920, 1080, 32, 60}};
        display.desktop = display.current = {1920, 1080, 32, 60};
    }

    // A 1280 x 720 game with script 0 = `source`; further scripts by number.
    void Start(const std::string& source, const std::map<int32_t, std::string>& others = {},
               const std::map<std::string, int32_t>& keys = {},
               const std::function<void(GameBuilder&)>& setup = {}) {
        GameBuilder b("入力テスト", 1280, 720);
        for (const auto& [k, v] : std::map<std::string, int32_t>{
                 {"T", -1}, {"P", -1}, {"S", -1}, {"US", -1}, {"N", 1}, {"X", 1}, {"AL", 100},
                 {"AT", 500}, {"AR", 1100}, {"AB", 700}})
            b.SetKey(k, v);
        for (const auto& [k, v] : keys) b.SetKey(k, v);
        if (setup) setup(b);
        ScriptAssembler as;
        b.AddScript(0, as.Assemble(source));
        for (const auto& [n, s] : others) b.AddScript(n, as.Assemble(s));
        b.Write(dir.Path());
        app = MakeGameApp(platform, dir.Path());
        ASSERT_TRUE(app->StartUp());
        ASSERT_TRUE(window.MessageBoxes().empty());
    }
    MainExecutive& Ex() { return app->Executive(); }
    void Passes(int n) { RunPasses(*app, clock, n); }
    // Runs passes until the executive waits for a selection.
    void RunToSelection() { ASSERT_TRUE(RunUntilSelection(*app, clock)); }
    void Send(const MessageRecord& m) {
        window.Inject(m);
        Passes(1);
    }
    void Click(Point p) {
        window.Inject({Msg::LButtonDown, MouseKeys::LButton, PackPoint(p.x, p.y)});
        Send({Msg::LButtonUp, 0, PackPoint(p.x, p.y)});
    }
};

Point Centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The sum of one channel (0 blue, 1 green, 2 red) over `r` on the screen.
int64_t ChannelSum(const Surface& frame, const Rect& r, int channel) {
    int64_t sum = 0;
    for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, frame.Height()); ++y) {
        const uint8_t* row = frame.MemoryRow(frame.Height() - 1 - y);
        for (int32_t x = std::max(r.left, 0); x < std::min(r.right, frame.Width()); ++x) sum += row[3 * x + channel];
    }
    return sum;
}

// Two choices of the message-window list; kind 1 stores into $g5, kind 2 jumps.
const char* kVariableChoices =
    "BeginVariableChoices\n"
    "ChoiceValue 10\n"
    "text \"はい\\n\"\n"
    "ChoiceValue 20\n"
    "text \"いいえ\\n\"\n"
    "ShowChoicesToVariable $g5 -1\n"
    "Let $g6 1\n"
    "loop:\n"
    "GotoLine @loop\n";

const char* kJumpChoices =
    "BeginJumpChoices\n"
    "ChoiceValue @first\n"
    "text \"上\\n\"\n"
    "ChoiceValue @second\n"
    "text \"下\\n\"\n"
    "ShowChoices -1\n"
    "Let $g1 99\n"
    "first:\n"
    "Let $g1 1\n"
    "stay1:\n"
    "GotoLine @stay1\n"
    "second:\n"
    "Let $g1 2\n"
    "stay2:\n"
    "GotoLine @stay2\n";

}  // namespace

TEST(Choosing, AClickOnAChoiceStoresItsValueAndTheScriptGoesOn) {
    Harness h;
    h.Start(kVariableChoices);
    h.RunToSelection();
    MainExecutive& ex = h.Ex();
    const std::vector<Rect>& rects = ex.text_win.choice_rects.Rects();
    ASSERT_EQ(rects.size(), 2u);
    // The first choice starts at the area's corner and is two characters wide.
    const int32_t advance = ex.text_win.char_advance + ex.text_win.pitch;
    EXPECT_EQ(rects[0].left, 100);
    EXPECT_EQ(rects[0].top, 500);
    EXPECT_EQ(rects[0].right, 100 + 2 * advance);
    EXPECT_GT(rects[1].top, rects[0].top);
    h.Passes(5);
    EXPECT_EQ(ex.GetVariable(6), 0);  // the script waits

    // A click outside every choice is ignored.
    h.Click({5, 5});
    EXPECT_EQ(ex.run_mode, 1);
    const Rect second = rects[1];
    h.Click(Centre(second));
    EXPECT_EQ(ex.run_mode, 0);
    EXPECT_EQ(ex.choice_shown, 0);
    EXPECT_EQ(ex.GetVariable(5), 20);
    EXPECT_EQ(ex.Waits().last_released_button, 1);
    h.Passes(3);
    EXPECT_EQ(ex.GetVariable(6), 1);
    EXPECT_TRUE(ex.text_win.select_win.texts.empty());
}

TEST(Choosing, DigitKeysPickKindTwoChoicesByLine) {
    struct Case {
        uint32_t code;
        uint32_t key;
        int32_t expected;
    } cases[] = {
        {Msg::KeyDown, VKey::Digit0 + 1, 1},
        {Msg::KeyDown, VKey::Numpad0 + 2, 2},
        {Msg::KeyDown, VKey::Digit0 + 3, 0},     // no third choice: ignored
        {Msg::SysKeyDown, VKey::Digit0 + 1, 0},  // Alt+1 is the eleventh
    };
    for (const Case& c : cases) {
        Harness h;
        h.Start(kJumpChoices);
        h.RunToSelection();
        h.Send({c.code, c.key, 0});
        h.Passes(4);
        EXPECT_EQ(h.Ex().GetVariable(1), c.expected) << c.key;
        EXPECT_EQ(h.Ex().run_mode, c.expected ? 0 : 1) << c.key;
    }
}

TEST(Choosing, AltDigitsPickTheEleventhToTheTwentiethChoice) {
    std::string source = "BeginVariableChoices\n";
    for (int i = 1; i <= 20; ++i) source += "ChoiceValue " + std::to_string(i) + "\ntext \"x\\n\"\n";
    source += "ShowChoicesToVariable $g5 -1\nloop:\nGotoLine @loop\n";
    struct Case {
        uint32_t code;
        uint32_t key;
        int32_t value;
    } cases[] = {
        {Msg::KeyDown, VKey::Digit0 + 1, 1},   {Msg::KeyDown, VKey::Digit0, 10},
        {Msg::KeyDown, VKey::Numpad0, 10},     {Msg::SysKeyDown, VKey::Digit0 + 1, 11},
        {Msg::SysKeyDown, VKey::Numpad0 + 9, 19}, {Msg::SysKeyDown, VKey::Digit0, 20},
    };
    for (const Case& c : cases) {
        Harness h;
        h.Start(source);
        h.RunToSelection();
        ASSERT_EQ(h.Ex().text_win.choice_rects.Rects().size(), 20u);
        h.Send({c.code, c.key, 0});
        EXPECT_EQ(h.Ex().GetVariable(5), c.value) << c.code << " " << c.key;
    }
}

TEST(Choosing, KeyPicksAndCancelsRespectTheInputLockButAClickPickDoesNot) {
    Harness h;
    h.Start(kVariableChoices);
    h.RunToSelection();
    MainExecutive& ex = h.Ex();
    ex.input_lock = 1;
    h.Send({Msg::KeyDown, VKey::Digit0 + 1, 0});
    h.Send({Msg::KeyDown, VKey::Delete, 0});
    EXPECT_EQ(ex.run_mode, 1);
    h.Click(Centre(ex.text_win.choice_rects.Rects()[0]));
    EXPECT_EQ(ex.run_mode, 0);
    EXPECT_EQ(ex.GetVariable(5), 10);
}

TEST(Choosing, CancelTakesTheCancelValueOrCallsTheRightClickScript) {
    // With a cancel value, Delete and the right button take it.
    for (uint32_t code : {uint32_t(Msg::RButtonUp), uint32_t(Msg::KeyDown)}) {
        Harness h;
        h.Start(kVariableChoices);
        h.RunToSelection();
        h.Ex().text_win.select_win.cancel_value = 77;
        h.Send({code, code == Msg::KeyDown ? uint64_t(VKey::Delete) : 0, 0});
        EXPECT_EQ(h.Ex().GetVariable(5), 77);
        EXPECT_EQ(h.Ex().run_mode, 0);
    }
    // Without one, the right-click script runs with the list kept aside, and the list is
    // shown again when it asks for it at its end.
    Harness h;
    h.Start(kVariableChoices, {{3, "Let $g7 1\nloop:\nGotoLine @loop\n"}}, {{"RC", 3}});
    h.RunToSelection();
    h.Passes(1);  // the line after the show is taken while the list waits
    MainExecutive& ex = h.Ex();
    const int32_t line = ex.CurrentScript().LineIndex();
    h.Send({Msg::RButtonUp, 0, 0});
    EXPECT_EQ(ex.ScriptStatus().current_script, 3);
    ASSERT_EQ(ex.Variables().call_stack.size(), 1u);
    EXPECT_EQ(ex.Variables().call_stack.back().line, line - 1);
    EXPECT_EQ(ex.run_mode, 0);
    EXPECT_EQ(ex.kept_list, 1);
    EXPECT_TRUE(ex.text_win.select_win.texts.empty());
    h.Passes(3);
    EXPECT_EQ(ex.GetVariable(7), 1);
    ex.resume_selection_request = 1;
    h.Passes(1);
    EXPECT_EQ(ex.run_mode, 1);
    EXPECT_EQ(ex.choice_shown, 1);
    ASSERT_EQ(ex.text_win.select_win.texts.size(), 2u);
    ASSERT_EQ(ex.text_win.choice_rects.Rects().size(), 2u);
    h.Click(Centre(ex.text_win.choice_rects.Rects()[0]));
    EXPECT_EQ(ex.GetVariable(5), 10);
}

TEST(Advance, EnterSpaceAndTheLeftButtonCompleteThePage) {
    const MessageRecord inputs[] = {{Msg::KeyDown, VKey::Return, 0},
                                    {Msg::KeyDown, VKey::Space, 0},
                                    {Msg::LButtonUp, 0, PackPoint(10, 10)}};
    for (const MessageRecord& m : inputs) {
        Harness h;
        h.Start("loop:\nGotoLine @loop\n");
        MainExecutive& ex = h.Ex();
        ex.text_win.shown = 1;
        ex.text_win.current_ms_per_char = 50;
        h.Send(m);
        EXPECT_EQ(ex.text_win.current_ms_per_char, 0) << m.code << " " << m.wParam;
    }
    // While the window waits for a click, the page is not completed again.
    Harness h;
    h.Start("loop:\nGotoLine @loop\n");
    h.Ex().text_win.shown = 1;
    h.Ex().text_win.current_ms_per_char = 50;
    h.Ex().message_click_wait = 1;
    h.Send({Msg::KeyDown, VKey::Return, 0});
    EXPECT_EQ(h.Ex().text_win.current_ms_per_char, 50);
}

TEST(Routing, ScriptModeHandlersRunOnlyInModeZero) {
    // The right-click script runs for the right button and Delete in mode 0; in mode 2
    // (a dialog) neither reaches it.
    struct Case {
        int32_t mode;
        MessageRecord message;
        bool calls;
    } cases[] = {
        {0, {Msg::RButtonUp, 0, 0}, true},
        {0, {Msg::KeyDown, VKey::Delete, 0}, true},
        {2, {Msg::RButtonUp, 0, 0}, false},
        {2, {Msg::KeyDown, VKey::Delete, 0}, false},
    };
    for (const Case& c : cases) {
        Harness h;
        h.Start("Let $g1 1\nloop:\nGotoLine @loop\n", {{4, "Let $g2 1\n"}}, {{"RC", 4}});
        h.Passes(2);
        h.Ex().run_mode = c.mode;
        h.Send(c.message);
        EXPECT_EQ(h.Ex().ScriptStatus().current_script, c.calls ? 4 : 0) << c.mode << " " << c.message.code;
    }
    // A left click in mode 0 is consumed for the per-pass readers; in mode 1 it is not.
    for (int32_t mode : {0, 1}) {
        Harness h;
        h.Start("loop:\nGotoLine @loop\n");
        h.Ex().run_mode = mode;
        h.window.Inject({Msg::LButtonUp, 0, PackPoint(3, 4)});
        h.app->RunPass();
        EXPECT_EQ(h.app->LastMessage().code, mode == 0 ? 0u : uint32_t(Msg::LButtonUp)) << mode;
        EXPECT_EQ(h.Ex().Waits().last_released_button, 1);
    }
}

TEST(Routing, RightClickScriptResumesTheInterruptedLine) {
    Harness h;
    h.Start("Let $g1 1\nAdd $g2 $g2 1\nloop:\nGotoLine @loop\n", {{4, "Let $g3 5\n"}}, {{"RC", 4}});
    h.Passes(1);  // line 0 ran
    MainExecutive& ex = h.Ex();
    // The pass runs line 1 before the click arrives: line 1 is the interrupted line.
    h.Send({Msg::RButtonUp, 0, 0});
    ASSERT_EQ(ex.ScriptStatus().current_script, 4);
    EXPECT_EQ(ex.Variables().call_stack.back().line, 1);
    EXPECT_EQ(ex.GetVariable(2), 1);
    h.Passes(8);
    EXPECT_EQ(ex.GetVariable(3), 5);
    EXPECT_EQ(ex.GetVariable(2), 2);  // it ran again after the return
    EXPECT_EQ(ex.ScriptStatus().current_script, 0);
    EXPECT_TRUE(ex.Variables().call_stack.empty());
    // The right-click script is not called again while it runs, nor while the menu lock
    // holds.
    ex.right_click_lock = 1;
    h.Send({Msg::RButtonUp, 0, 0});
    EXPECT_EQ(ex.ScriptStatus().current_script, 0);
}

TEST(Routing, WheelTowardThePlayerCompletesAndAwayCallsTheWheelScript) {
    Harness h;
    h.Start("loop:\nGotoLine @loop\n", {{6, "Let $g4 1\n"}}, {{"WH", 6}});
    MainExecutive& ex = h.Ex();
    ex.text_win.shown = 1;
    ex.text_win.current_ms_per_char = 50;
    // Page Down acts as a turn toward the player and never calls the wheel script.
    ex.message_click_wait = 1;
    h.Send({Msg::KeyDown, VKey::Next, 0});
    EXPECT_EQ(ex.ScriptStatus().current_script, 0);
    ex.message_click_wait = 0;
    h.Send({Msg::MouseWheel, uint64_t(uint16_t(-120)) << 16, 0});
    EXPECT_EQ(ex.text_win.current_ms_per_char, 0);
    EXPECT_EQ(ex.ScriptStatus().current_script, 0);
    // Away from the player, with the window waiting for a click: the wheel script.
    ex.message_click_wait = 1;
    h.Send({Msg::MouseWheel, uint64_t(120) << 16, 0});
    EXPECT_EQ(ex.ScriptStatus().current_script, 6);
    EXPECT_EQ(ex.message_click_wait, 0);
    EXPECT_EQ(ex.Waits().message_saved_click_wait, 1);
}

TEST(Routing, OverAChoiceListTheWheelAndPageKeysNeverMoveBetweenChoices) {
    // Toward the player (a wheel turn down, Page Down) nothing happens; away (a turn up,
    // Page Up) the wheel script runs with the list kept aside. No key moves a highlight.
    struct Case {
        MessageRecord message;
        bool calls_wheel_script;
    } cases[] = {
        {{Msg::MouseWheel, uint64_t(uint16_t(-120)) << 16, 0}, false},
        {{Msg::KeyDown, VKey::Next, 0}, false},
        {{Msg::MouseWheel, uint64_t(120) << 16, 0}, true},
        {{Msg::KeyDown, VKey::Prior, 0}, true},
    };
    for (const Case& c : cases) {
        Harness h;
        h.Start(kVariableChoices, {{6, "Let $g4 1\nloop:\nGotoLine @loop\n"}}, {{"WH", 6}});
        h.RunToSelection();
        MainExecutive& ex = h.Ex();
        const int32_t hovered = ex.text_win.select_win.hovered;
        h.Send(c.message);
        EXPECT_EQ(ex.ScriptStatus().current_script, c.calls_wheel_script ? 6 : 0) << c.message.wParam;
        EXPECT_EQ(ex.run_mode, c.calls_wheel_script ? 0 : 1) << c.message.wParam;
        EXPECT_EQ(ex.kept_list, c.calls_wheel_script ? 1 : 0) << c.message.wParam;
        if (!c.calls_wheel_script) {
            EXPECT_EQ(ex.text_win.select_win.hovered, hovered);
        }
        EXPECT_EQ(ex.GetVariable(5), 0);
    }
}

TEST(KeysAndMenu, CommandsAndKeysReachTheirActions) {
    Harness h;
    h.Start("loop:\nGotoLine @loop\n");
    // Esc and the exit command post the close message, which asks the quit question.
    for (const MessageRecord& m : {MessageRecord{Msg::KeyDown, VKey::Escape, 0},
                                   MessageRecord{Msg::Command, MenuCommand::Exit, 0}}) {
        h.window.QueueAnswer(MessageBoxAnswer::No);
        const size_t boxes = h.window.MessageBoxes().size();
        h.Send(m);
        h.Passes(1);
        ASSERT_EQ(h.window.MessageBoxes().size(), boxes + 1) << m.code;
        EXPECT_EQ(h.window.MessageBoxes().back().text, Sjis("終了しますか？"));
    }
    // Alt+Enter and the full-screen command toggle full screen, in every mode; a plain
    // Enter key-up does not.
    for (int32_t mode : {0, 1, 2}) {
        h.Ex().run_mode = mode;
        const int32_t before = h.app->Modes().full_screen;
        h.Send({Msg::SysKeyUp, VKey::Return, 0});
        EXPECT_NE(h.app->Modes().full_screen, before) << mode;
        h.Send({Msg::Command, MenuCommand::FullScreen, 0});
        EXPECT_EQ(h.app->Modes().full_screen, before) << mode;
        h.Send({Msg::KeyUp, VKey::Return, 0});
        EXPECT_EQ(h.app->Modes().full_screen, before) << mode;
    }
    h.Ex().run_mode = 0;
    // Ctrl and Shift keep the skip-unread option as it was.
    h.Ex().skip_unread_option = 0;
    h.Send({Msg::KeyDown, VKey::Control, 0});
    EXPECT_EQ(h.Ex().ctrl_held, 1);
    EXPECT_EQ(h.Ex().skip_unread_option, 0);
    h.Send({Msg::KeyUp, VKey::Control, 0});
    EXPECT_EQ(h.Ex().ctrl_held, 0);
    // The destroy message ends the loop.
    h.window.Inject({Msg::Destroy, 0, 0});
    EXPECT_FALSE(h.app->RunPass());
}

TEST(Instructions, SkipToNextChoiceAsksOrTellsThereIsNone) {
    struct Case {
        const char* source;
        int answer;
        const char* text;
        uint32_t flags;
        int32_t skip;
    } cases[] = {
        {"SkipToNextChoice\n", MessageBoxAnswer::Yes, "次の選択肢まで進みますか？",
         MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion, 1},
        {"SkipToNextChoice\n", MessageBoxAnswer::No, "次の選択肢まで進みますか？",
         MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion, 0},
        {"NoMoreChoices\nSkipToNextChoice\n", MessageBoxAnswer::Ok, "以降に選択肢がありません。",
         MessageBoxFlags::IconQuestion, 0},
    };
    for (const Case& c : cases) {
        Harness h;
        h.Start(std::string(c.source) + "loop:\nGotoLine @loop\n");
        h.window.QueueAnswer(c.answer);
        h.Passes(3);
        ASSERT_EQ(h.window.MessageBoxes().size(), 1u) << c.text;
        EXPECT_EQ(h.window.MessageBoxes()[0].text, Sjis(c.text));
        EXPECT_EQ(h.window.MessageBoxes()[0].caption, Sjis("入力テスト"));
        EXPECT_EQ(h.window.MessageBoxes()[0].flags, c.flags);
        EXPECT_EQ(h.Ex().skip_to_next_choice, c.skip) << c.text;
        EXPECT_EQ(h.Ex().input_lock, c.skip) << c.text;
    }
}

TEST(Instructions, QuitGoesThroughTheCloseQuestion) {
    Harness h;
    h.Start("Quit\nloop:\nGotoLine @loop\n");
    h.window.QueueAnswer(MessageBoxAnswer::Yes);
    h.Passes(3);
    ASSERT_EQ(h.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.window.MessageBoxes()[0].text, Sjis("終了しますか？"));
    EXPECT_TRUE(h.window.IsDestroyed());
}

TEST(Failures, AScriptErrorInAHandlerStopsTheExecutiveAndTheLoopGoesOn) {
    Harness h;
    h.Start("loop:\nGotoLine @loop\n", {}, {{"RC", 4}});
    h.Ex().SetScriptLoader([](int32_t, ScriptText&) -> bool { throw ScriptException("壊れた"); });
    h.Send({Msg::RButtonUp, 0, 0});
    ASSERT_EQ(h.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.window.MessageBoxes()[0].caption, Sjis("エラー"));
    EXPECT_EQ(h.window.MessageBoxes()[0].text, "壊れた");
    EXPECT_EQ(h.Ex().ScriptStatus().running, 0);
    EXPECT_TRUE(h.app->RunPass());
    h.Send({Msg::Command, MenuCommand::FullScreen, 0});
    EXPECT_EQ(h.app->Modes().full_screen, 1);
}

namespace {

// Pictures 0 (a 48 x 48 frame: tiles of 16), 1 and 2 (200 x 40 rows).
void AddChoicePictures(GameBuilder& b) {
    b.AddEntry('b', BuildPngPictureEntry(EncodePng(MakeNoiseImage(48, 48, 1, false))));
    b.AddEntry('b', BuildPngPictureEntry(EncodePng(MakeNoiseImage(200, 40, 2, false))));
    b.AddEntry('b', BuildPngPictureEntry(EncodePng(MakeNoiseImage(200, 40, 3, false))));
}

std::string PopupSource(int count) {
    std::string source = "BeginPopupVariableChoices 9999 9999 9999\n";
    for (int i = 1; i <= count; ++i) source += "PopupChoiceValue " + std::to_string(10 * i) + "\ntext \"はい\"\n";
    return source + "ShowPopupChoicesToVariable $g5 -1\nLet $g6 1\nloop:\nGotoLine @loop\n";
}

}  // namespace

TEST(PopupChoices, ACentredBoxIsPlacedByItsLineCountAndPickedByClick) {
    struct Case {
        int count;
        int32_t text_top;
    } cases[] = {{2, 320}, {1, 312}, {3, 294}};
    for (const Case& c : cases) {
        Harness h;
        h.Start(PopupSource(c.count), {}, {{"P", 0}}, AddChoicePictures);
        h.RunToSelection();
        MainExecutive& ex = h.Ex();
        const PopupWindow& box = ex.text_win.popup_win;
        EXPECT_EQ(box.tile_side, 16);
        EXPECT_EQ(box.text_top, c.text_top) << c.count;
        // The frame begins one tile above the first row.
        EXPECT_EQ(box.y, box.text_top - 16) << c.count;
        if (c.count == 2) {
            // Two characters of 23: the text is 69 wide, the box 64 high.
            EXPECT_EQ(box.text_left, 589);
            EXPECT_EQ(box.x, 573);
            EXPECT_EQ(box.y, 304);
            EXPECT_EQ(box.row_pitch, 32);
            // The frame reaches one tile below the last row (320 + 32 + 24 + 16): 149 x 88
            // become 9 x 6 tiles of 16 pixels, on the top layer.
            ASSERT_TRUE(box.box_picture);
            EXPECT_EQ(box.box_height, 88);
            EXPECT_EQ(box.box_picture->width, 144);
            EXPECT_EQ(box.box_picture->height, 96);
            EXPECT_EQ(box.box_picture->screen_rect, (Rect{573, 304, 717, 400}));
            EXPECT_EQ(ex.Draw().Entries().count(15), 1u);
            // The corner shows the frame, not the plain background.
            const Rect corner{573, 304, 589, 320};
            const int64_t background = ChannelSum(ex.Draw().FrameBuffer(), Rect{0, 0, 16, 16}, 1);
            EXPECT_NE(ChannelSum(ex.Draw().FrameBuffer(), corner, 1), background);
        }
        const std::vector<Rect> rects = ex.text_win.choice_rects.Rects();
        ASSERT_EQ(rects.size(), size_t(c.count));
        EXPECT_EQ(rects[0].left, box.text_left);
        EXPECT_EQ(rects[0].top, box.text_top);
        if (c.count > 1) {
            EXPECT_EQ(rects[1].top - rects[0].top, box.row_pitch);
        }
        EXPECT_EQ(ex.message_click_wait, 1);
        h.Click(Centre(rects.back()));
        EXPECT_EQ(ex.GetVariable(5), 10 * c.count);
        EXPECT_EQ(ex.run_mode, 0);
        EXPECT_EQ(box.measured, 0);
        EXPECT_EQ(ex.Draw().Entries().count(15), 0u);
        if (c.count == 2) {
            EXPECT_EQ(ChannelSum(ex.Draw().FrameBuffer(), Rect{573, 304, 589, 320}, 1),
                      ChannelSum(ex.Draw().FrameBuffer(), Rect{0, 0, 16, 16}, 1));
        }
        h.Passes(3);
        EXPECT_EQ(ex.GetVariable(6), 1);
    }
}

TEST(PopupChoices, TheBoxIsKeptAsideAroundTheRightClickScriptAndShownAgainInPlace) {
    Harness h;
    h.Start(PopupSource(2), {{3, "Let $g7 1\nloop:\nGotoLine @loop\n"}}, {{"P", 0}, {"RC", 3}}, AddChoicePictures);
    h.RunToSelection();
    MainExecutive& ex = h.Ex();
    const PopupWindow& box = ex.text_win.popup_win;
    const int32_t top = box.text_top, pitch = box.row_pitch;
    h.Send({Msg::KeyDown, VKey::Delete, 0});  // no cancel value: the right-click script
    EXPECT_EQ(ex.ScriptStatus().current_script, 3);
    EXPECT_EQ(ex.kept_list, 1);
    EXPECT_EQ(ex.kept_popup_win.tiles.size(), 9u);
    EXPECT_TRUE(box.texts.empty());
    EXPECT_EQ(ex.message_click_wait, 0);
    ex.resume_selection_request = 1;
    h.Passes(1);
    EXPECT_EQ(ex.run_mode, 1);
    ASSERT_EQ(box.texts.size(), 2u);
    EXPECT_EQ(box.text_top, top);
    EXPECT_EQ(box.row_pitch, pitch);
    EXPECT_EQ(box.tiles.size(), 9u);
    EXPECT_EQ(ex.message_click_wait, 1);
    h.Send({Msg::KeyDown, VKey::Digit0 + 1, 0});
    EXPECT_EQ(ex.GetVariable(5), 10);
}

TEST(PopupChoices, APopupWithNoTextsShowsNothingAndDoesNotWait) {
    Harness h;
    h.Start("BeginPopupVariableChoices 9999 9999 9999\nShowPopupChoicesToVariable $g5 -1\nLet $g6 1\n"
            "loop:\nGotoLine @loop\n",
            {}, {{"P", 0}}, AddChoicePictures);
    h.Passes(6);
    EXPECT_EQ(h.Ex().run_mode, 0);
    EXPECT_EQ(h.Ex().choice_shown, 0);
    EXPECT_EQ(h.Ex().GetVariable(6), 1);
}

TEST(RowChoices, TheRowsAreCentredOnTheScreenAndPickedByClickAndHover) {
    Harness h;
    h.Start("BeginSelectpopChoices 10 20 0\n"
            "SelectpopChoiceValue 1\ntext \"一\"\n"
            "SelectpopChoiceValue 2\ntext \"二\"\n"
            "SelectpopChoiceValue 3\ntext \"三\"\n"
            "ShowSelectpopChoicesToVariable $g5 -1\nloop:\nGotoLine @loop\n",
            {}, {{"S", 1}, {"US", 2}}, AddChoicePictures);
    h.RunToSelection();
    MainExecutive& ex = h.Ex();
    const SelectpopWindow& rows = ex.text_win.selectpop_win;
    EXPECT_EQ(rows.x, 540);
    EXPECT_EQ(rows.y, 205);  // (720 - 3 x 50) / 2 - 80
    EXPECT_EQ(rows.row_pitch, 50);
    const std::vector<Rect> rects = ex.text_win.choice_rects.Rects();
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[1], (Rect{540, 255, 740, 295}));
    ASSERT_TRUE(rows.list_picture);
    EXPECT_EQ(rows.list_picture->screen_rect, (Rect{540, 205, 740, 355}));
    const int64_t lit_before = ChannelSum(ex.Draw().FrameBuffer(), rects[2], 0);
    h.Send({Msg::MouseMove, 0, PackPoint(600, 320)});
    EXPECT_EQ(rows.hovered, 2);
    // The third row now shows the highlighted row picture.
    EXPECT_NE(ChannelSum(ex.Draw().FrameBuffer(), rects[2], 0), lit_before);
    EXPECT_EQ(ex.Draw().Entries().count(15), 1u);
    EXPECT_EQ(ex.Waits().last_mouse_x, 600);
    h.Send({Msg::MouseMove, 0, PackPoint(5, 5)});
    EXPECT_EQ(rows.hovered, -1);
    h.Click({600, 260});
    EXPECT_EQ(ex.GetVariable(5), 2);
    EXPECT_EQ(ex.run_mode, 0);
}

TEST(Choosing, HoverMarksTheChoiceUnderTheMouse) {
    Harness h;
    h.Start(kVariableChoices);
    h.RunToSelection();
    MainExecutive& ex = h.Ex();
    const Rect first = ex.text_win.choice_rects.Rects()[0];
    h.Send({Msg::MouseMove, 0, PackPoint(Centre(first).x, Centre(first).y)});
    EXPECT_EQ(ex.text_win.select_win.hovered, 0);
    EXPECT_EQ(ex.text_win.select_win.redraw, 1);
    h.Send({Msg::MouseMove, 0, PackPoint(Centre(first).x + 1, Centre(first).y)});
    EXPECT_EQ(ex.text_win.select_win.redraw, 0);  // the same choice: nothing drawn
    ex.input_lock = 1;
    h.Send({Msg::MouseMove, 0, PackPoint(5, 5)});
    EXPECT_EQ(ex.text_win.select_win.hovered, 0);  // the lock stops hover
}

TEST(ChoiceDrawing, TheHoveredChoiceTakesItsColourFromTheColourMode) {
    // Colour mode -1: the others dim, the hovered one in the text colour (brighter).
    // Another mode: the others in the normal colour (white), the hovered one in the
    // highlight colour (red 0xFB, green 0x79, blue 0x6A: less blue).
    for (int32_t mode : {-1, 1}) {
        Harness h;
        std::string source = kVariableChoices;
        source.replace(source.find("$g5 -1"), 6, "$g5 " + std::to_string(mode));
        h.Start(source);
        h.RunToSelection();
        MainExecutive& ex = h.Ex();
        const Surface& frame = ex.Draw().FrameBuffer();
        const Rect r = ex.text_win.choice_rects.Rects()[0];
        const Rect first{r.left, r.top, r.right, r.top + ex.text_win.line_height};
        const int64_t green = ChannelSum(frame, first, 1), blue = ChannelSum(frame, first, 0);
        ASSERT_GT(green, 0);
        const Surface before = frame;
        h.Send({Msg::MouseMove, 0, PackPoint(Centre(first).x, Centre(first).y)});
        ASSERT_EQ(ex.text_win.select_win.hovered, 0);
        // The redraw stays inside the choices' rectangles.
        int outside = 0;
        for (int32_t y = 0; y < frame.Height(); ++y)
            for (int32_t x = 0; x < frame.Width(); ++x) {
                bool inside = false;
                for (const Rect& c : ex.text_win.choice_rects.Rects()) inside = inside || c.Contains(x, y);
                if (!inside)
                    outside += std::memcmp(frame.MemoryRow(frame.Height() - 1 - y) + 3 * x,
                                           before.MemoryRow(frame.Height() - 1 - y) + 3 * x, 3) != 0;
            }
        EXPECT_EQ(outside, 0);
        if (mode == -1)
            EXPECT_GT(ChannelSum(frame, first, 1), green);
        else
            EXPECT_LT(ChannelSum(frame, first, 0), blue);
        // After a pick the colour mode is -1 again.
        h.Send({Msg::KeyDown, VKey::Digit0 + 1, 0});
        EXPECT_EQ(ex.text_win.choice_colour_mode, -1);
    }
}

TEST(Advance, AShownMessageIsReadByClicksAndItsChoicesPickedAfterIt) {
    Harness h;
    h.Start("ShowMessageWindow 9999\n"
            "> こんにちは\n"
            "WaitClick\n"
            "BeginVariableChoices\n"
            "ChoiceValue 1\ntext \"はい\\n\"\n"
            "ChoiceValue 2\ntext \"いいえ\\n\"\n"
            "ShowChoicesToVariable $g5 -1\n"
            "Let $g6 1\nloop:\nGotoLine @loop\n");
    MainExecutive& ex = h.Ex();
    // The text is typed, then the script waits for a click.
    for (int i = 0; i < 300 && !ex.MessageClickWait(); ++i) h.Passes(1);
    ASSERT_TRUE(ex.MessageClickWait());
    EXPECT_EQ(ex.text_win.shown, 1);
    h.Passes(5);
    EXPECT_EQ(ex.choice_shown, 0);
    h.Click({10, 10});
    h.RunToSelection();
    ASSERT_EQ(ex.text_win.choice_rects.Rects().size(), 2u);
    // Enter does not pick a choice: it has no position.
    h.Send({Msg::KeyDown, VKey::Return, 0});
    EXPECT_EQ(ex.run_mode, 1);
    h.Click(Centre(ex.text_win.choice_rects.Rects()[0]));
    EXPECT_EQ(ex.GetVariable(5), 1);
    h.Passes(3);
    EXPECT_EQ(ex.GetVariable(6), 1);
}
