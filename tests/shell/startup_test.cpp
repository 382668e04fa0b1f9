// Start-up and the game loop with the headless platform.
#include <gtest/gtest.h>

#include <filesystem>

#include "gamedata/game_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "shell/orvella_app.h"

namespace {

// Deriving from the headless platform lets a test reach the fake window and clock directly while
// the app runs on the same objects. The tests declare it before the app, so it is destroyed after
// the app.
struct Harness : HeadlessPlatform {
    AppOptions Options(const std::string& folder, const std::string& command_line = "") {
        AppOptions o;
        o.game_folder = folder;
        o.command_line = command_line;
        // Home lies inside the temporary game folder, so a path built from it stays in that
        // folder.
        o.home = folder + "/home";
        return o;
    }
};

}  // namespace

TEST(StartUp, MissingSystemFileReportsPhaseOneAndClosesWithoutQuestion) {
    TempDir dir;
    Harness h;
    COrvellaApp app(h.platform, h.Options(dir.Path()));
    // StartUp returns true even though the start fails. The failure shows in the message box and
    // in the posted close, so a caller can't detect it from the return value.
    ASSERT_TRUE(app.StartUp());

    ASSERT_EQ(h.window.MessageBoxes().size(), 1u);
    const MessageBoxRecord& box = h.window.MessageBoxes()[0];
    EXPECT_EQ(box.text, dir.Path() + "/dSy.dat" + Sjis("開けません"));
    EXPECT_EQ(box.caption, Sjis("初期起動エラー 1"));
    // Masking leaves just the icon bits, so this check says nothing about the buttons.
    EXPECT_EQ(box.flags & MessageBoxFlags::IconMask, uint32_t(MessageBoxFlags::IconError));
    EXPECT_EQ(app.Executive().ScriptStatus().running, 0);
    EXPECT_EQ(app.Executive().ScriptStatus().startup_done, 0);
    EXPECT_EQ(h.window.Title(), COrvellaApp::kAppName);  // no game title was read
    EXPECT_TRUE(h.window.Shown());

    // The posted close is dispatched in the first pass: no question, the window is
    // destroyed and the quit message ends the loop in that same pass.
    EXPECT_FALSE(app.RunPass());
    EXPECT_EQ(h.window.MessageBoxes().size(), 1u);
    EXPECT_TRUE(h.window.IsDestroyed());
    EXPECT_FALSE(h.window.MenuDestroyed());  // the close path of a started game did not run
    EXPECT_FALSE(std::filesystem::exists(dir.File("gsave00.dat")));
    app.ShutDown();
}

TEST(StartUp, FirstFrameTimeIsMeasuredFromProcessStart) {
    TempDir dir;
    Harness h;
    COrvellaApp app(h.platform, h.Options(dir.Path()));
    ASSERT_TRUE(app.StartUp());
    // The clock moves after StartUp and before the first pass, so that pass has to report the full
    // 1234. With no game in the folder the same pass also ends the loop, which is why its result
    // is ignored.
    h.clock.Set(1234);
    app.RunPass();
    EXPECT_EQ(app.Executive().Waits().frame_time, 1234);
}

namespace {

// A game whose script 0 sets game variable 1 to 10 and script 7 sets variable 2 to 70.
void WriteGame(const std::string& folder, int32_t w = 320, int32_t h = 200) {
    // The size is a parameter so that tests can write an invalid game or a frame small enough to
    // check pixel by pixel. Script 0 assigns variable 1 twice, 10 and then 11, which makes two
    // successive passes distinguishable.
    GameBuilder b("起動テスト", w, h);
    ScriptAssembler as;
    b.AddScript(0, as.Assemble("Let $g1 10\nLet $g1 11"));
    b.AddScript(7, as.Assemble("Let $g2 70"));
    b.Write(folder);
}

}  // namespace

TEST(StartUp, AGameStartsWithItsTitleSizeTimerAndMenu) {
    TempDir dir;
    WriteGame(dir.Path());
    Harness h;
    COrvellaApp app(h.platform, h.Options(dir.Path()));
    ASSERT_TRUE(app.StartUp());
    EXPECT_TRUE(h.window.MessageBoxes().empty());
    EXPECT_EQ(h.window.Title(), Sjis("起動テスト"));
    EXPECT_EQ(h.window.ClientRect(), (Rect{0, 0, 320, 200}));
    EXPECT_TRUE(h.window.TimerSet(kMainTimerId));
    EXPECT_TRUE(h.window.MenuChecked(MenuCommand::TextSpeedDefault));
    EXPECT_EQ(app.Executive().ScriptStatus().startup_done, 1);
    // A completed start ends in phase 4, while the failing starts in these tests are reported with
    // a 1 in the caption.
    EXPECT_EQ(app.Executive().ScriptStatus().startup_phase, 4);
    EXPECT_EQ(app.Executive().Draw().FrameBuffer().Width(), 320);
    // The script runs one instruction per pass.
    app.RunPass();
    EXPECT_EQ(app.Executive().GetVariable(1), 10);
    app.RunPass();
    EXPECT_EQ(app.Executive().GetVariable(1), 11);
}

TEST(StartUp, AStartScriptRunsFirstAndScriptZeroFollows) {
    struct Case {
        const char* command_line;
        // The expected call stack depth after StartUp. With "7", script 7 is current and one frame
        // waits beneath it for script 0. An empty, zero or non-numeric command line starts script
        // 0 directly, with no frame.
        size_t frames;
    } cases[] = {{"", 0}, {"0", 0}, {"abc", 0}, {"7", 1}};
    for (const Case& c : cases) {
        TempDir dir;
        WriteGame(dir.Path());
        Harness h;
        COrvellaApp app(h.platform, h.Options(dir.Path(), c.command_line));
        ASSERT_TRUE(app.StartUp());
        EXPECT_EQ(app.Executive().Variables().call_stack.size(), c.frames) << c.command_line;
        EXPECT_EQ(app.Executive().ScriptStatus().current_script, c.frames ? 7 : 0) << c.command_line;
    }
    TempDir dir;
    WriteGame(dir.Path());
    Harness h;
    COrvellaApp app(h.platform, h.Options(dir.Path(), "7"));
    ASSERT_TRUE(app.StartUp());
    app.RunPass();
    EXPECT_EQ(app.Executive().GetVariable(2), 70);
    // Variable 1 is still 0, so no line of script 0 ran before script 7.
    EXPECT_EQ(app.Executive().GetVariable(1), 0);
    // Script 0 then runs from its first line.
    std::vector<int32_t> seen;
    // Returning from script 7 may take passes of its own, so the loop doesn't fix the pass in
    // which each value appears. It records changes of variable 1, skipping zeros and repeats, and
    // the order 10, 11 is checked afterwards.
    for (int i = 0; i < 6; ++i) {
        app.RunPass();
        int32_t v = app.Executive().GetVariable(1);
        if (v != 0 && (seen.empty() || seen.back() != v)) seen.push_back(v);
    }
    EXPECT_EQ(app.Executive().ScriptStatus().current_script, 0);
    // This must stop the test when values are missing, because the next lines index the first two
    // elements.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], 10);
    EXPECT_EQ(seen[1], 11);
    EXPECT_TRUE(app.Executive().Variables().call_stack.empty());
}

TEST(StartUp, AGameSizeThatIsNotPositiveIsAStartUpError) {
    TempDir dir;
    // A width of 0 is enough to fail the start, even with a valid height of 200.
    WriteGame(dir.Path(), 0, 200);
    Harness h;
    COrvellaApp app(h.platform, h.Options(dir.Path()));
    ASSERT_TRUE(app.StartUp());
    ASSERT_EQ(h.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.window.MessageBoxes()[0].caption, Sjis("初期起動エラー 1"));
    EXPECT_FALSE(app.RunPass());
    EXPECT_TRUE(h.window.IsDestroyed());
}

TEST(Shutdown, TheQuitQuestionKeepsOrClosesTheWindow) {
    TempDir dir;
    WriteGame(dir.Path());
    Harness h;
    COrvellaApp app(h.platform, h.Options(dir.Path()));
    ASSERT_TRUE(app.StartUp());

    // The answer is queued before the pass because the question is asked and answered inside
    // RunPass.
    h.window.QueueAnswer(MessageBoxAnswer::No);
    h.window.Inject({Msg::Close, 0, 0});
    EXPECT_TRUE(app.RunPass());
    ASSERT_EQ(h.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.window.MessageBoxes()[0].text, Sjis("終了しますか？"));
    EXPECT_EQ(h.window.MessageBoxes()[0].caption, Sjis("起動テスト"));
    EXPECT_EQ(h.window.MessageBoxes()[0].flags,
              uint32_t(MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion));
    EXPECT_FALSE(h.window.IsDestroyed());
    EXPECT_FALSE(h.window.MenuDestroyed());

    h.window.QueueAnswer(MessageBoxAnswer::Yes);
    h.window.Inject({Msg::Close, 0, 0});
    EXPECT_FALSE(app.RunPass());  // close, destroy, then the quit message ends the loop
    // Unlike after a failed start, closing a started game also destroys the menu.
    EXPECT_TRUE(h.window.MenuDestroyed());
    EXPECT_TRUE(h.window.IsDestroyed());
    EXPECT_EQ(h.window.SentMessages(), std::vector<uint32_t>{Msg::Destroy});
    EXPECT_EQ(app.LastMessage().code, uint32_t(Msg::Quit));
    app.ShutDown();
}

TEST(GameLoop, TheLastRetrievedMessageIsHandedToTheNextTick) {
    TempDir dir;
    WriteGame(dir.Path());
    Harness h;
    COrvellaApp app(h.platform, h.Options(dir.Path()));
    ASSERT_TRUE(app.StartUp());
    h.window.Inject({Msg::MouseMove, 0, PackPoint(3, 4)});
    // A button press suits this test because a left button release in mode 0 is consumed and would
    // leave a message code of 0.
    h.window.Inject({Msg::LButtonDown, MouseKeys::LButton, PackPoint(5, 6)});
    app.RunPass();
    EXPECT_EQ(app.LastMessage(), (MessageRecord{Msg::LButtonDown, MouseKeys::LButton, PackPoint(5, 6)}));
    app.RunPass();  // nothing new: the record keeps the last message
    // The addresses are compared, not the contents: the tick gets a pointer to the app's own
    // record, so that record has to outlive the tick.
    EXPECT_EQ(app.Executive().ScriptStatus().tick_message, &app.LastMessage());
    EXPECT_EQ(app.Executive().ScriptStatus().tick_message->code, uint32_t(Msg::LButtonDown));
}

TEST(Presenting, QueuedRectanglesReachTheWindowClippedAndShifted) {
    TempDir dir;
    WriteGame(dir.Path(), 8, 6);
    Harness h;
    COrvellaApp app(h.platform, h.Options(dir.Path()));
    ASSERT_TRUE(app.StartUp());
    Surface& frame = app.Executive().Draw().FrameBuffer();
    // Each pixel encodes its position, x in red and y in green, and the blue 7 keeps it from being
    // 0. Pixel (2, 2) is 0x020207, so it can't be mistaken for an unpainted one.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) frame.SetPixel(x, y, uint32_t(0x010000 * x + 0x000100 * y + 7));
    // Drops the presents recorded so far, so that the count below covers just the two queued here.
    h.window.ClearPresents();
    // The area form takes a position and a size, so this covers x and y from 1 to 2. The rectangle
    // form on the next line takes edges.
    app.Executive().QueueDirtyArea(1, 1, 2, 2);
    app.Executive().QueueDirtyRect({6, 4, 20, 20});  // runs off the frame
    app.PresentFrame();
    ASSERT_EQ(h.window.Presents().size(), 2u);
    EXPECT_EQ(h.window.Presents()[1].src, (Rect{6, 4, 8, 6}));
    EXPECT_EQ(h.window.ClientImage().PixelAt(2, 2), frame.PixelAt(2, 2));
    EXPECT_EQ(h.window.ClientImage().PixelAt(7, 5), frame.PixelAt(7, 5));
    EXPECT_EQ(h.window.ClientImage().PixelAt(4, 4), 0u);  // not queued
    EXPECT_TRUE(app.Executive().DirtyRects().Empty());

    // Quake offsets shift the source; the part that would leave the frame is cut.
    app.Executive().Draw().geometry.quake_x = 2;
    app.Executive().QueueDirtyArea(0, 0, 8, 1);
    // This clears the window's record of presents, not the queue, so the area queued above is
    // still presented.
    h.window.ClearPresents();
    app.PresentFrame();
    ASSERT_EQ(h.window.Presents().size(), 1u);
    // The source 0 to 8 moves by 2 to 2 to 10 and is cut at the frame's width of 8. The
    // destination shrinks to the same 6 pixels, so nothing is stretched.
    EXPECT_EQ(h.window.Presents()[0].src, (Rect{2, 0, 8, 1}));
    EXPECT_EQ(h.window.Presents()[0].dst, (Rect{0, 0, 6, 1}));
}

TEST(StartUp, AMissingScriptZeroIsAPhaseOneErrorAndTheWindowCloses) {
    TempDir dir;
    GameBuilder b("台本なし", 320, 200);
    // Script 3 alone gives a readable game that has no script 0 to start with.
    b.AddScript(3, ScriptAssembler().Assemble("Let $g1 1"));
    b.Write(dir.Path());
    Harness h;
    COrvellaApp app(h.platform, h.Options(dir.Path()));
    ASSERT_TRUE(app.StartUp());
    ASSERT_EQ(h.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.window.MessageBoxes()[0].text, Sjis("開始スクリプトを開けません"));
    EXPECT_EQ(h.window.MessageBoxes()[0].caption, Sjis("初期起動エラー 1"));
    EXPECT_FALSE(app.RunPass());
    EXPECT_TRUE(h.window.IsDestroyed());
    EXPECT_EQ(h.window.MessageBoxes().size(), 1u);  // no quit question
}
