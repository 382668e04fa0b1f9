// The program's start-up and game loop on the Qt platform, under the offscreen platform:
// the window gets the game's size and title, the loop runs, and the close box asks the
// quit question through a real message box.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include "desktop_platform.h"
#include "gamedata/game_builder.h"
#include "gamedata/temp_dir.h"
#include "platform/qt/qt_application.h"
#include "shell/orvella_app.h"
#include "qt_test_app.h"

namespace {


// Answers the main window's message boxes with the given keys, one box each.
class BoxAnswerer {
public:
    BoxAnswerer(QtWindow& window, std::deque<int> keys) : window_(window), keys_(std::move(keys)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(20);
    }
    const std::vector<QString>& Texts() const { return texts_; }

private:
    void Poll() {
        QWidget* top = window_.TopWidget();
        if (!top) return;
        for (QMessageBox* box : top->findChildren<QMessageBox*>()) {
            if (!box->isVisible() || box->property("answered").toBool()) continue;
            box->setProperty("answered", true);
            texts_.push_back(box->text());
            int key = keys_.empty() ? Qt::Key_Escape : keys_.front();
            if (!keys_.empty()) keys_.pop_front();
            QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &e);
        }
    }

    QtWindow& window_;
    std::deque<int> keys_;
    QTimer timer_;
    std::vector<QString> texts_;
};

TEST(QtAppTest, RunsTheGameInARealWindowAndClosesThroughTheQuitQuestion) {
    EnsureApp();
    TempDir dir;
    GameBuilder game("窓のテスト", 320, 200);
    game.AddScript(0, {});
    game.Write(dir.Path());

    DesktopPlatform platform;
    QtWindow& window = platform.MainWindow();
    AppOptions options;
    options.game_folder = dir.Path();
    options.home = dir.Path() + "/home";
    COrvellaApp app(platform.Get(), options);
    BoxAnswerer answerer(window, {Qt::Key_Escape, Qt::Key_Return});  // first No, then Yes

    ASSERT_TRUE(app.StartUp());
    ASSERT_EQ(app.Executive().ScriptStatus().startup_done, 1) << "start-up reported an error";
    EXPECT_EQ(window.ClientRect(), (Rect{0, 0, 320, 200}));
    QWidget* top = window.TopWidget();
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isVisible());
    EXPECT_EQ(top->windowTitle(), QString::fromUtf8("窓のテスト"));
    QWidget* client = window.ClientWidget();
    EXPECT_EQ(std::lround(client->width() * client->devicePixelRatioF()), 320);

    for (int i = 0; i < 5; ++i) ASSERT_TRUE(app.RunPass());

    // The close box: answered No, the window stays.
    top->close();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(app.RunPass());
    ASSERT_EQ(answerer.Texts().size(), 1u);
    EXPECT_EQ(answerer.Texts()[0], QString::fromUtf8("終了しますか？"));
    EXPECT_FALSE(window.IsDestroyed());
    EXPECT_TRUE(top->isVisible());

    // Asked again, Yes closes, destroys and ends the loop.
    top->close();
    bool running = true;
    for (int i = 0; i < 20 && running; ++i) running = app.RunPass();
    EXPECT_FALSE(running);
    EXPECT_EQ(answerer.Texts().size(), 2u);
    EXPECT_TRUE(window.IsDestroyed());
    app.ShutDown();
}

}  // namespace
