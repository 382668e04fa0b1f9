// Slots on the display list: the per-pass frame play, the commit of a playing slot's
// removal, and the sprite change that prepares a slot transition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/picture_cache.h"
#include "compositor/cdraw.h"
#include "compositor/dirty_rect_queue.h"
#include "compositor/slot_services.h"
#include "gamedata/animation_builder.h"
#include "gamedata/picture_builder.h"

namespace {

// Picture n: a 4 x 4 opaque square of grey level 20 n.
class SquareSource : public PictureEntrySource {
public:
    std::vector<uint8_t> ReadPictureEntry(int32_t n) override {
        OwnPicture p(4, 4, 0);
        for (uint8_t& b : p.bgr) b = uint8_t(20 * n);
        const std::string bytes = BuildOwnPictureEntry(p);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
};

uint32_t Grey(int32_t n) { return uint32_t(20 * n) * 0x010101u; }

class SlotPlayTest : public ::testing::Test {
protected:
    // Slot n: static picture 1, program 0; pose 0 at (8 + 10 n, 8) on layer 1.
    void Build(const FrameProgramSpec& program, int32_t slots = 1) {
        cache.Reset(16);
        draw.InitDrawSurface(32, 24, 3);
        draw.SetBackgroundColor(0);
        draw.ClearScreenToBackground();
        draw.SetSlotPictureServices(&cache, &source);
        prog = BuildFrameProgram(program);
        draw.BuildAnimationSlots(slots, 1, [&](char c, int32_t n, std::vector<uint8_t>& out) {
            const std::string s = c == 'f' ? BuildSlotDefinition({{1}, {0}, {{8 + 10 * n, 8, 1, 0}}}) : prog;
            out.assign(s.begin(), s.end());
            return true;
        });
        services.dirty = &dirty;
    }
    // Starts the program as a show would: frame index S, pose 0, expanded, its picture
    // shown as the slot's committed entry.
    void StartProgram(int32_t n = 0) {
        AnimationSlot& s = *draw.Slot(n);
        const int32_t picture = s.SelectFrame(s.StaticCount());
        s.SelectPose(0);
        s.ExpandFrames(draw.Random());
        draw.AddDisplayEntry(cache, source, picture, Point{8 + 10 * n, 8}, 1, n, 1, DisplayEntry::kCommitted, -1);
        draw.RedrawAll();
    }
    uint32_t At(int32_t x, int32_t y) const { return draw.FrameBuffer().PixelAt(x, y); }
    std::string Entries() const {
        std::string out;
        for (const auto& [layer, e] : draw.Entries())
            out += std::to_string(layer) + ":" + std::to_string(e.slot) + ":" + std::to_string(e.number) + " ";
        return out;
    }

    PictureCache cache;
    SquareSource source;
    CDraw draw;
    DirtyRectQueue dirty;
    SlotDrawServices services;
    std::string prog;
};

}  // namespace

TEST_F(SlotPlayTest, WithoutABasePictureFramesReplaceTheSlotsOwnEntry) {
    FrameProgramSpec p;
    p.rest_picture = 5;
    p.rows = {{ShowRecord(2, 100), ShowRecord(3, 100)}};
    Build(p);
    StartProgram();
    EXPECT_EQ(Entries(), "1:0:5 ");
    EXPECT_EQ(At(8, 8), Grey(5));
    std::vector<uint32_t> seen;
    for (int pass = 0; pass < 14; ++pass) {
        EXPECT_EQ(draw.TickAnimations(services, 16), 1);
        seen.push_back(At(9, 9));
    }
    // Frame 2 from the first pass (the rest picture's entry gone), 3 from the seventh,
    // 2 again from the fourteenth.
    EXPECT_EQ(seen[0], Grey(2));
    EXPECT_EQ(seen[5], Grey(2));
    EXPECT_EQ(seen[6], Grey(3));
    EXPECT_EQ(seen[12], Grey(3));
    EXPECT_EQ(seen[13], Grey(2));
    EXPECT_EQ(Entries(), "1:0:2 ");
    EXPECT_FALSE(dirty.Empty());
}

TEST_F(SlotPlayTest, EverySlotOfALayerStepsOncePerPass) {
    FrameProgramSpec p;
    p.rest_picture = 5;
    p.rows = {{ShowRecord(2, 32), ShowRecord(3, 32)}};
    Build(p, 3);
    for (int32_t n = 0; n < 3; ++n) StartProgram(n);
    // Showing a frame moves a slot's entry to the end of its layer; the others still step.
    for (int pass = 0; pass < 3; ++pass) draw.TickAnimations(services, 16);
    for (int32_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(draw.Slot(n)->play.row_index[0], 1);
        EXPECT_EQ(At(9 + 10 * n, 9), Grey(3));
    }
}

TEST_F(SlotPlayTest, WithABasePictureFramesStandAboveItAsExtras) {
    FrameProgramSpec p;
    p.base_picture = 4;
    p.rows = {{ShowRecord(2, 100, 1, 1)}};
    Build(p);
    StartProgram();
    draw.TickAnimations(services, 16);
    EXPECT_EQ(Entries(), "1:0:4 1:-1234:2 ");
    EXPECT_EQ(At(8, 8), Grey(4));   // the base picture's corner
    EXPECT_EQ(At(10, 10), Grey(2)); // the frame at its offset
    draw.TickAnimations(services, 16);
    EXPECT_EQ(Entries(), "1:0:4 1:-1234:2 ");  // the frame replaced, not doubled

    // A hidden layer keeps the tick running without stepping.
    AnimationSlot& s = *draw.Slot(0);
    const int32_t time = s.play.row_time[0];
    draw.SetHiddenLayers({1});
    draw.SetHiddenLayerSwitch(1);
    EXPECT_EQ(draw.TickAnimations(services, 16), 1);
    EXPECT_EQ(s.play.row_time[0], time);
    draw.SetHiddenLayerSwitch(0);

    // Removing the playing slot by a commit takes its frames and resets the slot.
    draw.AddDisplayEntry(cache, source, 4, Point{8, 8}, 1, 0, 1, DisplayEntry::kPendingRemove, -1);
    draw.CommitDisplayList(1);
    EXPECT_EQ(Entries(), "");
    EXPECT_EQ(s.playing, 0);
    EXPECT_EQ(s.shown, 0);
    EXPECT_EQ(s.frame_index, -1);
    EXPECT_EQ(draw.TickAnimations(services, 16), 0);
    EXPECT_EQ(At(10, 10), 0u);
}

TEST_F(SlotPlayTest, QueuedChangeShowsTheProgramAtTheQueuedPose) {
    FrameProgramSpec p;
    p.rest_picture = 5;
    p.rows = {{ShowRecord(2, 100)}};
    Build(p);
    StartProgram();
    AnimationSlot& s = *draw.Slot(0);
    s.play.queued_change = 1;
    s.play.queued_pose = 0;
    s.play.queued_frame_index = 0;
    draw.TickAnimations(services, 16);
    EXPECT_EQ(s.play.queued_change, 0);
    EXPECT_EQ(Entries(), "1:0:2 ");
    EXPECT_EQ(At(8, 8), Grey(2));
}

TEST_F(SlotPlayTest, StaticShowPreparesBothScreensAndKeepsTheOldLook) {
    Build({});
    AnimationSlot& s = *draw.Slot(0);
    s.SelectFrame(1);
    s.SelectPose(0);
    ScreenTransition& t = draw.Transition();
    t.sprite_change_mode = 0;
    int redraws = 0;
    services.redraw_message = [&] { ++redraws; };
    draw.ChangeStaticSlotPicture(services, s);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(s.shown, 1);
    EXPECT_EQ(Entries(), "1:0:1 ");
    // R is the picture's rectangle; the old screen is the background, the new one the
    // picture, and the frame buffer still shows the old look.
    EXPECT_EQ(t.old_screen.screen_rect, (Rect{8, 8, 12, 12}));
    EXPECT_EQ(t.new_screen.width, 4);
    EXPECT_EQ(t.new_screen.ColorRow(0)[0], uint8_t(20));
    EXPECT_EQ(t.old_screen.ColorRow(0)[0], uint8_t(0));
    EXPECT_EQ(At(8, 8), 0u);

    // A pose change: R is the union of the old and the new rectangle.
    s.pose_positions[1] = {20, 4};
    s.pose_layers[1] = 1;
    s.SelectPose(1);
    t.sprite_change_mode = 2;
    draw.ChangeStaticSlotPicture(services, s);
    EXPECT_EQ(t.new_screen.screen_rect, (Rect{8, 4, 24, 12}));
    EXPECT_EQ(Entries(), "1:0:1 ");
    EXPECT_EQ(draw.FindDisplayEntry(1, 0).x, 20);
    EXPECT_EQ(s.pose, 1);

    // Hide: the entry goes and the slot is cleared.
    t.sprite_change_mode = -1;
    draw.ChangeStaticSlotPicture(services, s);
    EXPECT_EQ(Entries(), "");
    EXPECT_EQ(s.shown, 0);
    EXPECT_EQ(s.frame_index, -1);
}

TEST_F(SlotPlayTest, AnimatingShowStartsWithTheRestPictureAndQueuesTheProgram) {
    FrameProgramSpec p;
    p.rest_picture = 5;
    p.rows = {{ShowRecord(2, 100)}};
    Build(p);
    AnimationSlot& s = *draw.Slot(0);
    s.SelectFrame(s.StaticCount());
    s.SelectPose(0);
    s.ExpandFrames(draw.Random());
    draw.Transition().sprite_change_mode = 0;
    draw.ChangeAnimatingSlotPicture(services, s);
    EXPECT_EQ(Entries(), "1:0:5 ");
    EXPECT_EQ(s.play.queued_change, 1);
    EXPECT_EQ(s.shown, 1);
    EXPECT_EQ(draw.Transition().new_screen.ColorRow(0)[0], uint8_t(100));  // the rest picture
    EXPECT_EQ(At(8, 8), 0u);                                               // still the old look
    // The next pass carries out the queued change and the frames start.
    draw.TickAnimations(services, 16);
    EXPECT_EQ(s.play.queued_change, 0);
    EXPECT_EQ(Entries(), "1:0:2 ");
    EXPECT_EQ(At(8, 8), Grey(2));
}

TEST_F(SlotPlayTest, HidingAPlayingSlotShowsItsEndPictureAsTheOldLook) {
    FrameProgramSpec p;
    p.base_picture = 4;
    p.end_picture = 6;
    p.rows = {{ShowRecord(2, 100, 1, 1)}};
    Build(p);
    StartProgram();
    draw.TickAnimations(services, 16);
    AnimationSlot& s = *draw.Slot(0);
    // As the hide instruction does: the overlays go first.
    draw.RemoveAnimationFrames(s, &dirty, 0);
    EXPECT_EQ(Entries(), "1:0:4 ");
    EXPECT_EQ(s.play.row_picture[0], -1);
    draw.Transition().sprite_change_mode = -1;
    draw.ChangeAnimatingSlotPicture(services, s);
    const CPicture& old_screen = draw.Transition().old_screen;
    EXPECT_EQ(old_screen.screen_rect, (Rect{8, 8, 12, 12}));
    EXPECT_EQ(old_screen.ColorRow(0)[0], uint8_t(120));  // the end picture
    EXPECT_EQ(draw.Transition().new_screen.ColorRow(0)[0], uint8_t(0));
    EXPECT_EQ(Entries(), "");
    EXPECT_EQ(s.shown, 0);
    EXPECT_EQ(s.playing, 0);
}

TEST_F(SlotPlayTest, FinishingAllAnimationsFreezesAPlayingSlotAtItsBasePicture) {
    FrameProgramSpec p;
    p.base_picture = 4;
    p.rows = {{ShowRecord(2, 100, 1, 1)}};
    Build(p);
    StartProgram();
    draw.TickAnimations(services, 16);
    AnimationSlot& s = *draw.Slot(0);
    s.shown = 1;
    s.SelectFrame(s.StaticCount());  // the same program again: it played before
    ASSERT_EQ(s.previous_playing, 1);
    draw.FinishAllAnimations(services);
    // The overlays are gone; the base picture stands as the slot's pending look.
    EXPECT_EQ(Entries(), "1:0:4 ");
    EXPECT_EQ(draw.FindDisplayEntry(4, 0).state, DisplayEntry::kPendingAdd);
    EXPECT_EQ(s.play.queued_pose, 0);
    EXPECT_EQ(At(10, 10), Grey(4));
}

TEST_F(SlotPlayTest, AfterALoadAPlayingSlotStartsItsProgramAgain) {
    FrameProgramSpec p;
    p.rows = {{ShowRecord(2, 100), ShowRecord(3, 100)}};
    Build(p);
    StartProgram();
    for (int pass = 0; pass < 8; ++pass) draw.TickAnimations(services, 16);
    AnimationSlot& s = *draw.Slot(0);
    ASSERT_EQ(s.play.row_index[0], 1);
    draw.SaveState();
    const std::vector<uint8_t> block(draw.StateData(), draw.StateData() + draw.StateSize());

    draw.SetStateBlock(block.data(), int32_t(block.size()));
    draw.LoadState();
    EXPECT_EQ(s.play.row_index, (std::vector<int32_t>{1}));  // the saved values come back
    EXPECT_EQ(s.playing, 1);
    draw.AttachCachedPictures(cache);
    int32_t animating = 0;
    s.play.Clear();
    s.previous_playing = 0;
    draw.ReloadSlotPictures(cache, source, s, animating);
    EXPECT_EQ(animating, 1);
    EXPECT_EQ(s.play.row_index, (std::vector<int32_t>{0}));
    EXPECT_EQ(s.play.row_time, (std::vector<int32_t>{0}));
    EXPECT_TRUE(cache.GetCachedPicture(3));
    draw.RedrawAll();
    draw.TickAnimations(services, 16);
    EXPECT_EQ(At(8, 8), Grey(2));
}

TEST_F(SlotPlayTest, TimelineVariantsUseThePosePlaceAndTheProgramsOwnOffsets) {
    FrameProgramSpec p;
    p.end_picture = 6;
    p.rows = {{ShowRecord(2, 100, 3, 4)}};
    Build(p);
    AnimationSlot& s = *draw.Slot(0);
    s.SelectFrame(s.StaticCount());
    s.SelectPose(0);
    s.ExpandFrames(draw.Random());
    s.ReexpandFrames(draw.Random());
    EXPECT_EQ(s.play.rows[0][0].x, 8);  // the pose position itself
    EXPECT_EQ(s.play.previous_end_picture, 6);
    const AnimationDataFrame o = s.play.AdvanceSlotRow(s, 16, draw.Random(), 0);
    EXPECT_EQ(o.picture, 2);
    EXPECT_EQ(o.x, 3);  // the program's own offset
    EXPECT_EQ(o.y, 4);
}
