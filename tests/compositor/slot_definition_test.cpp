// Animation slots: the definition reader, the start-up build with the whole-screen slot,
// frame and pose selection, the picture that stands for a frame, and the save bytes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "compositor/animation_slot.h"
#include "compositor/cdraw.h"
#include "gamedata/animation_builder.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

SlotDefinitionSpec TwoPicturesTwoPrograms() {
    SlotDefinitionSpec spec;
    spec.pictures = {10, 11};
    spec.programs = {0, 1};
    spec.poses = {{5, 6, 2, 1}, {50, 60, 3, 0}};
    return spec;
}

// A compositor built from entries in memory: f entries and p entries.
struct BuiltDraw {
    BuiltDraw(std::vector<std::string> slots, std::vector<std::string> programs) : f(std::move(slots)), p(std::move(programs)) {
        draw.InitDrawSurface(64, 48, 4);
        draw.BuildAnimationSlots(int32_t(f.size()), int32_t(p.size()),
                                 [this](char c, int32_t n, std::vector<uint8_t>& out) {
                                     const auto& list = c == 'f' ? f : p;
                                     if (n < 0 || size_t(n) >= list.size()) return false;
                                     out = Bytes(list[size_t(n)]);
                                     return true;
                                 });
    }
    std::vector<std::string> f, p;
    CDraw draw;
};

FrameProgramSpec ProgramWith(int32_t base, int32_t rest, int32_t end) {
    FrameProgramSpec spec;
    spec.base_picture = base;
    spec.rest_picture = rest;
    spec.end_picture = end;
    spec.rows = {{ShowRecord(40, 100)}};
    return spec;
}

}  // namespace

TEST(SlotDefinition, BuildsEverySlotAndTheWholeScreenSlot) {
    BuiltDraw b({BuildSlotDefinition(TwoPicturesTwoPrograms()), BuildSlotDefinition({{}, {7}, {}})},
                {BuildFrameProgram(ProgramWith(20, 21, 22)), BuildFrameProgram(ProgramWith(-1, 31, -1))});
    ASSERT_EQ(b.draw.SlotCount(), 2);
    AnimationSlot& s = *b.draw.Slot(0);
    EXPECT_EQ(s.number, 0);
    EXPECT_EQ(s.static_pictures, (std::vector<int32_t>{-1, 10, 11}));
    EXPECT_EQ(s.use_counts, (std::map<int32_t, int32_t>{{10, 0}, {11, 0}}));
    EXPECT_EQ(s.PosePosition(1), (SlotPosition{50, 60}));
    EXPECT_EQ(s.PoseLayer(0), 2);
    EXPECT_EQ(s.PoseBlendMode(0), 1);
    ASSERT_EQ(s.programs.size(), 2u);
    EXPECT_EQ(s.programs[0]->base_picture, 20);
    EXPECT_EQ(s.programs[1]->rest_picture, 31);
    // A program number past the program list stands for no program.
    AnimationSlot& t = *b.draw.Slot(1);
    ASSERT_EQ(t.programs.size(), 1u);
    EXPECT_EQ(t.programs[0], nullptr);
    EXPECT_EQ(t.SelectFrame(1), -1);
    EXPECT_EQ(t.GetCurrentPicture(0), -1);
    // The whole-screen slot sits at index slot count with only pose 0 at (0, 0).
    AnimationSlot* screen = b.draw.Slot(2);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->number, 9999);
    EXPECT_EQ(screen->pose_positions.size(), 1u);
    EXPECT_EQ(b.draw.Slot(3), nullptr);
    EXPECT_EQ(b.draw.WholeScreenSlotIndex(), 2);
}

TEST(SlotDefinition, TruncatedDefinitionsKeepWhatIsWhole) {
    const std::string full = BuildSlotDefinition(TwoPicturesTwoPrograms());
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        SCOPED_TRACE(cut);
        AnimationSlot s;
        ParseAnimationSlot(s, 3, Bytes(full.substr(0, cut)));
        EXPECT_EQ(s.number, 3);
        EXPECT_EQ(s.static_pictures[0], -1);
        // Pictures whose field was cut keep the last value read (the first field's count).
        EXPECT_LE(s.static_pictures.size(), 3u);
        EXPECT_LE(s.program_numbers.size(), 2u);
        EXPECT_LE(s.pose_positions.size(), 2u);
        if (cut == full.size()) {
            EXPECT_EQ(s.PosePosition(1), (SlotPosition{50, 60}));
        }
    }
    // A count of two billion in eight bytes.
    AnimationSlot s;
    ParseAnimationSlot(s, 0, Bytes(std::string("\xFF\xFF\xFF\x7F\x05\x00\x00\x00", 8)));
    EXPECT_EQ(s.static_pictures, (std::vector<int32_t>{-1, 5}));
}

TEST(SlotSelection, FrameIndexesAddressPicturesThenPrograms) {
    BuiltDraw b({BuildSlotDefinition(TwoPicturesTwoPrograms())},
                {BuildFrameProgram(ProgramWith(20, 21, 22)), BuildFrameProgram(ProgramWith(-1, 31, -1))});
    AnimationSlot& s = *b.draw.Slot(0);
    struct Case {
        int32_t frame, picture, stored, playing, changed, previous;
    };
    // S = 3: 1 and 2 are pictures, 3 and 4 programs 0 and 1; below 1 counts as 1.
    const Case cases[] = {
        {1, 10, 1, 0, 0, -1},   // first selection: no change
        {1, 10, 1, 0, 0, -1},   // the same again
        {2, 11, 2, 0, 1, 1},
        {3, 20, 0, 1, 1, 2},    // program 0 by its base picture
        {3, 20, 0, 1, 0, -1},   // the same program: no change
        {4, 31, 1, 1, 1, 0},    // program 1 has no base: its rest picture
        {-5, 10, 1, 0, 1, 1},   // previous index in its stored form (program 1)
        {0, 10, 1, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(s.SelectFrame(c.frame), c.picture);
        EXPECT_EQ(s.frame_index, c.stored);
        EXPECT_EQ(s.playing, c.playing);
        EXPECT_EQ(s.frame_changed, c.changed);
        EXPECT_EQ(s.previous_frame_index, c.previous);
    }
    // Poses: the same rules; an absent pose is (0, 0), layer 0, blend mode 0.
    EXPECT_EQ(s.SelectPose(1), (SlotPosition{50, 60}));
    EXPECT_EQ(s.pose_changed, 0);
    EXPECT_EQ(s.SelectPose(0), (SlotPosition{5, 6}));
    EXPECT_EQ(s.pose_changed, 1);
    EXPECT_EQ(s.previous_pose, 1);
    EXPECT_EQ(s.SelectPose(0), (SlotPosition{5, 6}));
    EXPECT_EQ(s.previous_pose, -1);
    EXPECT_EQ(s.SelectPose(9), (SlotPosition{0, 0}));
    EXPECT_EQ(s.CurrentLayer(), 0);
    EXPECT_EQ(s.PoseBlendMode(9), 0);
}

TEST(SlotSelection, NoPicturesMeansEveryIndexIsAProgram) {
    BuiltDraw b({BuildSlotDefinition({{}, {0, 1}, {}})},
                {BuildFrameProgram(ProgramWith(20, 21, 22)), BuildFrameProgram(ProgramWith(25, -1, -1))});
    AnimationSlot& s = *b.draw.Slot(0);
    EXPECT_EQ(s.SelectFrame(0), 20);
    EXPECT_EQ(s.frame_index, 0);
    EXPECT_EQ(s.SelectFrame(1), 20);
    EXPECT_EQ(s.SelectFrame(2), 25);
    EXPECT_EQ(s.SelectFrame(3), -1);  // past the last program
}

TEST(SlotSelection, CurrentPictureByMode) {
    struct Case {
        int32_t base, rest, end, mode, want;
    };
    const Case cases[] = {
        {20, 21, 22, 1, 20},  {-1, 21, 22, 0, 21}, {-1, 21, 22, -1, 21}, {-1, 21, 22, 1, 22},
        {-1, 21, -1, 1, 21},  {-1, -1, 22, 0, 22}, {-1, 21, 22, 5, 21},  {-1, -1, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " " << c.rest << " " << c.end << " mode " << c.mode);
        BuiltDraw b({BuildSlotDefinition({{}, {0}, {}})}, {BuildFrameProgram(ProgramWith(c.base, c.rest, c.end))});
        AnimationSlot& s = *b.draw.Slot(0);
        s.SelectFrame(1);
        EXPECT_EQ(s.GetCurrentPicture(c.mode), c.want);
    }
    AnimationSlot none;
    EXPECT_EQ(none.GetCurrentPicture(0), -1);
}

TEST(SlotSaveBytes, RoundTripAndTheLayout) {
    BuiltDraw b({BuildSlotDefinition(TwoPicturesTwoPrograms())}, {BuildFrameProgram(ProgramWith(20, 21, 22))});
    AnimationSlot& s = *b.draw.Slot(0);
    s.SelectFrame(2);
    s.SelectPose(1);
    s.shown = 1;
    s.CountPictureUse(10);
    s.CountPictureUse(11);
    s.CountPictureUse(11);
    s.play.row_index = {3, 4};
    s.play.row_base_position = {{7, 8}};
    s.play.previous_end_picture = 22;
    s.play.row_count = 2;
    s.shake_kind = 3;
    s.shake_amplitude = 4;
    s.shake_period = 50;
    s.shake_phase = 2;
    s.SaveState();
    const std::vector<uint8_t> bytes(s.save_buffer.Data(), s.save_buffer.Data() + s.save_buffer.Length());
    // 7 values, 2 + 1 + 1 + 1 + 1 lists with 2 and 1 (x, y) elements, 2 values, S and
    // two counts, 6 values.
    EXPECT_EQ(bytes.size(), size_t(7 + 3 + 1 + 1 + 1 + 1 + 3 + 1 + 2 + 3 + 6) * 4);
    auto at = [&](size_t i) {
        return int32_t(uint32_t(bytes[i * 4]) | uint32_t(bytes[i * 4 + 1]) << 8 | uint32_t(bytes[i * 4 + 2]) << 16 |
                       uint32_t(bytes[i * 4 + 3]) << 24);
    };
    EXPECT_EQ(at(0), 2);   // frame index
    EXPECT_EQ(at(7), 2);   // row index count
    EXPECT_EQ(at(18), 22);  // previous end picture
    EXPECT_EQ(at(20), 3);   // S
    EXPECT_EQ(at(21), 1);   // use count of picture 10
    EXPECT_EQ(at(22), 2);   // of picture 11
    EXPECT_EQ(at(25), 3);   // shake kind

    BuiltDraw c({BuildSlotDefinition(TwoPicturesTwoPrograms())}, {BuildFrameProgram(ProgramWith(20, 21, 22))});
    AnimationSlot& r = *c.draw.Slot(0);
    r.LoadState(bytes);
    EXPECT_EQ(r.frame_index, 2);
    EXPECT_EQ(r.pose, 1);
    EXPECT_EQ(r.shown, 1);
    EXPECT_EQ(r.play.row_index, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(r.play.row_base_position, (std::vector<SlotPosition>{{7, 8}}));
    EXPECT_EQ(r.play.previous_end_picture, 22);
    EXPECT_EQ(r.use_counts[11], 2);
    EXPECT_EQ(r.shake_kind, 3);
    EXPECT_EQ(r.shake_phase, 2);

    // Cut at every offset: what is whole is read, nothing past the end.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        AnimationSlot t;
        t.LoadState(std::span<const uint8_t>(bytes.data(), cut));
        EXPECT_LE(t.play.row_index.size(), 2u);
        if (cut < 4) {
            EXPECT_EQ(t.frame_index, -1);
        }
    }
}

TEST(SlotSaveBytes, CompositorBlockCarriesShownSlotsOnly) {
    BuiltDraw b({BuildSlotDefinition(TwoPicturesTwoPrograms()), BuildSlotDefinition(TwoPicturesTwoPrograms())}, {});
    AnimationSlot& s = *b.draw.Slot(1);
    s.SelectFrame(2);
    s.SelectPose(1);
    s.shown = 1;
    b.draw.SaveState();
    const std::vector<uint8_t> block(b.draw.StateData(), b.draw.StateData() + b.draw.StateSize());

    BuiltDraw c({BuildSlotDefinition(TwoPicturesTwoPrograms()), BuildSlotDefinition(TwoPicturesTwoPrograms())}, {});
    c.draw.SetStateBlock(block.data(), int32_t(block.size()));
    c.draw.LoadState();
    EXPECT_EQ(c.draw.Slot(0)->shown, 0);
    EXPECT_EQ(c.draw.Slot(1)->shown, 1);
    EXPECT_EQ(c.draw.Slot(1)->frame_index, 2);
    EXPECT_EQ(c.draw.Slot(1)->pose, 1);

    // A game with fewer slots reads the block past the slot it lacks.
    BuiltDraw d({BuildSlotDefinition(TwoPicturesTwoPrograms())}, {});
    d.draw.SetStateBlock(block.data(), int32_t(block.size()));
    d.draw.LoadState();
    EXPECT_EQ(d.draw.Slot(0)->shown, 0);
    EXPECT_EQ(d.draw.BackgroundColor(), b.draw.BackgroundColor());
}
