// The Qt dialog host under the offscreen platform: dialogs built from their templates,
// ended by their buttons and keys, the main window's timer messages during the run, the
// controls later dialogs drive, and the unattended test answers.
#include "platform/qt/qt_dialog_host.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTimer>

#include "../resources/dialog_templates.h"
#include "platform/cp932.h"
#include "platform/qt/qt_window.h"
#include "qt_test_app.h"
#include "settings/settings_pages.h"

namespace {


// Runs `act` on the open dialog once it is shown.
void WhenOpen(const std::function<void(QDialog&)>& act) {
    // `RunModal` blocks, so this must be called before it; the timer then fires inside the
    // dialog's own event loop. The lambda keeps a copy of `act`, but whatever `act` captured by
    // reference must still exist when the timer fires.
    QTimer::singleShot(30, [act] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (d) {
            act(*d);
        } else {
            ADD_FAILURE() << "no modal dialog open";
        }
    });
}

// Sends the press straight to the widget, so the result does not depend on which window has the
// focus. No release follows.
void Key(QWidget& w, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&w, &down);
}

// Fills in the texts once the dialog is built. They go in through `Sjis` and are compared as
// Unicode strings, so the host's text conversion is tested along with the template.
struct AboutHandler : DialogHandler {
    void OnInit(Dialog& d) override {
        d.SetCaption(Sjis("試験の題名"));
        d.SetText(kAboutTextId, Sjis("試験の題名  Orvella Version 1.0"));
    }
};

// Counts timer messages alone, so other messages reaching the window cannot raise the number.
struct Counter : WindowProcedure {
    int timers = 0;
    void WindowProc(const MessageRecord& m) override {
        if (m.code == Msg::Timer) ++timers;
    }
};

}  // namespace

TEST(QtDialogHostTest, AboutBoxIsBuiltFromItsTemplateAndClosesOnOk) {
    EnsureApp();
    // The variable makes the host answer dialogs by itself, which would end this one before the
    // scripted action could look at it.
    qunsetenv("ORVELLA_TEST_ANSWERS");
    QtWindow window;
    QtDialogHost host(window);
    AboutHandler handler;
    QString title, line, ok_text;
    QRect line_place;
    bool ok_default = false;
    // Everything to be checked is copied into locals here, while the dialog is open; its widgets
    // are not touched after `RunModal` returns.
    WhenOpen([&](QDialog& d) {
        title = d.windowTitle();
        if (auto* l = d.findChild<QLabel*>(QString::number(kAboutTextId))) {
            line = l->text();
            line_place = l->geometry();
        }
        // Widgets are found by their control id written in decimal, and 1 is the id of the OK
        // button. The click comes last because it ends the dialog.
        if (auto* b = d.findChild<QPushButton*>("1")) {
            ok_text = b->text();
            ok_default = b->isDefault();
            b->click();
        }
    });
    EXPECT_EQ(host.RunModal(kDialog102, handler), DialogCommand::Ok);
    EXPECT_EQ(title, QString::fromUtf8("試験の題名"));
    EXPECT_EQ(line, QString::fromUtf8("試験の題名  Orvella Version 1.0"));
    EXPECT_EQ(line_place, QRect(16, 22, 284, 20));
    EXPECT_EQ(ok_text, "OK");
    EXPECT_TRUE(ok_default);
    EXPECT_FALSE(window.InModal());
}

TEST(QtDialogHostTest, KeysEndTheHelpDialogWhileTheWindowKeepsItsTimer) {
    EnsureApp();
    qunsetenv("ORVELLA_TEST_ANSWERS");
    QtWindow window;
    Counter counter;
    window.SetProcedure(&counter);
    window.SetTimer(1, 20);
    QtDialogHost host(window);
    DialogHandler plain;
    struct Case {
        int key;
        int32_t result;
    } cases[] = {{Qt::Key_Return, DialogCommand::Ok}, {Qt::Key_Escape, DialogCommand::Cancel}};
    for (const Case& c : cases) {
        // Starts again from 0 so that ticks from the first key's run cannot satisfy the check for
        // the second.
        counter.timers = 0;
        QString title;
        // Starts at -1 because 0 is the expected count: a callback that found no dialog cannot
        // pass for one that found no controls.
        int controls = -1;
        // At a period of 20 ms about 10 ticks fit into these 200 ms. The check asks for only 3,
        // which leaves room for a slow machine.
        QTimer::singleShot(200, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            title = d->windowTitle();
            controls = int(d->findChildren<QWidget*>().size());
            Key(*d, c.key);
        });
        EXPECT_EQ(host.RunModal(kDialog166, plain), c.result) << c.key;
        EXPECT_EQ(title, QString::fromUtf8("ｼｮｰﾄｶｯﾄｷｰのﾍﾙﾌﾟ"));
        EXPECT_EQ(controls, 0);
        // The timer reached the procedure straight from the dialog's loop.
        EXPECT_GE(counter.timers, 3) << c.key;
    }
    // `counter` is declared after `window` and so is destroyed first; the window must not keep a
    // pointer to it.
    window.SetProcedure(nullptr);
}

TEST(QtDialogHostTest, ControlsFollowTheHandlerAndReportThePlayersChanges) {
    EnsureApp();
    qunsetenv("ORVELLA_TEST_ANSWERS");
    // Places are given as edges, not as sizes: the second radio button runs from 160 to 310, which
    // is 150 wide. The ids serve as widget names in the lookups below.
    static constexpr DialogControlTemplate kControls[] = {
        {DialogControlKind::Tab, 1022, "", {0, 0, 300, 24}},
        {DialogControlKind::Check, 1013, "オートモード", {0, 30, 150, 50}},
        {DialogControlKind::Radio, 1082, "ハードウェアで拡大", {0, 60, 150, 80}},
        {DialogControlKind::Radio, 1083, "ソフトウェアで拡大", {160, 60, 310, 80}},
        {DialogControlKind::Slider, 1009, "", {0, 90, 200, 110}},
        {DialogControlKind::Combo, 1027, "", {0, 120, 200, 144}},
        {DialogControlKind::List, 1006, "", {0, 150, 200, 250}},
        {DialogControlKind::Button, DialogCommand::Ok, "OK", {0, 260, 60, 284}, DialogStyle::DefaultButton},
        {DialogControlKind::Button, DialogCommand::Cancel, "Cancel", {70, 260, 130, 284}},
    };
    static constexpr DialogTemplate kDialog{158, "設定", 320, 300, kControls};

    // Records commands and notifications in the order they arrive, and reads the controls when OK
    // is pressed, while they still exist.
    struct Handler : DialogHandler {
        std::vector<std::pair<int32_t, DialogNotification>> notes;
        std::vector<int32_t> commands;
        int32_t drawn_rows = 0;
        int32_t tab_at_ok = -1, slider_at_ok = -1, combo_at_ok = -1;
        bool check_at_ok = false, radio_at_ok = false;
        // Order matters: items are added before one of them is selected, and the range is set
        // before the value, because a slider's default maximum of 99 would cut 100 short.
        void OnInit(Dialog& d) override {
            for (const char* t : {"文字", "音声", "画面"}) d.AddItem(1022, Sjis(t));
            d.SetValue(1022, 1);
            d.SetChecked(1013, true);
            d.SetChecked(1083, true);
            d.SetRange(1009, 0, 250);
            d.SetValue(1009, 100);
            d.AddItem(1027, Sjis("default (60Hz)"));
            d.AddItem(1027, Sjis("75Hz"));
            d.SetValue(1027, 1);
            // Five rows of 40 are 200 high in a list 100 high, so they do not all fit at once.
            d.SetRowSize(1006, 200, 40);
            for (int i = 0; i < 5; ++i) d.AddItem(1006, "");
            d.SetValue(1006, 0);
        }
        // Returning true lets OK close the dialog; the values are taken before that.
        bool OnCommand(Dialog& d, int32_t id) override {
            commands.push_back(id);
            if (id == DialogCommand::Ok) {
                tab_at_ok = d.Value(1022);
                slider_at_ok = d.Value(1009);
                combo_at_ok = d.Value(1027);
                check_at_ok = d.IsChecked(1013);
                radio_at_ok = d.IsChecked(1082);
            }
            return true;
        }
        void OnNotify(Dialog&, int32_t id, DialogNotification code, int32_t) override {
            notes.push_back({id, code});
        }
        // Two plain colours let a single pixel tell whether the selected row was drawn as
        // selected.
        void DrawListRow(Dialog&, int32_t, int32_t, bool selected, Surface& row) override {
            ++drawn_rows;
            row.Fill(selected ? 0xFF0000 : 0x0000FF);
        }
    } handler;

    QtWindow window;
    QtDialogHost host(window);
    bool initial_ok = false;
    uint32_t selected_row_colour = 0;
    WhenOpen([&](QDialog& d) {
        auto* tabs = d.findChild<QTabBar*>("1022");
        auto* check = d.findChild<QCheckBox*>("1013");
        auto* hardware = d.findChild<QRadioButton*>("1082");
        auto* software = d.findChild<QRadioButton*>("1083");
        auto* slider = d.findChild<QSlider*>("1009");
        auto* combo = d.findChild<QComboBox*>("1027");
        auto* list = d.findChild<QWidget*>("1006");
        if (!tabs || !check || !hardware || !software || !slider || !combo || !list) return;
        // What the handler set, and no notification for it.
        initial_ok = tabs->count() == 3 && tabs->currentIndex() == 1 && check->isChecked() &&
                     software->isChecked() && slider->maximum() == 250 && slider->value() == 100 &&
                     combo->count() == 2 && combo->currentIndex() == 1 && handler.notes.empty();
        // Grabbing the list makes it paint. Point (10, 10) lies in row 0, which is 40 high and
        // selected, and the mask drops the alpha byte.
        const QImage shot = list->grab().toImage();
        selected_row_colour = shot.pixel(10, 10) & 0xFFFFFF;
        // The player's changes.
        tabs->setCurrentIndex(2);
        check->click();
        // Choosing this button also clears the other radio button, yet only the clicked one, 1082,
        // is expected as a command.
        hardware->click();
        // Steps the slider as a player would, from 100 to 101, and is expected to give both a
        // moved and a released notification.
        slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        d.findChild<QPushButton*>("1")->click();
    });
    EXPECT_EQ(host.RunModal(kDialog, handler), DialogCommand::Ok);
    EXPECT_TRUE(initial_ok);
    EXPECT_EQ(selected_row_colour, 0xFF0000u);
    EXPECT_GT(handler.drawn_rows, 0);
    EXPECT_EQ(handler.commands, (std::vector<int32_t>{1013, 1082, DialogCommand::Ok}));
    using N = DialogNotification;
    // The combo box is missing here because nothing changed it; its value at OK is still the 1 set
    // at the start.
    EXPECT_EQ(handler.notes, (std::vector<std::pair<int32_t, N>>{
                                 {1022, N::TabChanged}, {1009, N::SliderMoved}, {1009, N::SliderReleased}}));
    EXPECT_EQ(handler.tab_at_ok, 2);
    EXPECT_EQ(handler.slider_at_ok, 101);
    EXPECT_EQ(handler.combo_at_ok, 1);
    EXPECT_FALSE(handler.check_at_ok);
    EXPECT_TRUE(handler.radio_at_ok);
}

TEST(QtDialogHostTest, UnattendedRunsAnswerWithEnterAtOnce) {
    EnsureApp();
    // Set before the dialogs run, so no scripted action is needed to close them.
    qputenv("ORVELLA_TEST_ANSWERS", "ok");
    QtWindow window;
    QtDialogHost host(window);
    AboutHandler about;
    DialogHandler plain;
    EXPECT_EQ(host.RunModal(kDialog102, about), DialogCommand::Ok);
    EXPECT_EQ(host.RunModal(kDialog166, plain), DialogCommand::Ok);
    // A dialog that refuses Enter is answered with Esc.
    struct Refuses : DialogHandler {
        // False for OK keeps the dialog open; any other id is accepted, so the Esc that follows
        // can end it with Cancel.
        bool OnCommand(Dialog&, int32_t id) override { return id != DialogCommand::Ok; }
    } refuses;
    EXPECT_EQ(host.RunModal(kDialog102, refuses), DialogCommand::Cancel);
    // The environment belongs to the whole process, so the setting would otherwise carry over into
    // later tests.
    qunsetenv("ORVELLA_TEST_ANSWERS");
}

TEST(QtDialogHostTest, TheSettingsDialogShowsItsPagesAndReadsThemBackOnOk) {
    EnsureApp();
    qunsetenv("ORVELLA_TEST_ANSWERS");
    TabDialog settings;
    // These values are the state before the dialog opens; the same object is read again after OK.
    settings.text.speed_position = 100;
    settings.text.font_names = {Sjis("ＭＳ ゴシック"), Sjis("ＭＳ 明朝")};
    settings.sound.bgm_volume = -2000;
    QtWindow window;
    QtDialogHost host(window);
    bool pages_ok = false;
    QString speed_label;
    WhenOpen([&](QDialog& d) {
        auto* tabs = d.findChild<QTabBar*>("1022");
        // The text page comes first and is the one shown; its speed slider is the first.
        auto* speed = d.findChild<QSlider*>("1009");
        if (!tabs || !speed) return;
        pages_ok = tabs->count() == 3 && tabs->currentIndex() == 0 && speed->isVisible() && speed->value() == 100;
        // Goes to 150 directly, then one step as the player would make it, to 151. The label is
        // read after the step, so its text belongs to 151.
        speed->setValue(150);
        speed->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        if (auto* label = d.findChild<QLineEdit*>("1039")) speed_label = label->text();
        d.findChild<QPushButton*>("1")->click();
    });
    EXPECT_EQ(host.RunModal(kDialog158, settings), DialogCommand::Ok);
    EXPECT_TRUE(pages_ok);
    EXPECT_EQ(speed_label, QString("0099 msec"));
    EXPECT_EQ(settings.result, TabDialog::kResultOk);
    EXPECT_EQ(settings.text.speed_position, 151);
    // The sound page was never touched, so reading all pages back must leave its volume as it was.
    EXPECT_EQ(settings.sound.bgm_volume, -2000);
}
