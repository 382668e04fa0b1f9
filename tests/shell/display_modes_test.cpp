// Display modes: the mode search, both full-screen geometries, the toggle and the mapping
// of window points to game points, with the figures of common screens.
#include <gtest/gtest.h>

#include "gamedata/game_builder.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "shell/orvella_app.h"

namespace {

// A started game of a given size on a display with the given modes and desktop. The app is
// declared last, so it is destroyed before its folder and its platform.
struct Game : HeadlessPlatform {
    TempDir dir;
    std::unique_ptr<COrvellaApp> app;

    // The mode list may be empty: the stretched and windowed tests need only the desktop size.
    Game(int32_t w, int32_t h, std::vector<DisplayMode> modes, DisplayMode desktop = {1920, 1080, 32, 60}) {
        GameBuilder b("Modes", w, h);
        b.AddScript(0, {});
        b.Write(dir.Path());
        display.modes = std::move(modes);
        display.desktop = display.current = desktop;
        AppOptions o;
        o.game_folder = dir.Path();
        app = std::make_unique<COrvellaApp>(platform, o);
        EXPECT_TRUE(app->StartUp());
        EXPECT_TRUE(window.MessageBoxes().empty());
    }
    // Gives the live state, not a copy, so a test can set stretch here before it toggles.
    DisplayState& D() { return app->Modes(); }
};

}  // namespace

// Only 32-bit modes count. Among those exactly 1280 wide the lowest wins; without one, the choice
// falls on a wider mode, such as 1366 x 768 ahead of 1440 x 900.
TEST(DisplayModes, FindPrefersTheLowest1280WideModeThenTheLastSmallest) {
    struct Case {
        std::vector<DisplayMode> modes;
        // Index into modes, or -1 when every mode is narrower than the game.
        int32_t expected;
    } cases[] = {
        {{{1280, 1024, 32}, {1280, 960, 32}, {1920, 1080, 32}}, 1},
        {{{1280, 720, 32}, {1280, 720, 32}}, 1},  // at equal height the later one
        {{{1280, 720, 16}, {1366, 768, 32}}, 1},  // other depths do not count
        {{{1920, 1080, 32}, {1366, 768, 32}, {1600, 900, 32}, {1440, 900, 32}}, 1},
        {{{1920, 1080, 32}, {1600, 1200, 32}, {1440, 900, 32}}, 2},
        {{{1024, 768, 32}, {800, 600, 32}}, -1},
    };
    for (const Case& c : cases) {
        Game g(1280, 720, c.modes);
        EXPECT_EQ(g.app->FindDisplayMode(32), c.expected);
    }
}

// The scale is the smaller of the width and height ratios, and the space left over is split
// evenly. For 1280 x 720 on 1920 x 1200 the ratios are 1.5 and 1.67, so the picture is 1920 x 1080
// and 120 spare lines make two bars of 60. For 640 x 480 on 2560 x 1080 they are 4 and 2.25,
// giving 1440 x 1080 with 560 columns on each side.
TEST(DisplayModes, StretchedGeometryOnCommonScreens) {
    struct Case {
        int32_t sw, sh, w, h;
        int32_t dest_w, dest_h, h_off, v_off;
        double scale;
        // 1 when the scale is a whole number, as with 1.0 and 2.0, and 0 for 1.5 or 2.25.
        int32_t whole;
    } cases[] = {
        {1920, 1080, 1280, 720, 1920, 1080, 0, 0, 1.5, 0},
        {1920, 1200, 1280, 720, 1920, 1080, 0, 60, 1.5, 0},
        {2560, 1440, 1280, 720, 2560, 1440, 0, 0, 2.0, 1},
        {1280, 800, 1280, 720, 1280, 720, 0, 40, 1.0, 1},
        // Wider than 16:9: bars left and right, for small and large games alike.
        {2560, 1080, 640, 480, 1440, 1080, 560, 0, 2.25, 0},
        {2560, 1080, 1280, 720, 1920, 1080, 320, 0, 1.5, 0},
    };
    for (const Case& c : cases) {
        Game g(c.w, c.h, {}, {c.sw, c.sh, 32, 60});
        // Must be set before the toggle, which picks the geometry. Stretching needs no listed
        // mode, so the empty list is no obstacle.
        g.D().stretch = 1;
        g.app->ToggleFullScreen();
        const ScreenGeometry& geo = g.app->Executive().Draw().geometry;
        EXPECT_EQ(g.D().full_screen, 1);
        EXPECT_EQ(geo.dest_width, c.dest_w) << c.sw << "x" << c.sh;
        EXPECT_EQ(geo.dest_height, c.dest_h) << c.sw << "x" << c.sh;
        EXPECT_EQ(geo.h_offset, c.h_off) << c.sw << "x" << c.sh;
        EXPECT_EQ(geo.v_offset, c.v_off) << c.sw << "x" << c.sh;
        EXPECT_DOUBLE_EQ(g.D().scale_x, c.scale);
        EXPECT_EQ(g.D().whole_scale, c.whole);
    }
}

// Both modes are 1280 wide, so the lower one, 1280 x 800, is taken. Its 80 lines beyond the game's
// 720 are halved into an offset of 40.
TEST(DisplayModes, ExclusiveCentresThePictureExactly) {
    Game g(1280, 720, {{1280, 1024, 32}, {1280, 800, 32}});
    g.app->ToggleFullScreen();
    ASSERT_EQ(g.D().full_screen, 1);
    ASSERT_EQ(g.display.changes.size(), 1u);
    EXPECT_EQ(g.display.changes[0], (DisplayMode{1280, 800, 32, 60}));
    EXPECT_EQ(g.app->Executive().Draw().geometry.v_offset, 40);
    EXPECT_EQ(g.app->Executive().Draw().geometry.h_offset, 0);
    EXPECT_FALSE(g.window.Captioned());
    // Back to the window: the desktop mode and the caption return.
    g.app->ToggleFullScreen();
    EXPECT_EQ(g.D().full_screen, 0);
    EXPECT_EQ(g.display.restores, 1);
    EXPECT_TRUE(g.window.Captioned());
}

TEST(DisplayModes, NoModeShowsTheMessageAndStaysWindowed) {
    // 1024 is narrower than the game's 1280, so the search finds nothing and the toggle gives up
    // before any change of state.
    Game g(1280, 720, {{1024, 768, 32}});
    g.app->ToggleFullScreen();
    EXPECT_EQ(g.D().full_screen, 0);
    ASSERT_EQ(g.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(g.window.MessageBoxes()[0].text,
              Sjis("対応する画面モードが検出されませんでした。\n"
                   "「システム設定」内の「画像出力設定」でフルスクリーン表示の設定を変更してください。"));
    EXPECT_EQ(g.window.MessageBoxes()[0].caption, Sjis("Modes"));
    EXPECT_TRUE(g.window.Captioned());
}

// A point has the offset taken off and is divided by the scale, dropping the fraction: (1919,
// 1139) becomes 1919 / 1.5 = 1279 and 1079 / 1.5 = 719. A result outside the game on either side
// becomes the last column or line, so the top bar also gives 719 and not 0.
TEST(DisplayModes, WindowPointsMapToGamePoints) {
    // Stretched on 1920 x 1200 with a 1280 x 720 game: scale 1.5, 60-line bars.
    Game s(1280, 720, {}, {1920, 1200, 32, 60});
    s.D().stretch = 1;
    s.app->ToggleFullScreen();
    struct Case {
        Point in, out;
    } stretched[] = {
        {{0, 60}, {0, 0}},     {{1919, 1139}, {1279, 719}}, {{300, 360}, {200, 200}},
        {{300, 30}, {200, 719}},  // the top bar
        {{300, 1150}, {200, 719}},
    };
    for (const Case& c : stretched) EXPECT_EQ(s.app->WindowToGamePoint(c.in), c.out) << c.in.x << "," << c.in.y;

    // Exclusive 1280 x 800: offset 40.
    Game e(1280, 720, {{1280, 800, 32}});
    e.app->ToggleFullScreen();
    // The scale is 1 here, so only the 40 lines come off: 790 gives 750, which is held to 719.
    Case exclusive[] = {{{10, 40}, {10, 0}}, {{10, 41}, {10, 1}}, {{10, 790}, {10, 719}}, {{1290, 100}, {1279, 60}}};
    for (const Case& c : exclusive) EXPECT_EQ(e.app->WindowToGamePoint(c.in), c.out) << c.in.x << "," << c.in.y;

    // Windowed: unchanged.
    Game w(640, 480, {});
    // Neither coordinate lies inside the 640 x 480 game, which shows that a windowed point is not
    // limited either.
    EXPECT_EQ(w.app->WindowToGamePoint({700, -3}), (Point{700, -3}));
}

// The picture starts at column 560, so x = 10 falls 550 columns before it. The negative result
// goes to the last column, 639, as lines above the picture go to the last line.
TEST(DisplayModes, ClickInTheLeftBarOfAPillarboxMapsToTheLastColumn) {
    Game g(640, 480, {}, {2560, 1080, 32, 60});
    g.D().stretch = 1;
    g.app->ToggleFullScreen();
    EXPECT_EQ(g.app->WindowToGamePoint({10, 500}).x, 639);
}
