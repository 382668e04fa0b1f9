// Sprite moves (the slot's linear move arithmetic) and shakes (the phase table, applied
// to the slot's display entry pass by pass).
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

// Picture n: a 4 x 4 opaque square whose colour encodes n.
class SquareSource : public PictureEntrySource {
public:
    // Blue and green depend on n, red does not: picture 1 is 40, 225, 0x55 in every pixel. Blue
    // fits a byte up to n = 6; from 7 on the cast wraps.
    std::vector<uint8_t> ReadPictureEntry(int32_t n) override {
        OwnPicture p(4, 4, 0);
        for (int i = 0; i < 16; ++i) {
            p.bgr[3 * i] = uint8_t(40 * n);
            p.bgr[3 * i + 1] = uint8_t(255 - 30 * n);
            p.bgr[3 * i + 2] = 0x55;
        }
        const std::string bytes = BuildOwnPictureEntry(p);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
};

// Entry 0 of the list is -1, so frame index 1 yields picture 3. The poses lie 100 apart across and
// 50 down, so swapped axes would show in the results.
void MakeMovingSlot(AnimationSlot& s) {
    s.static_pictures = {-1, 3};
    s.pose_positions[0] = {0, 0};
    s.pose_positions[1] = {100, 50};
}

class ShakeTest : public ::testing::Test {
protected:
    // The entry goes in already committed and is drawn at once, so the square stands at (10, 10)
    // before the first tick and a shake has an old place to repaint.
    void SetUp() override {
        cache.Reset(8);
        draw.InitDrawSurface(32, 24, 3);
        draw.SetSlotPictureServices(&cache, &source);
        const std::string def = BuildSlotDefinition({{1}, {}, {{10, 10, 1, 0}}});
        // One slot and no frame program: the loader serves the slot definition and refuses other
        // kinds.
        draw.BuildAnimationSlots(1, 0, [&](char c, int32_t, std::vector<uint8_t>& out) {
            if (c != 'f') return false;
            out.assign(def.begin(), def.end());
            return true;
        });
        AnimationSlot& s = *draw.Slot(0);
        s.SelectFrame(1);
        s.SelectPose(0);
        draw.AddDisplayEntry(cache, source, 1, Point{10, 10}, 1, 0, 1, DisplayEntry::kCommitted, -1);
        draw.RedrawAll();
        services.dirty = &dirty;
    }
    // Reads a copy of the entry for picture 1 of slot 0, so call it again after each pass to see a
    // shift.
    Point EntryPlace() const {
        const DisplayEntry e = draw.FindDisplayEntry(1, 0);
        return Point{e.x, e.y};
    }
    PictureCache cache;
    SquareSource source;
    CDraw draw;
    DirtyRectQueue dirty;
    SlotDrawServices services;
};

}  // namespace

TEST(SpriteMove, PositionsAtFractionalStepsAndTheEnd) {
    AnimationSlot s;
    MakeMovingSlot(s);
    // Frame 1 goes from pose 0 to pose 1 in 1000 ms. The slot's pose is the destination before any
    // step is taken.
    s.SetupMove(1, 0, 1, 1000);
    EXPECT_EQ(s.move_picture, 3);
    EXPECT_EQ(s.pose, 1);
    EXPECT_EQ(s.moving, 1);
    EXPECT_EQ(s.StepMove(16), 0);
    // 16 of 1000 ms is 0.016 of the way: 1.6 of 100 and 0.8 of 50. The fractions are kept.
    EXPECT_FLOAT_EQ(s.move_x, 1.6f);
    EXPECT_FLOAT_EQ(s.move_y, 0.8f);
    int passes = 1;
    while (s.StepMove(16) == 0) ++passes;
    // The loop does not count the step that returns 1, hence the + 1. After 62 steps 992 ms have
    // passed, still short of the end. The last step lands exactly on the pose; 1008 ms taken
    // literally would give 100.8.
    EXPECT_EQ(passes + 1, 63);  // 63 x 16 = 1008 >= 1000
    EXPECT_EQ(s.move_x, 100.0f);
    EXPECT_EQ(s.move_y, 50.0f);
    EXPECT_EQ(s.moving, 0);
}

TEST(SpriteMove, ZeroOrNegativeDurationEndsOnTheFirstStep) {
    for (int32_t d : {0, -20}) {
        AnimationSlot s;
    MakeMovingSlot(s);
        s.SetupMove(1, 0, 1, d);
        // Even a step of 0 ms reaches the end, since no time is left to wait for.
        EXPECT_EQ(s.StepMove(0), 1);
        EXPECT_EQ(s.move_x, 100.0f);
        EXPECT_EQ(s.move_y, 50.0f);
    }
}

TEST_F(ShakeTest, HorizontalShakeAlternatesEachPeriodAndStoppingKeepsThePlace) {
    AnimationSlot& s = *draw.Slot(0);
    s.shake_kind = 1;
    s.shake_amplitude = 4;
    s.shake_period = 50;
    std::vector<int32_t> xs;
    for (int pass = 0; pass < 8; ++pass) {
        // Two ticks of 25 ms fill one period of 50, so the place changes on passes 2, 4, 6 and 8.
        EXPECT_EQ(draw.TickSpriteShake(services, 25), 1);
        xs.push_back(EntryPlace().x);
    }
    EXPECT_EQ(xs, (std::vector<int32_t>{10, 14, 14, 10, 10, 14, 14, 10}));
    // The screen shows the square at its new place only.
    draw.TickSpriteShake(services, 50);
    EXPECT_EQ(EntryPlace().x, 14);
    // The shifted square covers x 14 to 17 and y 10 to 13, so these are opposite corners. Its old
    // corner must match (0, 0), which the square never touches.
    const uint32_t square = draw.FrameBuffer().PixelAt(14, 10);
    EXPECT_EQ(draw.FrameBuffer().PixelAt(17, 13), square);
    EXPECT_EQ(draw.FrameBuffer().PixelAt(10, 10), draw.FrameBuffer().PixelAt(0, 0));
    EXPECT_FALSE(dirty.Empty());
    // Stopping while shifted leaves the entry shifted; nothing shakes any more.
    s.shake_kind = -1;
    EXPECT_EQ(draw.TickSpriteShake(services, 50), 0);
    EXPECT_EQ(EntryPlace().x, 14);
}

TEST_F(ShakeTest, CircularShakeVisitsItsFourPointsAndReturns) {
    AnimationSlot& s = *draw.Slot(0);
    s.shake_kind = 3;
    s.shake_amplitude = 2;
    s.shake_period = 0;  // moves on every pass
    std::vector<std::pair<int32_t, int32_t>> places;
    for (int pass = 0; pass < 5; ++pass) {
        draw.TickSpriteShake(services, 16);
        places.push_back({EntryPlace().x - 10, EntryPlace().y - 10});
    }
    // The offsets are from the resting place (10, 10). The fifth pass brings the entry back there,
    // so a full round leaves no drift.
    EXPECT_EQ(places, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {2, 0}, {0, -2}, {-2, 0}, {0, 0}}));
    // A hidden layer keeps the flag up but does not move the entry.
    draw.SetHiddenLayers({1});
    draw.SetHiddenLayerSwitch(1);
    EXPECT_EQ(draw.TickSpriteShake(services, 16), 1);
    EXPECT_EQ(EntryPlace().y, 10);
}
