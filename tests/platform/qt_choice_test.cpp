// A choice answered with the mouse in a real window, under the offscreen platform: the
// click on the second answer's place reaches the game through the Qt input translation.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "desktop_platform.h"
#include "gamedata/game_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/qt/qt_application.h"
#include "shell/orvella_app.h"
#include "qt_test_app.h"

namespace {


// Plays a script with two answers, clicks inside the rectangle the game reports for the second,
// and reads variable 1 to learn which branch ran. The press and release go straight to the client
// widget and are delivered before `Click` returns, but the script acts on them only in the passes
// run afterwards. Both waits have a limit on passes, so a choice that never appears or never
// answers fails instead of hanging.
void Click(QWidget* widget, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(widget->mapToGlobal(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    // The last button argument is the state after the event, so it is empty here although the left
    // button caused the release.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(widget->mapToGlobal(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

}  // namespace

TEST(QtChoiceTest, ClickingTheSecondAnswerTakesItsBranch) {
    EnsureApp();
    TempDir dir;
    GameBuilder game("選択のテスト", 640, 480);
    // The first answer stores 1 and jumps over the second branch; the second stores 2 and falls
    // into the endless `stay` loop. A value of 0 therefore means that neither branch has run.
    game.AddScript(0, ScriptAssembler().Assemble(
                          "ShowMessageWindow\n"
                          "BeginJumpChoices\n"
                          "ChoiceValue @yes\n"
                          "text \"はい\\n\"\n"
                          "ChoiceValue @no\n"
                          "text \"いいえ\\n\"\n"
                          "ShowChoices -1\n"
                          "yes:\n"
                          "Let $g1 1\n"
                          "GotoLine @stay\n"
                          "no:\n"
                          "Let $g1 2\n"
                          "stay:\n"
                          "GotoLine @stay\n"));
    game.Write(dir.Path());

    DesktopPlatform platform;
    QtWindow& window = platform.MainWindow();
    AppOptions options;
    options.game_folder = dir.Path();
    options.home = dir.Path() + "/home";
    COrvellaApp app(platform.Get(), options);
    ASSERT_TRUE(app.StartUp());
    ASSERT_EQ(app.Executive().ScriptStatus().startup_done, 1);
    MainExecutive& ex = app.Executive();

    for (int i = 0; i < 400 && ex.run_mode != 1; ++i) ASSERT_TRUE(app.RunPass());
    ASSERT_EQ(ex.run_mode, 1) << "the choices were not shown";
    const std::vector<Rect>& rects = ex.text_win.choice_rects.Rects();
    ASSERT_EQ(rects.size(), 2u);
    const Rect& second = rects[1];
    // Game and client coordinates are the same in a window (one device pixel per pixel
    // offscreen).
    Click(window.ClientWidget(), QPoint(second.left + 4, (second.top + second.bottom) / 2));
    // Stops at the first value other than 0, so a wrong branch ends the wait as well and shows up
    // as 1 below.
    for (int i = 0; i < 50 && ex.GetVariable(1) == 0; ++i) ASSERT_TRUE(app.RunPass());
    EXPECT_EQ(ex.GetVariable(1), 2);
    EXPECT_EQ(ex.run_mode, 0);
}
