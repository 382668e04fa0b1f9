// Display modes on the desktop: the mode list, and a "switched" mode shown scaled to the
// screen by the main window, under the offscreen platform.
#include "platform/qt/qt_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QMenuBar>
#include <QMouseEvent>

#include "platform/qt/qt_application.h"
#include "platform/qt/qt_window.h"
#include "qt_test_app.h"

namespace {


bool Has(const std::vector<DisplayMode>& modes, DisplayMode m) {
    return std::find(modes.begin(), modes.end(), m) != modes.end();
}

std::vector<MessageRecord> Drain(QtWindow& w, uint32_t code) {
    std::vector<MessageRecord> out;
    MessageRecord m;
    while (w.PeekMessage(m)) {
        if (m.code == code) out.push_back(m);
    }
    return out;
}

TEST(QtDisplayTest, ModeListHoldsTheUsualSizesThatFitAndTheScreensOwn) {
    auto modes = QtDisplay::ModesFor(1920, 1080, 60);
    EXPECT_TRUE(Has(modes, {1280, 720, 32, 60}));
    EXPECT_TRUE(Has(modes, {1280, 1024, 16, 60}));
    EXPECT_TRUE(Has(modes, {1920, 1080, 32, 60}));
    EXPECT_FALSE(Has(modes, {1920, 1200, 32, 60}));
    EXPECT_FALSE(Has(modes, {2560, 1440, 32, 60}));
    EXPECT_EQ(modes.back(), (DisplayMode{1920, 1080, 32, 60}));
    EXPECT_TRUE(
        std::is_sorted(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
            return std::tie(a.width, a.height, a.bits) < std::tie(b.width, b.height, b.bits);
        }));

    // A screen of an unusual size offers itself, and nothing larger in either direction.
    auto small = QtDisplay::ModesFor(1024, 600, 75);
    EXPECT_EQ(small.back(), (DisplayMode{1024, 600, 32, 75}));
    EXPECT_TRUE(Has(small, {800, 600, 32, 75}));
    EXPECT_FALSE(Has(small, {1024, 768, 32, 75}));
    EXPECT_FALSE(Has(small, {1280, 720, 32, 75}));
}

TEST(QtDisplayTest, ASwitchedModeIsShownScaledToTheScreenWithTheMenuOnlyWhenRevealed) {
    EnsureApp();
    QtWindow window;
    QtDisplay display(window);
    window.Show();
    QCoreApplication::processEvents();
    const Rect screen = window.ScreenRect();
    ASSERT_GE(screen.Width(), 640);
    ASSERT_GE(screen.Height(), 480);
    QMenuBar* menu_bar = window.TopWidget()->findChild<QMenuBar*>();
    ASSERT_NE(menu_bar, nullptr);

    // As the game enters exclusive full screen: no caption, the window over the mode's
    // screen with its menu bar above the top edge.
    const DisplayMode mode{640, 480, 32, 0};
    ASSERT_TRUE(display.TestMode(mode));
    EXPECT_FALSE(display.TestMode({641, 480, 32, 0}));
    window.SetCaptioned(false);
    const int32_t menu = window.MenuBarHeight();
    ASSERT_TRUE(display.ChangeMode(mode));
    window.SetWindowRect({0, -menu, 640, 480});
    QCoreApplication::processEvents();
    DisplayMode current;
    ASSERT_TRUE(display.CurrentMode(current));
    EXPECT_EQ(current.width, 640);

    EXPECT_TRUE(window.FullScreenShown());
    EXPECT_EQ(window.ClientRect(), (Rect{0, 0, 640, 480}));
    EXPECT_FALSE(menu_bar->isVisible());
    // The picture is scaled to the screen, aspect kept, centred.
    QWidget* client = window.ClientWidget();
    const double ratio = client->devicePixelRatioF();
    const double scale = std::min(screen.Width() / 640.0, screen.Height() / 480.0);
    QRect placed = client->geometry();
    EXPECT_NEAR(placed.width() * ratio, 640 * scale, 1.0);
    EXPECT_NEAR(placed.height() * ratio, 480 * scale, 1.0);
    EXPECT_NEAR(placed.x() * ratio, (screen.Width() - 640 * scale) / 2, 1.0);
    EXPECT_NEAR(placed.y() * ratio, (screen.Height() - 480 * scale) / 2, 1.0);

    // A click in the middle of the picture is the middle of the client area.
    Drain(window, Msg::Null);
    QPointF middle(placed.width() / 2.0, placed.height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, middle, client->mapToGlobal(middle), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(client, &press);
    std::vector<MessageRecord> clicks = Drain(window, Msg::LButtonDown);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NEAR(PointX(clicks[0].lParam), 320, 1);
    EXPECT_NEAR(PointY(clicks[0].lParam), 240, 1);

    // Presented pixels fill the screen's picture.
    Surface s(640, 480);
    s.Fill(0x00FF00);
    window.Present(s, {0, 0, 640, 480}, {0, 0});
    QImage shown = client->grab().toImage();
    EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() - 1) & 0xFFFFFFu, 0x00FF00u);

    // The top-edge reveal: the window moves down and its menu bar comes onto the screen.
    window.SetWindowRect({0, 0, 640, 480});
    EXPECT_TRUE(window.FullScreenShown());
    EXPECT_TRUE(menu_bar->isVisible());
    EXPECT_EQ(window.ClientRect().Height(), 480 - menu);
    EXPECT_GT(client->geometry().top(), menu_bar->geometry().top());

    // Back to the desktop and a window.
    display.RestoreMode();
    window.SetCaptioned(true);
    window.SetWindowRect(Rect::FromSize(50, 50, 400, 300));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.FullScreenShown());
    EXPECT_TRUE(menu_bar->isVisible());
    EXPECT_EQ(std::lround(client->width() * ratio), window.ClientRect().Width());
    EXPECT_EQ(std::lround(client->height() * ratio), window.ClientRect().Height());
}

}  // namespace
