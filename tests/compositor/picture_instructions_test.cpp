// The picture and screen instructions, run from assembled scripts in a small game on the
// headless platform: pictures placed, shown, removed and erased, screen fills, the
// transitions that the instructions start stepping against the manual clock, and the
// other switches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compositor/zoom_stamp.h"
#include "executive/main_executive.h"
#include "gamedata/animation_builder.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/save_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_window.h"

namespace {

constexpr int32_t W = 64, H = 48;
constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

std::string SolidPicture(int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b) {
    RgbaImage image(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) image.Set(x, y, r, g, b);
    return BuildPngPictureEntry(EncodePng(image));
}

// A 64 x 48 game with 4 layers and three pictures: 0 red 8 x 6, 1 green 10 x 10, 2 blue
// 4 x 4. Script 0 is the test's source.
class PictureInstructions : public ::testing::Test {
protected:
    PictureInstructions() : window(clock) {}

    Platform MakePlatform() {
        Platform p;
        p.clock = &clock;
        p.wall_clock = &wall;
        p.window = &window;
        p.events = &window;
        return p;
    }

    // A fresh game and executive each time.
    void Start(const std::string& source, int32_t slots = 0) {
        dir_ = std::make_unique<TempDir>();
        exec_ = std::make_unique<MainExecutive>(MakePlatform());
        TempDir& dir = *dir_;
        MainExecutive& ex = *exec_;
        GameBuilder game("絵の命令", W, H);
        game.SetKey("L", 4);
        game.AddScript(0, as.Assemble(source + "\nWait 100000\n"));
        game.AddEntry('b', SolidPicture(8, 6, 255, 0, 0));
        game.AddEntry('b', SolidPicture(10, 10, 0, 255, 0));
        game.AddEntry('b', SolidPicture(4, 4, 0, 0, 255));
        SlotDefinitionSpec slot;
        slot.pictures = {0, 1};
        for (int32_t i = 0; i < slots; ++i) game.AddEntry('f', BuildSlotDefinition(slot));
        // Layer 2 is the one the hidden-layer switch hides.
        game.AddEntry('l', std::string("\x02\x00\x00\x00", 4));
        game.Write(dir.Path());
        ex.Initialize(dir.Path());
        ASSERT_EQ(ex.ScriptStatus().startup_done, 1);
        for (Rect r; ex.TakeDirtyRect(r);) {}  // presented
    }

    // The global save file the program reads at start, with the skip-effects and the
    // transitions-off options (the game's default sizes: 100 global variables and flags).
    void ReadOptions(int32_t skip_effects, int32_t transitions_off) {
        GlobalSaveContents c;
        c.version = 1;
        c.global_variables = std::vector<int32_t>(101, 0);
        c.flags = std::vector<bool>(100, false);
        c.settings = DefaultGlobalSaveSettings();
        c.settings[50] = skip_effects;
        c.settings[51] = transitions_off;
        dir_->Write("gsave00.dat", BuildGlobalSave(c));
        ex().SetSaveFolder(dir_->Path());
        ASSERT_EQ(ex().ReadGlobalSave(), 1);
    }

    // One loop pass after `ms` milliseconds.
    void Pass(uint32_t ms = 16) {
        clock.Advance(ms);
        ex().SetFrameTime(int32_t(ms));
        ex().Tick(&message);
    }
    // Runs one script line per pass (one instruction each).
    void Lines(int n) {
        for (int i = 0; i < n; ++i) Pass();
    }

    MainExecutive& ex() { return *exec_; }
    uint32_t At(int32_t x, int32_t y) const { return exec_->Draw().FrameBuffer().PixelAt(x, y); }
    // True when every pixel of the screen rectangle has the colour.
    bool AreaIs(const Rect& r, uint32_t rgb) const {
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                if (At(x, y) != rgb) return false;
        return true;
    }
    // The screen outside the rectangle has the colour.
    bool OutsideIs(const Rect& r, uint32_t rgb) const {
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                if (!r.Contains(x, y) && At(x, y) != rgb) return false;
        return true;
    }
    std::vector<Rect> TakeDirty() {
        std::vector<Rect> rects(ex().DirtyRects().Rects().begin(), ex().DirtyRects().Rects().end());
        for (Rect r; ex().TakeDirtyRect(r);) {}  // presented
        return rects;
    }

    HeadlessClock clock{1000};
    HeadlessWallClock wall;
    HeadlessWindow window;
    MessageRecord message;
    ScriptAssembler as;
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<MainExecutive> exec_;
};

// Pictures 1 (layer 2) and 0 (layer 1) placed, taken off and put back: both appear at
// their places, the higher layer over the lower one, and only their areas are queued.
constexpr const char* kShowTwo =
    "ShowPicture 1 12 18 2\n"
    "ShowPicture 0 8 16 1\n"
    "QueueRemovePicture 1\n"
    "QueueRemovePicture 0\n"
    "ReplaceQueuedPictures\n";

TEST_F(PictureInstructions, PlacedPicturesAppearOnlyWhenPutBackAtTheirPlaceAndLayer) {
    Start(kShowTwo);
    Lines(2);
    // Placed but not visible: nothing drawn, nothing queued.
    EXPECT_TRUE(AreaIs({0, 0, W, H}, kWhite));
    EXPECT_EQ(ex().Draw().Entries().size(), 2u);
    EXPECT_TRUE(TakeDirty().empty());

    Lines(2);
    EXPECT_TRUE(ex().Draw().Entries().empty());
    EXPECT_EQ(ex().Screen().removed_entries.size(), 2u);
    for (Rect r; ex().TakeDirtyRect(r);) {}  // presented

    Lines(1);
    EXPECT_TRUE(ex().Screen().removed_entries.empty());
    EXPECT_EQ(ex().Draw().Entries().size(), 2u);
    // Green 10 x 10 at (12, 18) on layer 2 covers red 8 x 6 at (8, 16) on layer 1 where
    // they overlap.
    EXPECT_TRUE(AreaIs({12, 18, 22, 28}, kGreen));
    EXPECT_TRUE(AreaIs({8, 16, 12, 22}, kRed));
    EXPECT_TRUE(AreaIs({12, 16, 16, 18}, kRed));
    EXPECT_TRUE(OutsideIs({8, 16, 22, 28}, kWhite));
    const std::vector<Rect> dirty = TakeDirty();
    ASSERT_EQ(dirty.size(), 2u);
    EXPECT_EQ(dirty[0], (Rect{12, 18, 22, 28}));
    EXPECT_EQ(dirty[1], (Rect{8, 16, 16, 22}));
}

TEST_F(PictureInstructions, QueueRemoveTakesAShownPictureOffTheScreenAtOnce) {
    Start(std::string(kShowTwo) + "QueueRemovePicture 1\nQueueRemovePicture 2\n");
    Lines(5);
    for (Rect r; ex().TakeDirtyRect(r);) {}  // presented
    Lines(1);
    EXPECT_TRUE(AreaIs({8, 16, 16, 22}, kRed));
    EXPECT_TRUE(OutsideIs({8, 16, 16, 22}, kWhite));
    EXPECT_EQ(TakeDirty(), (std::vector<Rect>{{12, 18, 22, 28}}));
    ASSERT_EQ(ex().Screen().removed_entries.size(), 1u);
    EXPECT_EQ(ex().Screen().removed_entries[0].number, 1);
    // A picture that is not shown: nothing.
    Lines(1);
    EXPECT_EQ(ex().Screen().removed_entries.size(), 1u);
    EXPECT_TRUE(TakeDirty().empty());
}

TEST_F(PictureInstructions, EraseRecomposesTheWholeScreenWithoutThePicture) {
    Start(std::string(kShowTwo) + "ErasePicture 1\nErasePicture 2\n");
    Lines(5);
    for (Rect r; ex().TakeDirtyRect(r);) {}  // presented
    Lines(1);
    EXPECT_TRUE(AreaIs({8, 16, 16, 22}, kRed));
    EXPECT_TRUE(OutsideIs({8, 16, 16, 22}, kWhite));
    EXPECT_EQ(TakeDirty(), (std::vector<Rect>{{0, 0, W, H}}));
    EXPECT_EQ(ex().Draw().IsPictureNotShown(1), 1);
    // Picture 2 is not shown: nothing is drawn or queued.
    Lines(1);
    EXPECT_TRUE(TakeDirty().empty());
}

TEST_F(PictureInstructions, FillScreenEmptiesTheListAndFillsWithTheCodesColour) {
    struct Case {
        int32_t code;
        uint32_t rgb;
    } cases[] = {{0, kWhite}, {1, 0}, {2, kRed}, {3, kGreen}, {4, kBlue}, {7, kWhite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Start(std::string(kShowTwo) + "FillScreen " + std::to_string(c.code) + "\n");
        Lines(6);
        EXPECT_TRUE(AreaIs({0, 0, W, H}, c.rgb));
        EXPECT_TRUE(ex().Draw().Entries().empty());
        EXPECT_EQ(ex().Draw().BackgroundColor(), 0xFFFFFFu);
        EXPECT_EQ(TakeDirty().back(), (Rect{0, 0, W, H}));
    }
}

// Clearing everything through column cells (transition 3: 8 steps, 50 ms apart): the
// old screen stays until the first step, each due pass opens one column of every 8, and
// the script waits until the last step has shown the new screen.
TEST_F(PictureInstructions, ATransitionStepsAcrossPassesAndEndsOnTheNewScreen) {
    Start(std::string(kShowTwo) + "ClearAllWithTransition 3\nLet $g1 5\n");
    Lines(5);
    Lines(1);
    ASSERT_TRUE(ex().TransitionRunning());
    EXPECT_TRUE(AreaIs({12, 18, 22, 28}, kGreen));  // the old screen is drawn back
    EXPECT_TRUE(ex().Draw().Entries().empty());      // the list is committed already

    // A pass before the step delay has passed draws nothing.
    Pass(20);
    EXPECT_TRUE(AreaIs({12, 18, 22, 28}, kGreen));
    for (Rect r; ex().TakeDirtyRect(r);) {}  // presented
    Pass(30);  // 50 ms since the start: step 0 opens the columns x mod 8 = 0
    EXPECT_EQ(At(16, 20), kWhite);
    EXPECT_EQ(At(17, 20), kGreen);
    EXPECT_EQ(At(8, 16), kWhite);
    EXPECT_EQ(At(9, 16), kRed);
    const std::vector<Rect> dirty = TakeDirty();
    ASSERT_FALSE(dirty.empty());
    EXPECT_EQ(dirty.back(), (Rect{0, 0, W, H}));
    for (int step = 1; step < 8; ++step) {
        EXPECT_TRUE(ex().TransitionRunning()) << step;
        EXPECT_EQ(ex().GetVariable(1), 0) << "the script waits for the transition";
        Pass(50);
    }
    EXPECT_FALSE(ex().TransitionRunning());
    EXPECT_TRUE(AreaIs({0, 0, W, H}, kWhite));
    Pass();
    EXPECT_EQ(ex().GetVariable(1), 5);
}

TEST_F(PictureInstructions, SkippingWithTheOptionOrTransitionsOffCompleteAtOnce) {
    // Transition 2: 25 steps 10 ms apart, at speed 3 while skipping with the message
    // window's skip flag.
    struct Case {
        int32_t skip, skip_effects, off, window_skip;
        bool instant;
        int32_t delay;
    } cases[] = {{1, 1, 0, 1, true, 0}, {0, 0, 1, 0, true, 0}, {0, 1, 2, 1, false, 10}, {1, 0, 0, 1, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.skip << c.skip_effects << c.off << c.window_skip);
        Start(std::string(kShowTwo) + "ClearAllWithTransition 2\n");
        ReadOptions(c.skip_effects, c.off);
        Lines(5);
        for (Rect r; ex().TakeDirtyRect(r);) {}  // presented
        ex().skip_mode = c.skip;
        ex().text_win.skip = c.window_skip;
        ex().skip_unread_option = 1;  // the test's lines have not been read before
        const uint32_t before = clock.TickCount();
        Lines(1);
        EXPECT_EQ(ex().TransitionRunning(), !c.instant);
        EXPECT_EQ(AreaIs({0, 0, W, H}, kWhite), c.instant);
        if (c.instant) {
            EXPECT_EQ(TakeDirty(), (std::vector<Rect>{{0, 0, W, H}}));
            EXPECT_EQ(ex().Draw().Transition().clock_last_step, 0u) << "the clock is left alone";
        } else {
            EXPECT_EQ(ex().Draw().Transition().clock_last_step, before + 16);
            EXPECT_EQ(ex().Draw().Transition().step_delay, c.delay);
        }
    }
}

TEST_F(PictureInstructions, CommitWithTransitionReadsItsOperandOnlyWhenSomethingIsPending) {
    // Nothing pending: no operand read and nothing started. Then a pending greyscale
    // change (transition 9999) is shown by the commit with the immediate copy.
    Start(std::string(kShowTwo) +
          "CommitWithTransition 3\n"
          "SetGreyscaleLayer 1 9999\n"
          "CommitWithTransition 0\n");
    Lines(6);
    EXPECT_FALSE(ex().TransitionRunning());
    EXPECT_TRUE(ex().ScriptStatus().operands.numbers.empty());
    Lines(1);
    EXPECT_EQ(ex().Draw().GreyscaleLayerLimit(), 1);
    EXPECT_EQ(ex().Draw().PendingFlag(), 1);
    EXPECT_EQ(At(8, 16), kRed) << "nothing changes before the commit";
    for (Rect r; ex().TakeDirtyRect(r);) {}  // presented
    Lines(1);
    EXPECT_FALSE(ex().TransitionRunning());
    EXPECT_EQ(ex().Draw().PendingFlag(), 0);
    const uint32_t grey = At(8, 16);
    EXPECT_NE(grey, kRed);
    EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
    EXPECT_EQ(grey & 0xFF, grey >> 16);
    EXPECT_EQ(At(12, 18), kGreen) << "layer 2 stays in colour";
    EXPECT_EQ(TakeDirty(), (std::vector<Rect>{{0, 0, W, H}}));
}

TEST_F(PictureInstructions, ReturnToTitleEmptiesTheListAndClearsTheCaptures) {
    Start(std::string(kShowTwo) + "ClearAllWithTransition 3\nResetToTitle\n");
    Lines(6);
    ASSERT_TRUE(ex().TransitionRunning());
    const CPicture& old_screen = ex().Draw().Transition().old_screen;
    ASSERT_EQ(old_screen.color.Size(), W * H * 3);
    for (int i = 0; i < 8; ++i) Pass(50);
    ASSERT_FALSE(ex().TransitionRunning());
    // The display list is filled again before the reset.
    ex().Draw().AddDisplayEntry(ex().Archive().Pictures(), ex().Archive(), 2, Point{1, 1}, 1, -1, 1, -1, -1);
    Lines(1);
    EXPECT_TRUE(ex().Draw().Entries().empty());
    const CPicture& new_screen = ex().Draw().Transition().new_screen;
    for (const CPicture* p : {&old_screen, &new_screen})
        for (int32_t i = 0; i < p->color.Size(); ++i) ASSERT_EQ(p->color.Data()[i], 0) << i;
}

TEST_F(PictureInstructions, LoadingTheCompositorsBlockClearsTheScreenCaptures) {
    Start(std::string(kShowTwo) + "ClearAllWithTransition 3\n");
    Lines(6);
    for (int i = 0; i < 8; ++i) Pass(50);
    const CPicture& old_screen = ex().Draw().Transition().old_screen;
    ASSERT_EQ(old_screen.color.Size(), W * H * 3);
    ASSERT_NE(old_screen.color.Data()[0], 0);
    ex().Draw().SaveState();
    const std::string block(reinterpret_cast<const char*>(ex().Draw().StateData()), size_t(ex().Draw().StateSize()));
    ex().Draw().SetStateBlock(block.data(), int32_t(block.size()));
    ex().Draw().LoadState();
    for (int32_t i = 0; i < old_screen.color.Size(); ++i) ASSERT_EQ(old_screen.color.Data()[i], 0) << i;
}

TEST_F(PictureInstructions, HiddenLayersVanishAtTheNextCommit) {
    Start(std::string(kShowTwo) + "HiddenLayersOn 9999\nClearGreyscaleLayer 9999\nCommitWithTransition 0\n");
    Lines(6);
    EXPECT_EQ(ex().Draw().HiddenLayerSwitch(), 1);
    EXPECT_EQ(At(12, 18), kGreen) << "nothing changes before the commit";
    Lines(2);
    EXPECT_TRUE(AreaIs({8, 16, 16, 22}, kRed));
    EXPECT_TRUE(OutsideIs({8, 16, 16, 22}, kWhite)) << "layer 2 is hidden";
    EXPECT_EQ(ex().Draw().Entries().size(), 2u) << "its entry stays";
}

TEST_F(PictureInstructions, HoldPictureSetsTheBackgroundOrHoldsAFillPicture) {
    Start("HoldPicture -1\nHoldPicture -1\nHoldPicture -2\nHoldPicture 0\n");
    Lines(2);
    PictureCache& cache = ex().Archive().Pictures();
    EXPECT_EQ(ex().Draw().held_fill_number, 1);
    ASSERT_NE(ex().Draw().held_fill, nullptr);
    EXPECT_EQ(ex().Draw().held_fill, cache.GetCachedPicture(1));
    EXPECT_EQ(cache.GetCachedPicture(1)->ref_count, 2);  // loaded twice
    Lines(1);
    EXPECT_EQ(cache.GetCachedPicture(1), nullptr) << "the other held picture is let go";
    EXPECT_EQ(ex().Draw().held_fill_number, 2);
    Lines(1);
    EXPECT_EQ(ex().Draw().BackgroundColor(), 0u);
    EXPECT_EQ(ex().Draw().held_fill_number, -1);
    EXPECT_EQ(ex().Draw().held_fill, nullptr);
    EXPECT_EQ(cache.GetCachedPicture(2), nullptr);
}

TEST_F(PictureInstructions, LayerSwitchesAndCaptureBuffers) {
    Start("HiddenLayersOn 9999\nClearHiddenLayers\nSetLayerSwitchOn\nSetLayerSwitchOff\n"
          "CaptureBuffers 0\nCaptureBuffers 0\nCaptureBuffers 1\n");
    Lines(1);
    EXPECT_EQ(ex().Draw().HiddenLayerSwitch(), 1);
    EXPECT_FALSE(ex().TransitionRunning());
    Lines(1);
    EXPECT_EQ(ex().Draw().HiddenLayerSwitch(), 0);
    Lines(1);
    EXPECT_EQ(ex().Draw().RemovalRepaintSwitch(), 1);
    Lines(1);
    EXPECT_EQ(ex().Draw().RemovalRepaintSwitch(), 0);
    Lines(1);
    ASSERT_EQ(ex().Screen().capture_buffer.size(), size_t(W) * 3 * H);
    ASSERT_EQ(ex().Screen().capture_rows.size(), size_t(H));
    const uint8_t* first = ex().Screen().capture_buffer.data();
    EXPECT_EQ(ex().Screen().capture_rows[H - 1], first);
    EXPECT_EQ(ex().Screen().capture_rows[0], first + size_t(H - 1) * W * 3);
    Lines(1);
    EXPECT_EQ(ex().Screen().capture_buffer.data(), first) << "made once";
    Lines(1);
    EXPECT_TRUE(ex().Screen().capture_buffer.empty());
    EXPECT_TRUE(ex().Screen().capture_rows.empty());
}

TEST_F(PictureInstructions, SlotStateIsTheFrameOfAShownSlotElse9999) {
    Start("Let $g1 7\nGetSlotState -1 $g1\nGetSlotState 1 $g1\nGetSlotState 2 $g1\n", 2);
    Lines(2);
    EXPECT_EQ(ex().GetVariable(1), 7);  // slot -1: nothing
    Lines(1);
    EXPECT_EQ(ex().GetVariable(1), 9999);  // not shown
    ASSERT_TRUE(window.MessageBoxes().empty());
    Lines(1);  // no slot 2: a script error stops the script
    EXPECT_EQ(ex().ScriptStatus().running, 0);
    EXPECT_EQ(window.MessageBoxes().size(), 1u);
}

TEST_F(PictureInstructions, ZoomTransitionStoresItsRectangleAndScales) {
    Start("ZoomTransition 0 10 2000 800 2000\nZoomTransition 5 5 5 5 1000\n");
    Lines(1);
    const ScriptedZoomStamp& zs = ex().Draw().zoom_stamp;
    EXPECT_EQ(zs.zoom_rect[0], W);
    EXPECT_EQ(zs.zoom_rect[1], 10);
    EXPECT_EQ(zs.zoom_rect[2], 0);
    EXPECT_EQ(zs.zoom_rect[3], H);
    EXPECT_DOUBLE_EQ(zs.zoom_start_scale, 0.5);
    EXPECT_DOUBLE_EQ(zs.zoom_scale_step, 0.5 / 30.0);
    EXPECT_DOUBLE_EQ(zs.zoom_scale, 1.0);
    EXPECT_TRUE(ex().TransitionRunning());
    EXPECT_EQ(ex().Draw().Transition().zoom_flag, 1);
    // The zoom's 60 steps, 30 ms apart, before the next line.
    for (int i = 0; i < 60; ++i) Pass(31);
    EXPECT_FALSE(ex().TransitionRunning());
    EXPECT_EQ(ex().Draw().Transition().zoom_flag, 0);
    Lines(1);
    EXPECT_DOUBLE_EQ(zs.zoom_start_scale, 1.0);
    EXPECT_DOUBLE_EQ(zs.zoom_scale_step, 0.0);
}

TEST(StampLayout, DiagonalGroupsFromTheTopRightCorner) {
    ScriptedZoomStamp zs;
    ASSERT_TRUE(zs.LayOutStamps(128, 128, 0, 1280, 720));
    EXPECT_EQ(zs.stamp_column_step, 128);
    EXPECT_EQ(zs.stamp_row_step, 144);
    EXPECT_EQ(zs.stamp_count, 60);  // 10 columns, 5 rows and one more for the 80 left over
    EXPECT_EQ(zs.stamp_groups, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 6, 6, 6, 6, 5, 4, 3, 2, 1}));
    ASSERT_EQ(zs.stamp_positions.size(), 60u);
    // Group 1 is the top-right stamp; group 2 the one left of it and the one below it
    // (rows step 144 - 16).
    EXPECT_EQ(zs.stamp_positions[0], (Point{1152, 0}));
    EXPECT_EQ(zs.stamp_positions[1], (Point{1024, 0}));
    EXPECT_EQ(zs.stamp_positions[2], (Point{1152, 128}));
    EXPECT_EQ(zs.stamp_positions[59], (Point{0, 640}));

    // No grid: the overlap is not smaller than the picture, or the picture is larger
    // than the screen.
    EXPECT_FALSE(zs.LayOutStamps(128, 128, 128, 1280, 720));
    EXPECT_TRUE(zs.stamp_positions.empty());
    EXPECT_FALSE(zs.LayOutStamps(64, 800, 0, 1280, 720));
    EXPECT_FALSE(zs.LayOutStamps(64, 64, INT32_MIN, 1280, 720));
}

TEST_F(PictureInstructions, StampTransitionLaysOutTheHeldPicture) {
    Start("StampTransition 2 0\n");
    Lines(1);
    const ScriptedZoomStamp& zs = ex().Draw().zoom_stamp;
    ASSERT_NE(zs.stamp_picture, nullptr);
    EXPECT_EQ(zs.stamp_count, 16 * 12);
    EXPECT_EQ(zs.stamp_positions.size(), size_t(16 * 12));
    EXPECT_EQ(ex().Draw().Transition().stamp_flag, 1);
    EXPECT_EQ(ex().Draw().Transition().step_count, 2 * int32_t(zs.stamp_groups.size()));
}

}  // namespace
