// The Qt main window on a real X server: what the server shows is read back from it.
// The offscreen platform paints into memory and never flushes to a window system, so
// these tests run only when the test program runs on the xcb platform, e.g.
//   Xvfb :99 -screen 0 1600x1000x24 &
//   DISPLAY=:99 QT_QPA_PLATFORM=xcb test_backends --gtest_filter='QtRealDisplay*'
// Elsewhere (CTest runs every test offscreen) they are skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QApplication>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>

#include "platform/qt/qt_window.h"
#include "qt_test_app.h"

namespace {


bool OnXServer() { return QGuiApplication::platformName().startsWith(QLatin1String("xcb")); }

// Widget pixels as the server holds them.
QImage FromServer(QWidget* widget, const QRect& area) {
    const QPoint at = widget->mapToGlobal(area.topLeft());
    return widget->screen()
        ->grabWindow(0, at.x(), at.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

// Runs the game loop's drain (with the waiting executive's 1 ms pause) until `done`
// holds or two seconds have passed; paint messages re-present, as the game does.
template <typename Done, typename Repaint>
bool PumpUntil(QtWindow& window, Done done, Repaint repaint) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        MessageRecord m;
        while (window.PeekMessage(m)) {
            if (m.code == Msg::Paint) repaint();
        }
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(QtRealDisplayTest, MenuBarAndPresentedPicturesReachTheServer) {
    EnsureApp();
    if (!OnXServer()) GTEST_SKIP() << "needs the xcb platform and an X server";
    QtWindow window;
    window.SetTitle("real display test");
    window.SetWindowRect(Rect::FromSize(60, 40, 640, 480));
    window.Show();

    constexpr uint32_t kColour = 0x3366CC;
    Surface picture(64, 32);
    picture.Fill(kColour);
    const Rect at = Rect::FromSize(100, 80, 64, 32);
    auto present = [&] { window.Present(picture, Rect::FromSize(0, 0, 64, 32), {100, 80}); };
    present();

    QWidget* top = window.TopWidget();
    QWidget* client = window.ClientWidget();
    ASSERT_NE(top, nullptr);
    auto* bar = top->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const double ratio = client->devicePixelRatioF();
    const QColor bar_colour = QApplication::palette(bar).color(QPalette::Window);

    QImage shown, strip;
    const bool ok = PumpUntil(
        window,
        [&] {
            shown = FromServer(client, client->rect());
            strip = FromServer(bar, bar->rect());
            if (shown.isNull() || strip.isNull()) return false;
            // The right end of the bar holds no item: only the bar's background.
            const int x = int((at.left + 10) / ratio), y = int((at.top + 10) / ratio);
            return Rgb(shown, x, y) == kColour &&
                   Rgb(strip, strip.width() - 4, strip.height() / 2) ==
                       (bar_colour.rgb() & 0xFFFFFFu);
        },
        present);
    ASSERT_FALSE(shown.isNull());
    ASSERT_FALSE(strip.isNull());
    EXPECT_TRUE(ok) << "the server never showed the bar and the picture";
    // Inside the presented rectangle its colour, around it the black of an empty frame.
    EXPECT_EQ(Rgb(shown, int(at.left / ratio) + 1, int(at.top / ratio) + 1), kColour);
    EXPECT_EQ(Rgb(shown, int((at.right - 2) / ratio), int((at.bottom - 2) / ratio)), kColour);
    EXPECT_EQ(Rgb(shown, int(at.left / ratio) - 2, int(at.top / ratio) + 4), 0u);
    EXPECT_EQ(Rgb(shown, int(at.right / ratio) + 2, int(at.top / ratio) + 4), 0u);
    EXPECT_EQ(Rgb(strip, strip.width() - 4, strip.height() / 2), bar_colour.rgb() & 0xFFFFFFu);

    // A later present reaches the server too, without any repaint from the window system.
    picture.Fill(0xCC3300);
    window.Present(picture, Rect::FromSize(0, 0, 64, 32), {300, 200});
    EXPECT_TRUE(PumpUntil(
        window,
        [&] {
            shown = FromServer(client, client->rect());
            return !shown.isNull() && Rgb(shown, int(310 / ratio), int(210 / ratio)) == 0xCC3300u;
        },
        [] {}));
}

TEST(QtRealDisplayTest, FullScreenCoversTheScreenWithOrWithoutAWindowManager) {
    EnsureApp();
    if (!OnXServer()) GTEST_SKIP() << "needs the xcb platform and an X server";
    QtWindow window;
    window.SetWindowRect(Rect::FromSize(60, 40, 320, 240));
    window.Show();
    // The game pushes the frame and the menu bar off the screen.
    window.SetCaptioned(false);
    const Rect screen = window.ScreenRect();
    const int32_t menu = window.MenuBarHeight();
    window.SetWindowRect({screen.left, screen.top - menu, screen.right, screen.bottom});
    ASSERT_TRUE(window.FullScreenShown());
    EXPECT_EQ(window.ClientRect(), (Rect{0, 0, screen.Width(), screen.Height()}));

    constexpr uint32_t kColour = 0x22AA44;
    auto paint = [&] { window.FillClient(window.ClientRect(), kColour); };
    paint();
    QWidget* top = window.TopWidget();
    QImage shown;
    // The far corner of the screen shows the client area.
    const bool ok = PumpUntil(
        window,
        [&] {
            shown = top->screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
            return !shown.isNull() && Rgb(shown, shown.width() - 3, shown.height() - 3) == kColour &&
                   Rgb(shown, 2, 2) == kColour;
        },
        paint);
    EXPECT_TRUE(ok) << "the client area did not cover the screen; the window is "
                    << top->geometry().width() << "x" << top->geometry().height();
    EXPECT_EQ(top->geometry(), top->screen()->geometry());
}

}  // namespace
