// Animation timelines: the entry format read with its bounds, the rows a frame time
// reaches, and whole timelines played by the real loop from instruction 79: the frames
// drawn while the script waits, the closing records handing the slots back, the click
// that skips a skippable timeline, and the run to the end under skip-to-unread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compositor/animation_timeline.h"
#include "gamedata/animation_builder.h"
#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/headless/headless_platform.h"
#include "shell/orvella_app.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A 1000 ms timeline of 100 rows; row r puts slot 0's frame 1 at (r, 20).
TimelineSpec Slide(int32_t closing_action = 0) {
    TimelineSpec t;
    t.total_time = 1000;
    for (int32_t r = 0; r < 100; ++r) t.rows.push_back({r, {{0, 1, 255, r, 20, 0, 0}}});
    t.closing.push_back({0, 2, 1, closing_action, 0});
    return t;
}

TEST(TimelineEntry, RowsFromTheFrameTimeAndTheEnd) {
    AnimationTimeline t;
    t.Parse(Bytes(BuildTimeline(Slide())));
    ASSERT_EQ(t.Rows().size(), 100u);
    ASSERT_EQ(t.ClosingRecords().size(), 1u);
    EXPECT_EQ(t.ClosingRecords()[0].pose, 1);
    // 16 ms frames reach rows 1, 3, 4, 6, ...; row 0 never.
    std::vector<int32_t> drawn;
    for (int i = 0; i < 6; ++i)
        if (const AnimationTimelineRow* row = t.Step(16)) drawn.push_back(row->value);
    EXPECT_EQ(drawn, (std::vector<int32_t>{1, 3, 4, 6, 8, 9}));
    // At 1000 ms the timeline has finished and draws nothing more.
    while (!t.Finished() && t.RunningTime() < 2000) t.Step(16);
    EXPECT_TRUE(t.Finished());
    EXPECT_EQ(t.RunningTime(), 1008);
    EXPECT_EQ(t.Step(16), nullptr);
}

TEST(TimelineEntry, AlphaCapShortEntriesAndHostileCounts) {
    TimelineSpec spec;
    spec.total_time = 50;
    spec.rows.push_back({7, {{0, 1, 300, 1, 2, 0, 0}, {0, 2, 40, 3, 4, 1, 0}}});
    AnimationTimeline t;
    std::string bytes = BuildTimeline(spec);
    t.Parse(Bytes(bytes));
    EXPECT_EQ(t.Rows()[0].alphas, (std::vector<int32_t>{255, 40}));
    // Cut in the middle of the second entry (after its alpha): the missing fields repeat
    // the value read last, and the missing closing count repeats it too.
    bytes.resize(4 * 4 + 28 + 12);
    t.Parse(Bytes(bytes));
    ASSERT_EQ(t.Rows().size(), 1u);
    ASSERT_EQ(t.Rows()[0].EntryCount(), 2u);
    EXPECT_EQ(t.Rows()[0].alphas[1], 40);
    EXPECT_EQ(t.Rows()[0].positions[1].x, 40);
    EXPECT_EQ(t.Rows()[0].animate[1], 40);
    EXPECT_TRUE(t.ClosingRecords().empty());
    // Counts far beyond the bytes make nothing that is not there.
    std::string hostile = BuildTimeline({1000, {{0, {}}}, {}});
    hostile.replace(4, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    hostile.replace(12, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    t.Parse(Bytes(hostile));
    EXPECT_LE(t.Rows().size(), 1u);
    // A total time of 0 ends at the first step.
    t.Parse(Bytes(BuildTimeline({0, {}, {}})));
    EXPECT_EQ(t.Step(1), nullptr);
    EXPECT_TRUE(t.Finished());
}

std::string SolidPng(int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b) {
    RgbaImage image(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) image.Set(x, y, r, g, b);
    return BuildPngPictureEntry(EncodePng(image));
}

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00;

// A 160 x 60 game: pictures 0 red and 1 green, 10 x 10; slot 0 shows them as frames 1
// and 2 in pose 0 (5, 5) or pose 1 (40, 30), both on layer 1; timeline 0 is `timeline`.
// Stage markers go into game variable 9.
class Timelines : public ::testing::Test {
protected:
    void Start(const std::string& source, const TimelineSpec& timeline) {
        GameBuilder b("年表", 160, 60);
        b.SetKey("L", 3);
        b.AddScript(0, as.Assemble(source + "\nWait 100000\n"));
        b.AddScript(4, as.Assemble("Let $g8 1\n"));
        b.SetKey("RC", 4);
        b.AddEntry('b', SolidPng(10, 10, 255, 0, 0));
        b.AddEntry('b', SolidPng(10, 10, 0, 255, 0));
        SlotDefinitionSpec slot;
        slot.pictures = {0, 1};
        slot.poses = {{5, 5, 1, 0}, {40, 30, 1, 0}};
        b.AddEntry('f', BuildSlotDefinition(slot));
        b.AddEntry('m', BuildTimeline(timeline));
        b.Write(dir.Path());
        app = MakeGameApp(h.platform, dir.Path());
        ASSERT_TRUE(app->StartUp());
    }
    void Pass(uint32_t ms = 16) {
        h.clock.Advance(ms);
        app->RunPass();
    }
    void RunToStage(int32_t stage, int limit = 200) {
        for (int i = 0; i < limit && app->Executive().GetVariable(9) != stage; ++i) Pass();
        ASSERT_EQ(app->Executive().GetVariable(9), stage);
    }
    uint32_t At(int32_t x, int32_t y) { return app->Executive().Draw().FrameBuffer().PixelAt(x, y); }
    // The left edge of the red run on row y, -1 none.
    int32_t RedAt(int32_t y) {
        for (int32_t x = 0; x < 160; ++x)
            if (At(x, y) == kRed) return x;
        return -1;
    }

    TempDir dir;
    HeadlessPlatform h;
    ScriptAssembler as;
    std::unique_ptr<COrvellaApp> app;
};

TEST_F(Timelines, PlaysInPlaceOfTheScriptAndHandsTheSlotBack) {
    Start("Let $g9 1\nEnterLayerChangeMode 0 0\nLet $g9 2\nCommitWithTransition 9999\nLet $g9 3\n", Slide());
    RunToStage(1);
    Pass();  // instruction 79
    ASSERT_EQ(app->Executive().run_mode, 3);
    // The figure slides right, one pixel a row, while the script does not move on.
    std::vector<int32_t> xs;
    for (int i = 0; i < 5; ++i) {
        Pass();
        xs.push_back(RedAt(25));
        EXPECT_EQ(app->Executive().GetVariable(9), 1);
    }
    EXPECT_EQ(xs, (std::vector<int32_t>{1, 3, 4, 6, 8}));
    // The whole frame reaches the window on every pass.
    EXPECT_FALSE(h.window.Presents().empty());
    // A click does not skip a timeline started without the flag, and the right click's
    // script does not run while it plays.
    h.window.Inject({Msg::LButtonDown, 0, (20 << 16) | 20});
    h.window.Inject({Msg::RButtonUp, 0, (20 << 16) | 20});
    Pass();
    Pass();
    EXPECT_EQ(app->Executive().run_mode, 3);
    EXPECT_EQ(app->Executive().GetVariable(8), 0);
    // Its end: the closing record shows frame 2 in pose 1 once the script commits.
    RunToStage(3, 100);
    EXPECT_EQ(app->Executive().run_mode, 0);
    EXPECT_EQ(At(45, 35), kGreen);
    EXPECT_EQ(RedAt(25), -1);
    const DisplayEntry e = app->Executive().Draw().FindDisplayEntry(1, 0);
    ASSERT_TRUE(e.picture);
    EXPECT_EQ(e.x, 40);
    EXPECT_EQ(e.layer, 1);
}

TEST_F(Timelines, AClickSkipsASkippableTimelineToItsEnd) {
    Start("Let $g9 1\nEnterLayerChangeMode 0 1\nLet $g9 2\nCommitWithTransition 9999\nLet $g9 3\n", Slide());
    RunToStage(1);
    Pass();
    Pass();
    ASSERT_EQ(app->Executive().run_mode, 3);
    h.window.Inject({Msg::LButtonDown, 0, (20 << 16) | 20});
    Pass();  // the click is taken by the pump
    Pass();  // and skips the timeline in this frame
    EXPECT_EQ(app->Executive().run_mode, 0);
    RunToStage(3, 5);
    EXPECT_EQ(At(45, 35), kGreen);
}

TEST_F(Timelines, ARemovingRecordTakesTheSlotOffAndUnknownNumbersPlayNothing) {
    // The slot is shown first, then a timeline whose closing record takes it off.
    Start("slot 0 1 1 0 9999 1\nCommitWithTransition 9999\nLet $g9 1\nEnterLayerChangeMode 0 1\nLet $g9 2\n"
          "CommitWithTransition 9999\nEnterLayerChangeMode 5 1\nLet $g9 3\n",
          Slide(1));
    RunToStage(1);
    EXPECT_EQ(At(6, 6), kRed);
    h.window.Inject({Msg::LButtonDown, 0, 0});
    RunToStage(2);
    // Timeline 5 does not exist: no RunMode 3, the script goes straight on.
    RunToStage(3, 4);
    EXPECT_EQ(app->Executive().run_mode, 0);
    // After the commit the slot is gone from the list and the screen.
    EXPECT_EQ(app->Executive().Draw().Slot(0)->shown, 0);
    for (const auto& [layer, e] : app->Executive().Draw().Entries()) EXPECT_NE(e.slot, 0);
    EXPECT_EQ(At(6, 6), kWhite);
}

}  // namespace
