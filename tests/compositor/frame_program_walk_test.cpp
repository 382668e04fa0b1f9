// Frame programs: the entry reader, the expansion into a slot's play lists and the
// record interpreter, walked pass by pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/mersenne_twister.h"
#include "compositor/animation_slot.h"
#include "gamedata/animation_builder.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

AnimationData Program(const FrameProgramSpec& spec) {
    AnimationData d;
    ParseAnimationData(d, Bytes(BuildFrameProgram(spec)));
    return d;
}

// A slot with no static pictures that plays `program` in pose 0 at (px, py).
struct PlayingSlot {
    explicit PlayingSlot(const AnimationData& program, int32_t px = 0, int32_t py = 0) : data(program) {
        slot.pose_positions[0] = {px, py};
        slot.programs.push_back(&data);
        slot.SelectFrame(1);
        slot.SelectPose(0);
        random.Seed(5489);
        slot.ExpandFrames(random);
    }
    // The picture returned by one step of row 0 (-1 for an empty record).
    int32_t Step(int32_t ms) { return slot.play.AdvanceRow(ms, random, 0).picture; }
    AnimationData data;
    AnimationSlot slot;
    MersenneTwister random;
};

std::string Types(const AnimationDataRow& row) {
    std::string s;
    for (const AnimationDataFrame& f : row) s += std::to_string(f.type) + ":" + std::to_string(f.picture) + " ";
    return s;
}

}  // namespace

TEST(FrameProgramReader, ReadsWhatTheBuilderWrites) {
    FrameProgramSpec spec;
    spec.reserved = 7;
    spec.base_picture = 3;
    spec.rows = {{ShowRecord(10, 100, 4, 5), WaitRecord(50)}, {RandomShowRecord(11, 20, 40, 1, 2)}};
    spec.rest_picture = 12;
    spec.end_picture = 13;
    const AnimationData d = Program(spec);
    EXPECT_EQ(d.reserved, 7);
    EXPECT_EQ(d.base_picture, 3);
    ASSERT_EQ(d.row_count, 2);
    ASSERT_EQ(d.rows.size(), 2u);
    ASSERT_EQ(d.rows[0].size(), 2u);
    EXPECT_EQ(d.rows[0][0].picture, 10);
    EXPECT_EQ(d.rows[0][0].x, 4);
    EXPECT_EQ(d.rows[0][0].time, 100);
    EXPECT_EQ(d.rows[0][1].type, AnimationDataFrame::kWait);
    EXPECT_EQ(d.rows[1][0].low, 20);
    EXPECT_EQ(d.rows[1][0].high, 40);
    EXPECT_EQ(d.rest_picture, 12);
    EXPECT_EQ(d.end_picture, 13);
}

TEST(FrameProgramReader, TruncatedEntriesKeepTheFieldsBeforeTheCut) {
    FrameProgramSpec spec;
    spec.base_picture = 3;
    spec.rows = {{ShowRecord(10, 100), ShowRecord(11, 100)}, {WaitRecord(5)}};
    spec.rest_picture = 12;
    spec.end_picture = 13;
    const std::string full = BuildFrameProgram(spec);
    for (size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        AnimationData d;
        ParseAnimationData(d, Bytes(full.substr(0, cut)));
        EXPECT_EQ(d.base_picture, cut >= 8 ? 3 : -1);
        EXPECT_EQ(d.end_picture, -1);  // the last field is never whole before the end
        EXPECT_LE(d.rows.size(), 2u);
        EXPECT_EQ(d.row_count, int32_t(d.rows.size()));
        // A record begun before the cut keeps its defaults for the missing fields.
        for (const AnimationDataRow& row : d.rows)
            for (const AnimationDataFrame& f : row) EXPECT_TRUE(f.time == 100 || f.time == 5 || f.time == -1);
    }
}

TEST(FrameProgramReader, CountsAreCappedByTheRemainingBytes) {
    // A row count of two billion in a 16-byte entry.
    std::string bytes = BuildFrameProgram({});
    bytes.replace(8, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    AnimationData d;
    ParseAnimationData(d, Bytes(bytes));
    EXPECT_LE(d.rows.size(), 2u);
    // A record count of two billion in one row.
    FrameProgramSpec one;
    one.rows = {{ShowRecord(1, 1)}};
    std::string b2 = BuildFrameProgram(one);
    b2.replace(12, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    AnimationData d2;
    ParseAnimationData(d2, Bytes(b2));
    ASSERT_EQ(d2.rows.size(), 1u);
    EXPECT_LE(d2.rows[0].size(), 2u);
}

TEST(FrameProgramExpansion, RepeatUnrollsByTheWalkAndShowsTakeThePosePosition) {
    FrameProgramSpec spec;
    // Jump -2, count 3: the walk goes back to the record just before the repeat (the
    // algorithm's reading: k - 1 = 1 record appears n + 1 = 4 times).
    spec.rows = {{ShowRecord(1, 10, 2, 3), ShowRecord(2, 10), RepeatRecord(-2, 3), ShowRecord(3, -9999)}};
    PlayingSlot p(Program(spec), 100, 200);
    ASSERT_EQ(p.slot.play.rows.size(), 1u);
    EXPECT_EQ(Types(p.slot.play.rows[0]), "1:1 1:2 2:-2 1:2 2:-2 1:2 2:-2 1:2 2:-2 10:3 ");
    EXPECT_EQ(p.slot.play.rows[0][0].x, 102);
    EXPECT_EQ(p.slot.play.rows[0][0].y, 203);
    // The repeat copies count down; the program's own record is untouched.
    EXPECT_EQ(p.slot.play.rows[0][2].time, 2);
    EXPECT_EQ(p.slot.play.rows[0][8].time, 0);
    EXPECT_EQ(p.data.rows[0][2].time, 3);
    EXPECT_EQ(p.slot.play.frame_pictures, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(p.slot.play.row_fresh, (std::vector<int32_t>{1}));
    EXPECT_EQ(p.slot.play.row_base_position[0], (SlotPosition{100, 200}));
}

TEST(FrameProgramExpansion, OddRepeatsStayBounded) {
    FrameProgramSpec spec;
    spec.rows = {{ShowRecord(1, 10), RepeatRecord(-1, -4)},           // negative count: once
                 {ShowRecord(1, 10), RepeatRecord(-100, 1)},          // a jump before the row
                 {ShowRecord(1, 10), RepeatRecord(-1, 2000000000)}};  // an enormous count
    PlayingSlot p(Program(spec));
    ASSERT_EQ(p.slot.play.rows.size(), 3u);
    EXPECT_EQ(Types(p.slot.play.rows[0]), "1:1 2:-1 ");
    EXPECT_EQ(Types(p.slot.play.rows[1]), "1:1 2:-100 1:1 2:-100 ");
    EXPECT_LE(p.slot.play.rows[2].size(), size_t(1) << 16);
}

TEST(FrameProgramWalk, TwoShowsAlternateByTheirTimes) {
    FrameProgramSpec spec;
    spec.rows = {{ShowRecord(1, 100), ShowRecord(2, 100)}};
    PlayingSlot p(Program(spec));
    // The first record's time starts at 0, every later one at -1 when it is entered; the
    // time past a record's end is dropped.
    std::vector<int32_t> got, want;
    int32_t t = 0, current = 1;
    for (int pass = 0; pass < 40; ++pass) {
        got.push_back(p.Step(16));
        t += 16;
        if (t >= 100) {
            current = current == 1 ? 2 : 1;
            t = -1;
        }
        want.push_back(current);
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(got[5], 1);
    EXPECT_EQ(got[6], 2);   // pass 7: A's time reached 112
    EXPECT_EQ(got[13], 1);  // pass 14: B's time reached 111, the row looped
}

TEST(FrameProgramWalk, WaitsShowNothingAndTheStopHolds) {
    FrameProgramSpec spec;
    spec.rows = {{ShowRecord(1, 30), WaitRecord(40), StopRecord(5, 7, 8)}};
    PlayingSlot p(Program(spec));
    std::vector<int32_t> got;
    for (int pass = 0; pass < 8; ++pass) got.push_back(p.Step(20));
    // 1 at 20; at 40 the show ends and the wait starts at -1 (19, 39 still blank); at 59
    // the stop takes over and holds its picture for good.
    EXPECT_EQ(got, (std::vector<int32_t>{1, -1, -1, -1, 5, 5, 5, 5}));
    EXPECT_EQ(p.slot.play.row_picture[0], 5);
    EXPECT_EQ(p.slot.play.row_base_position[0], (SlotPosition{7, 8}));
}

TEST(FrameProgramWalk, RecordsWithoutAnOperationCountAsSkipsAndNothingSpins) {
    FrameProgramSpec spec;
    FrameRecordSpec seven = ShowRecord(9, 10);
    seven.type = 7;
    FrameRecordSpec wild = ShowRecord(9, 10);
    wild.type = 1234;
    spec.rows = {{seven, JumpRecord(0), wild, ShowRecord(4, 50)},
                 {JumpRecord(0), seven},   // nothing holds: the walk ends after one loop
                 {ShowRecord(6, 50), JumpRecord(-50)},
                 {JumpRecord(-50), ShowRecord(6, 50)}};  // a jump onto itself: no frame
    PlayingSlot p(Program(spec));
    EXPECT_EQ(p.Step(10), 4);
    EXPECT_NE(p.slot.play.AdvanceRow(10, p.random, 1).type, AnimationDataFrame::kShow);
    // The show ends, the jump before the first record lands on it again.
    EXPECT_EQ(p.slot.play.AdvanceRow(60, p.random, 2).picture, 6);
    EXPECT_EQ(p.slot.play.row_index[2], 0);
    EXPECT_EQ(p.slot.play.AdvanceRow(10, p.random, 3).type, -1);
    // Rows that do not exist, and an empty program, yield no frame.
    EXPECT_EQ(p.slot.play.AdvanceRow(10, p.random, 7).type, -1);
    PlayingSlot empty(Program({}));
    EXPECT_EQ(empty.Step(10), -1);
}

TEST(FrameProgramWalk, RandomTimesStayInTheirRange) {
    MersenneTwister random;
    random.Seed(1);
    for (int i = 0; i < 2000; ++i) {
        const int32_t a = SlotRandomTime(random, 100, 300);
        EXPECT_GE(a, 100);
        EXPECT_LT(a, 300);
        const int32_t b = SlotRandomTime(random, 200, 300);  // a draw of 50 gives 250
        EXPECT_GE(b, 200);
        EXPECT_LT(b, 400);
    }
    EXPECT_EQ(SlotRandomTime(random, 70, 0), 70);
    EXPECT_EQ(SlotRandomTime(random, 70, -5), 70);
}

TEST(FrameProgramWalk, RandomWaitHoldsForItsDrawnTime) {
    FrameProgramSpec spec;
    spec.rows = {{RandomWaitRecord(100, 300), ShowRecord(2, 1000)}};
    PlayingSlot p(Program(spec));
    int blank = 0;
    while (p.Step(10) == -1 && blank < 100) ++blank;
    // The first step draws the time afresh (the expansion's draw is not marked drawn) and
    // the row's time counts from 0: the wait ends on the pass where 10 x passes reaches it.
    const AnimationDataFrame& wait = p.slot.play.rows[0][0];
    EXPECT_EQ(wait.drawn, 0);
    ASSERT_GE(wait.time, 100);
    ASSERT_LT(wait.time, 300);
    EXPECT_EQ(blank, (wait.time + 9) / 10 - 1);
}

TEST(FrameProgramWalk, AStepWalksAtMostTwiceTheProgramsRowWhateverItsRepeats) {
    // Records that take no time, repeated 1000 times, before a show: one step may walk 2 x 3
    // + 2 records of the program's row, so the walk reaches the show over several passes
    // and the cost of a pass does not grow with the repeat count.
    FrameProgramSpec spec;
    spec.rows = {{WaitRecord(-5), RepeatRecord(-2, 1000), ShowRecord(4, 100)}};
    PlayingSlot p(Program(spec));
    ASSERT_GT(p.slot.play.rows[0].size(), 2000u);
    int steps = 0;
    int32_t picture = -1;
    while (picture != 4 && steps < 1000) {
        picture = p.Step(16);
        ++steps;
    }
    EXPECT_EQ(picture, 4);
    const int32_t records_before_show = int32_t(p.slot.play.rows[0].size()) - 1;
    EXPECT_GE(steps, records_before_show / 8);
    EXPECT_LE(steps, records_before_show / 8 + 2);
}
