// A picture that a script shows reaches the Qt window's client image through the loop's
// presenting, under the offscreen platform.
#include <gtest/gtest.h>

#include <chrono>

#include <QCoreApplication>
#include <QImage>

#include "desktop_platform.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/qt/qt_application.h"
#include "shell/orvella_app.h"
#include "qt_test_app.h"

namespace {


// Runs a small generated game through the real application object and reads the result from the
// window's client image. The script shows a picture and later clears the screen; each RunPass call
// moves it on, and the pixels are compared between passes. Alpha is masked off so that colours
// compare as plain 0xRRGGBB values.
uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

TEST(QtPictureTest, AShownPictureAndAClearedScreenReachTheWindowImage) {
    EnsureApp();
    TempDir dir;
    GameBuilder game("絵のテスト", 160, 120);
    game.SetKey("L", 4);
    ScriptAssembler as;
    game.AddScript(0, as.Assemble("ShowPicture 0 30 40 1\n"
                                  "QueueRemovePicture 0\n"
                                  "ReplaceQueuedPictures\n"
                                  "Wait 100\n"
                                  "ClearAllWithTransition 0\n"
                                  "Wait 100000\n"));
    RgbaImage picture(12, 8);
    // Green follows x and blue follows y, so no two pixels match and a shifted or transposed copy
    // fails. The last one, (11, 7), is 0x208BC7.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 12; ++x) picture.Set(x, y, 0x20, 0x80 + uint8_t(x), 0xC0 + uint8_t(y));
    game.AddEntry('b', BuildPngPictureEntry(EncodePng(picture)));
    game.Write(dir.Path());

    DesktopPlatform platform;
    QtWindow& window = platform.MainWindow();
    AppOptions options;
    options.game_folder = dir.Path();
    options.home = dir.Path() + "/home";
    COrvellaApp app(platform.Get(), options);
    ASSERT_TRUE(app.StartUp());
    ASSERT_EQ(app.Executive().ScriptStatus().startup_done, 1) << "start-up reported an error";
    // Held by reference across the passes below, so later reads see what has been presented since.
    const QImage& image = window.ClientImage();
    ASSERT_EQ(image.size(), QSize(160, 120));

    // Three instructions, one per pass: the picture's area is presented.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.RunPass());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(Rgb(image, 30 + x, 40 + y), 0x20u << 16 | uint32_t(0x80 + x) << 8 | uint32_t(0xC0 + y))
                << x << "," << y;
    // Only the picture's area was presented.
    EXPECT_NE(Rgb(image, 29, 40), 0xFFFFFFu);
    EXPECT_NE(Rgb(image, 0, 0), 0xFFFFFFu);

    // Clearing with the immediate transition presents the whole new screen: the
    // background everywhere.
    bool cleared = false;
    // The script waits before it clears, so the number of passes is not fixed; the deadline keeps
    // a clear that never comes from hanging the test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!cleared && std::chrono::steady_clock::now() < until) {
        ASSERT_TRUE(app.RunPass());
        // This corner lies outside the picture and was not white before, so white here can only
        // come from the clear.
        cleared = Rgb(image, 0, 0) == 0xFFFFFFu;
    }
    ASSERT_TRUE(cleared);
    EXPECT_EQ(Rgb(image, 30, 40), 0xFFFFFFu);
    EXPECT_EQ(Rgb(image, 159, 119), 0xFFFFFFu);
    app.ShutDown();
}

}  // namespace
