// Start-up and the game loop with the headless platform.
#include <gtest/gtest.h>

#include <filesystem>

#include "gamedata/temp_dir.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_window.h"
#include "shell/orvella_app.h"

namespace {

struct Harness {
    HeadlessClock clock{1000};
    HeadlessWallClock wall;
    HeadlessWindow window{clock};
    Platform platform;
    Harness() {
        platform.clock = &clock;
        platform.wall_clock = &wall;
        platform.window = &window;
        platform.events = &window;
    }
    AppOptions Options(const std::string& folder, const std::string& command_line = "") {
        AppOptions o;
        o.game_folder = folder;
        o.command_line = command_line;
        o.home = folder + "/home";
        return o;
    }
};

}  // namespace

TEST(StartUp, MissingSystemFileReportsPhaseOneAndClosesWithoutQuestion) {
    TempDir dir;
    Harness h;
    COrvellaApp app(h.platform, h.Options(dir.Path()));
    ASSERT_TRUE(app.StartUp());

    ASSERT_EQ(h.window.MessageBoxes().size(), 1u);
    const MessageBoxRecord& box = h.window.MessageBoxes()[0];
    EXPECT_EQ(box.text, dir.Path() + "/dSy.dat" + Sjis("開けません"));
    EXPECT_EQ(box.caption, Sjis("初期起動エラー 1"));
    EXPECT_EQ(box.flags & MessageBoxFlags::IconMask, uint32_t(MessageBoxFlags::IconError));
    EXPECT_EQ(app.Executive().running, 0);
    EXPECT_EQ(app.Executive().startup_done, 0);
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
    h.clock.Set(1234);
    app.RunPass();
    EXPECT_EQ(app.Executive().frame_time, 1234);
}
