// The Qt main window's geometry and presenting, under the offscreen platform.
#include "platform/qt/qt_window.h"
#include "qt_test_app.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QMenuBar>
#include <QPixmap>

namespace {


uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

// A surface whose every pixel differs from its neighbours.
Surface Pattern(int32_t w, int32_t h) {
    Surface s(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            s.SetPixel(x, y, uint32_t(x * 4) << 16 | uint32_t(y * 5) << 8 | 0x5A);
    return s;
}

TEST(QtWindowTest, ClientAreaIsExactlyTheGameSizeAndShowsPresentedPixels) {
    EnsureApp();
    constexpr int32_t W = 320, H = 200;
    QtWindow window;
    // As start-up sizes the window: a first guess, then corrected by the client size.
    Rect guess = window.AdjustWindowRect({50, 50, 1280, 720}, true, false);
    window.SetWindowRect(Rect::FromSize(guess.left, guess.top, guess.right, guess.bottom));
    Rect outer = window.WindowRect();
    Rect client = window.ClientRect();
    window.SetWindowRect(Rect::FromSize(outer.left, outer.top, outer.Width() + W - client.Width(),
                                        outer.Height() + H - client.Height()));
    window.Show();
    QCoreApplication::processEvents();

    EXPECT_EQ(window.ClientRect(), (Rect{0, 0, W, H}));
    QWidget* cw = window.ClientWidget();
    ASSERT_NE(cw, nullptr);
    const double ratio = cw->devicePixelRatioF();
    EXPECT_EQ(std::lround(cw->width() * ratio), W);
    EXPECT_EQ(std::lround(cw->height() * ratio), H);
    // The menu bar lies above the client area, inside the window.
    const int32_t menu = window.MenuBarHeight();
    EXPECT_GT(menu, 0);
    EXPECT_EQ(std::lround(cw->mapTo(window.TopWidget(), QPoint(0, 0)).y() * ratio), menu);
    EXPECT_EQ(std::lround(window.TopWidget()->height() * ratio), H + menu);

    const Surface s = Pattern(64, 48);
    window.Present(s, Rect::FromSize(8, 6, 20, 10), {100, 50});
    const QImage& image = window.ClientImage();
    ASSERT_EQ(image.size(), QSize(W, H));
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(Rgb(image, 100 + i, 50 + j), s.PixelAt(8 + i, 6 + j));
    EXPECT_EQ(Rgb(image, 99, 50), 0u);
    EXPECT_EQ(Rgb(image, 120, 50), 0u);
    EXPECT_EQ(Rgb(image, 100, 60), 0u);

    // What the client widget paints is the client image.
    QImage shown = cw->grab().toImage();
    EXPECT_EQ(Rgb(shown, 100, 50), s.PixelAt(8, 6));
    EXPECT_EQ(Rgb(shown, 119, 59), s.PixelAt(27, 15));
    EXPECT_EQ(Rgb(shown, 99, 50), 0u);

    // Stretching 2 x 2 source pixels over 8 x 8 gives 4 x 4 blocks.
    window.PresentStretched(s, Rect::FromSize(0, 0, 2, 2), Rect::FromSize(200, 100, 8, 8));
    EXPECT_EQ(Rgb(image, 200, 100), s.PixelAt(0, 0));
    EXPECT_EQ(Rgb(image, 203, 103), s.PixelAt(0, 0));
    EXPECT_EQ(Rgb(image, 204, 100), s.PixelAt(1, 0));
    EXPECT_EQ(Rgb(image, 207, 107), s.PixelAt(1, 1));
    EXPECT_EQ(Rgb(image, 208, 100), 0u);

    // Clipped at the client's edge; where the source leaves the surface, black.
    window.Present(s, Rect::FromSize(60, 40, 10, 10), {W - 5, H - 5});
    EXPECT_EQ(Rgb(image, W - 5, H - 5), s.PixelAt(60, 40));
    EXPECT_EQ(Rgb(image, W - 2, H - 1), s.PixelAt(63, 44));
    EXPECT_EQ(Rgb(image, W - 1, H - 1), 0u);

    window.FillClient({0, 0, 4, 4}, 0x123456);
    EXPECT_EQ(Rgb(image, 3, 3), 0x123456u);
    EXPECT_EQ(Rgb(image, 4, 3), 0u);
}

TEST(QtWindowTest, WindowRectRoundTripsAndHidingTheMenuGrowsTheClient) {
    EnsureApp();
    QtWindow window;
    window.Show();
    QCoreApplication::processEvents();
    const Rect outer = Rect::FromSize(40, 60, 500, 400);
    window.SetWindowRect(outer);
    EXPECT_EQ(window.WindowRect(), outer);
    const Rect client = window.ClientRect();
    const int32_t menu = window.MenuBarHeight();
    EXPECT_EQ(window.AdjustWindowRect(client, true, true).Height(), outer.Height());
    EXPECT_EQ(window.AdjustWindowRect(client, true, true).Width(), outer.Width());

    // The window keeps its rectangle; the client takes the menu bar's place.
    window.SetMenuShown(false);
    EXPECT_EQ(window.WindowRect(), outer);
    EXPECT_EQ(window.ClientRect().Height(), client.Height() + menu);
    EXPECT_EQ(window.ClientImage().height(), client.Height() + menu);
    window.SetMenuShown(true);
    EXPECT_EQ(window.ClientRect(), client);

    // Without caption the frame margins are gone: the client fills the window's width.
    window.SetCaptioned(false);
    EXPECT_EQ(window.WindowRect(), outer);
    const Rect bare = window.ClientRect();
    EXPECT_EQ(bare.Width(), outer.Width());
    EXPECT_EQ(bare.Height(), outer.Height() - menu);
    EXPECT_EQ(window.AdjustWindowRect(bare, false, true),
              (Rect{0, -menu, bare.right, bare.bottom}));
}

TEST(QtWindowTest, MenuBarIsDrawnInTheStylesColoursNotTheStagesBlack) {
    EnsureApp();
    QtWindow window;
    window.SetWindowRect(Rect::FromSize(20, 20, 400, 300));
    window.Show();
    QCoreApplication::processEvents();
    auto* bar = window.TopWidget()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    // The stage around a full-screen picture is black; the menu bar must not take that
    // colour from the top-level widget.
    const QColor expected = QApplication::palette(bar).color(QPalette::Window);
    EXPECT_EQ(bar->palette().color(QPalette::Window).name().toStdString(),
              expected.name().toStdString());
    const QImage strip = window.TopWidget()->grab(QRect(QPoint(0, 0), bar->size())).toImage();
    ASSERT_FALSE(strip.isNull());
    int64_t background = 0;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if ((strip.pixel(x, y) & 0xFFFFFFu) == (expected.rgb() & 0xFFFFFFu)) ++background;
    EXPECT_GT(background * 2, int64_t(strip.width()) * strip.height());
}

}  // namespace
