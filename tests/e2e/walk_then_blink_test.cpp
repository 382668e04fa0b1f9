// The frame program that starts right after a move, played headless: the frame buffer shows
// the eyes open and closed in turn, whatever transition shows it.
#include <gtest/gtest.h>

#include <algorithm>

#include "gamedata/game_app.h"
#include "gamedata/golden_frames.h"
#include "gamedata/temp_dir.h"
#include "platform/headless/headless_platform.h"
#include "walk_then_blink_game.h"

TEST(WalkThenBlink, TheProgramStepsAfterTheMoveWithAnyTransition) {
    // Each transition gets its own platform, folder and app, so no state carries over from one
    // case to the next.
    for (int32_t transition : {9999, 2, 13}) {
        SCOPED_TRACE(transition);
        HeadlessPlatform p;
        TempDir dir;
        BlinkAfterWalkGame(transition).Write(dir.Path());
        auto app = MakeGameApp(p.platform, dir.Path());
        ASSERT_TRUE(app->StartUp());
        int most = 0, least = 1 << 30;
        for (int pass = 0; pass < 400; ++pass) {
            p.clock.Advance(16);
            ASSERT_TRUE(app->RunPass());
            // The first 200 passes (3200 ms) run uncounted, so that frames from the walk cannot
            // pull the minimum down; the other 200 span over five times the 600 ms of the blink's
            // two records.
            if (pass < 200) continue;
            const Surface& frame = app->Executive().Draw().FrameBuffer();
            int n = 0;
            // Only exact colour matches count, at most 80 x 20 = 1600 a frame.
            for (int32_t y = 250; y < 270; ++y)
                for (int32_t x = 600; x < 680; ++x) n += frame.PixelAt(x, y) == 0x281E1E;
            most = std::max(most, n), least = std::min(least, n);
        }
        WriteSurfacePng(app->Executive().Draw().FrameBuffer(),
                        TestOutputPath("walk-then-blink-" + std::to_string(transition) + ".png"));
        EXPECT_GT(most, 50) << "no open eyes at the centre";
        // A picture that never changes gives least == most and fails here; with most at 60, some
        // frame must count 29 or fewer.
        EXPECT_LT(least, most / 2) << "the frame program did not step";
    }
}
