// The application's own dialogs through the headless dialog host: the about box and the
// shortcut-key help from their menu commands, the main window's timer and paint messages
// while a dialog is open, and the host's control behaviour that later dialogs rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "../resources/dialog_templates.h"
#include "executive/application_name.h"
#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "shell/orvella_app.h"

namespace {

// UTF-8 text, while the dialogs hold code page 932. Checks against it convert one side first, with
// Sjis for captions and Cp932ToUtf8 for the about line.
const char* kTitle = "ダイアログの試験";

// A started game on the headless platform. Deriving from HeadlessPlatform lets a test reach the
// window, the dialogs and the clock straight from the harness. The member order matters: app is
// destroyed first, then dir, then the platform base, so the app never outlives the folder or the
// platform it was given.
struct Harness : HeadlessPlatform {
    TempDir dir;
    std::unique_ptr<COrvellaApp> app;

    Harness() {
        // The display has to be described before StartUp below. The one listed mode, the desktop
        // and the game are all 640 x 480.
        display.modes = {{640, 480, 32, 60}};
        display.desktop = display.current = {640, 480, 32, 60};

        GameBuilder b(kTitle, 640, 480);
        for (const char* k : {"T", "P", "S", "US"}) b.SetKey(k, -1);
        ScriptAssembler as;
        // The script jumps back to its own label for ever, so the game does not run off the end of
        // its script while a test sends messages.
        b.AddScript(0, as.Assemble("loop:\nGotoLine @loop\n"));
        b.Write(dir.Path());
        app = MakeGameApp(platform, dir.Path());
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and a
        // constructor cannot contain one. A failed start is recorded and the test body still runs.
        EXPECT_TRUE(app->StartUp());
    }
    // Queues the message and runs the pass that handles it. A dialog opened by the command has
    // already run to its end when this returns, so a test must queue its player script before
    // calling it and may read Runs() right after.
    void Send(const MessageRecord& m) {
        window.Inject(m);
        RunPassAfter(*app, clock);
    }
};

// Returns the first control with the id, or null when there is none, so callers assert on the
// pointer before using it. The pointer leads into the run record and is good only as long as that
// record is.
const DialogControlState* FindControl(const DialogRunRecord& run, int32_t id) {
    for (const DialogControlState& c : run.controls)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

TEST(Dialogs, AboutBoxShowsTheGameTitleAndTheProgramsNameAndVersion) {
    Harness h;
    h.Send({Msg::Command, MenuCommand::About, 0});
    ASSERT_EQ(h.dialogs.Runs().size(), 1u);
    const DialogRunRecord& run = h.dialogs.Runs()[0];
    EXPECT_EQ(run.template_id, 102);
    EXPECT_EQ(run.caption, Sjis(kTitle));
    EXPECT_EQ(run.caption, h.app->Executive().ScriptStatus().game_title);
    const DialogControlState* line = FindControl(run, kAboutTextId);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->kind, DialogControlKind::Static);
    // The expected line is the title, two spaces, the program's name, " Version " and the version,
    // joined in UTF-8, so the control's text is converted before comparing.
    EXPECT_EQ(Cp932ToUtf8(line->text),
              std::string(kTitle) + "  " + kApplicationName + " Version " + kApplicationVersion);
    const DialogControlState* ok = FindControl(run, DialogCommand::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->kind, DialogControlKind::Button);
    EXPECT_EQ(ok->text, "OK");
    // Nobody at the screen: Enter presses OK.
    EXPECT_EQ(run.result, DialogCommand::Ok);
}

TEST(Dialogs, KeyHelpCommandRunsTemplate166AndTheGameGoesOn) {
    Harness h;
    h.dialogs.QueueScript([](HeadlessDialog& d) { d.PressEscape(); });
    h.Send({Msg::Command, MenuCommand::KeyHelp, 0});
    ASSERT_EQ(h.dialogs.Runs().size(), 1u);
    // All checks through this reference come before the second Send, which adds another run to the
    // same list.
    const DialogRunRecord& run = h.dialogs.Runs()[0];
    EXPECT_EQ(run.template_id, 166);
    EXPECT_EQ(run.caption, Sjis("ｼｮｰﾄｶｯﾄｷｰのﾍﾙﾌﾟ"));
    EXPECT_TRUE(run.controls.empty());
    EXPECT_EQ(run.result, DialogCommand::Cancel);
    // Neither dialog changes the run mode or leaves a message box behind.
    h.Send({Msg::Command, MenuCommand::About, 0});
    // No script was queued for this second dialog, so the host closed it with its own Enter;
    // otherwise Send would not have returned.
    EXPECT_EQ(h.dialogs.Runs().size(), 2u);
    EXPECT_EQ(h.app->Executive().run_mode, 0);
    EXPECT_TRUE(h.window.MessageBoxes().empty());
}

// The script runs inside the modal dialog, while Send is still under way. It stores what it sees
// in the outer locals, which are checked once the dialog is over.
TEST(Dialogs, TimerAndPaintReachTheMainWindowWhileADialogIsOpen) {
    Harness h;
    size_t timers_during = 0;
    size_t presents_during = 0;
    bool open_during = false;
    h.dialogs.QueueScript([&](HeadlessDialog& d) {
        const auto count_timers = [&] {
            const auto& sent = h.window.SentMessages();
            return size_t(std::count(sent.begin(), sent.end(), uint32_t(Msg::Timer)));
        };
        // Timer messages sent before the dialog stay in the list, so only the growth from this
        // count is attributed to the dialog.
        const size_t timers = count_timers();
        // Frames presented earlier are dropped here, so whatever Presents() holds afterwards came
        // from the messages below.
        h.window.ClearPresents();
        d.SendToWindow({Msg::Timer, 1, 0});
        d.SendToWindow({Msg::Timer, 1, 0});
        d.SendToWindow({Msg::Paint, 0, 0});
        timers_during = count_timers() - timers;
        presents_during = h.window.Presents().size();
        // Has to be read before the OK press, which ends the dialog.
        open_during = !d.Ended();
        d.Press(DialogCommand::Ok);
    });
    h.Send({Msg::Command, MenuCommand::KeyHelp, 0});
    ASSERT_EQ(h.dialogs.Runs().size(), 1u);
    EXPECT_TRUE(open_during);
    EXPECT_EQ(timers_during, 2u);
    // The paint reached the game's procedure, which presented the frame.
    EXPECT_GE(presents_during, 1u);
    EXPECT_EQ(h.dialogs.Runs()[0].result, DialogCommand::Ok);
}

// The control behaviour the save/load and settings dialogs build on.
TEST(Dialogs, HostChecksRadiosListsPagesAndCommandsBehaveAsTheHandlerExpects) {
    static constexpr DialogControlTemplate kPageControls[] = {
        {DialogControlKind::Slider, 1009, "", {0, 0, 100, 20}},
        {DialogControlKind::Check, 1013, "オートモード", {0, 30, 100, 50}},
    };
    static constexpr DialogTemplate kPage{159, "", 200, 100, kPageControls};
    static constexpr DialogControlTemplate kControls[] = {
        {DialogControlKind::Tab, 1022, "", {0, 0, 300, 30}},
        {DialogControlKind::Radio, 1082, "A", {0, 40, 50, 60}},
        {DialogControlKind::Radio, 1083, "B", {60, 40, 110, 60}},
        {DialogControlKind::Radio, 1084, "C", {120, 40, 170, 60}, DialogStyle::GroupStart},
        {DialogControlKind::List, 1006, "", {0, 70, 300, 190}},
        {DialogControlKind::Button, DialogCommand::Ok, "OK", {0, 200, 60, 220}, DialogStyle::DefaultButton},
        {DialogControlKind::Button, DialogCommand::Cancel, "Cancel", {70, 200, 130, 220}},
    };
    static constexpr DialogTemplate kDialog{158, "設定", 320, 240, kControls};

    // Released starts at -1, a value outside the slider's range, so the 120 read later can only
    // have come through OnNotify.
    struct PageHandler : DialogHandler {
        int32_t released = -1;
        void OnInit(Dialog& d) override {
            // The range has to be in place before the value, or there would be nothing to cut 300
            // down to 250.
            d.SetRange(1009, 0, 250);
            d.SetValue(1009, 300);  // clamped to the range
        }
        void OnNotify(Dialog&, int32_t id, DialogNotification code, int32_t value) override {
            if (id == 1009 && code == DialogNotification::SliderReleased) released = value;
        }
    } page_handler;
    // Keeps only a reference to the page's handler, which is therefore declared first and outlives
    // this one.
    struct Handler : DialogHandler {
        PageHandler& page_handler;
        Dialog* page = nullptr;
        int32_t tab = -1;
        bool refuse_ok = true;
        explicit Handler(PageHandler& p) : page_handler(p) {}
        void OnInit(Dialog& d) override {
            for (const char* t : {"文字", "音声", "画面"}) d.AddItem(1022, Sjis(t));
            page = &d.AddPage(kPage, {20, 40}, page_handler);
            d.SetRowSize(1006, 32, 4);
            for (int i = 0; i < 3; ++i) d.AddItem(1006, "");
            d.SetValue(1006, 5);  // past the rows: nothing selected
            d.SetValue(1006, 1);
        }
        // Fills an unselected row with its own index as the colour, so one pixel tells which row
        // was drawn: row 2 gives 2, and the selected row 1 gives 0xFF0000.
        void DrawListRow(Dialog&, int32_t, int32_t index, bool selected, Surface& row) override {
            row.Fill(selected ? 0xFF0000 : uint32_t(index));
        }
        // Returning false keeps the dialog open. The flag is cleared on the first OK, so the
        // second one is accepted; other commands pass at once.
        bool OnCommand(Dialog&, int32_t id) override {
            if (id == DialogCommand::Ok && refuse_ok) {
                refuse_ok = false;
                return false;
            }
            return true;
        }
        void OnNotify(Dialog&, int32_t id, DialogNotification code, int32_t value) override {
            if (id == 1022 && code == DialogNotification::TabChanged) tab = value;
        }
    } handler(page_handler);

    HeadlessDialogHost host;
    host.QueueScript([&](HeadlessDialog& d) {
        EXPECT_EQ(d.Value(1022), 0);
        // 1082 and 1083 share a group and 1084 starts the next. Pressing 1083 last therefore
        // clears 1082 but leaves 1084 checked.
        d.Press(1082);
        d.Press(1084);
        d.Press(1083);
        EXPECT_FALSE(d.IsChecked(1082));
        EXPECT_TRUE(d.IsChecked(1083));
        EXPECT_TRUE(d.IsChecked(1084));  // another group
        d.Notify(1022, DialogNotification::TabChanged, 2);
        EXPECT_EQ(handler.tab, 2);
        // Rows are drawn by the handler at the row size, the selected one marked.
        EXPECT_EQ(d.Value(1006), 1);
        // The pixel at (31, 3) is the last one of a 32 x 4 row, so the fill reached the far
        // corner.
        const Surface row2 = d.DrawRow(1006, 2);
        EXPECT_EQ(row2.Width(), 32);
        EXPECT_EQ(row2.Height(), 4);
        EXPECT_EQ(row2.PixelAt(31, 3), 2u);
        EXPECT_EQ(d.DrawRow(1006, 1).PixelAt(0, 0), 0xFF0000u);
        d.Notify(1006, DialogNotification::DoubleClick, 2);
        EXPECT_EQ(d.Value(1006), 2);

        // A fatal failure here returns from the script only; RunModal and the checks after it
        // still run.
        ASSERT_EQ(d.PageCount(), 1u);
        HeadlessDialog& page = d.Page(0);
        EXPECT_EQ(page.Value(1009), 250);
        // Page controls are placed relative to the page's origin: {0, 30, 100, 50} moved by (20,
        // 40) gives {20, 70, 120, 90}.
        EXPECT_EQ(page.ControlRect(1013), (Rect{20, 70, 120, 90}));
        page.Press(1013);
        EXPECT_TRUE(page.IsChecked(1013));
        page.Enable(1013, false);
        // The box is already checked, so a click that got through would clear it.
        page.Press(1013);  // a disabled control takes no clicks
        EXPECT_TRUE(page.IsChecked(1013));
        page.Notify(1009, DialogNotification::SliderReleased, 120);
        EXPECT_EQ(page_handler.released, 120);

        d.PressEnter();  // refused once by the handler
        EXPECT_FALSE(d.Ended());
        d.PressEnter();
        EXPECT_TRUE(d.Ended());
        d.Press(DialogCommand::Cancel);  // too late: the result stays
    });
    EXPECT_EQ(host.RunModal(kDialog, handler), DialogCommand::Ok);
    ASSERT_EQ(host.Runs().size(), 1u);
    // The template holds the caption in UTF-8, and the run record has it in code page 932.
    EXPECT_EQ(host.Runs()[0].caption, Sjis("設定"));
}
