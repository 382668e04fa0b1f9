// Entries of the animation formats: slot definitions (script archive category f), frame
// programs (category p) and frame-list animations (picture archive category c).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SlotPoseSpec {
    int32_t x = 0, y = 0, layer = 0, blend_mode = 0;
};

struct SlotDefinitionSpec {
    std::vector<int32_t> pictures;  // picture numbers (category b)
    std::vector<int32_t> programs;  // frame-program entry numbers (category p)
    std::vector<SlotPoseSpec> poses;
};

// Picture count and numbers, program count and numbers, pose count and poses; int32 LE.
std::string BuildSlotDefinition(const SlotDefinitionSpec& spec);

struct FrameRecordSpec {
    int32_t type = 1, picture = -1, x = 0, y = 0, time = -1, low = -1, high = -1;
};

// Shorthands for the record types.
FrameRecordSpec ShowRecord(int32_t picture, int32_t time, int32_t x = 0, int32_t y = 0);
FrameRecordSpec RepeatRecord(int32_t jump, int32_t count);
FrameRecordSpec RandomWaitRecord(int32_t low, int32_t high);
FrameRecordSpec JumpRecord(int32_t jump);
FrameRecordSpec WaitRecord(int32_t time);
FrameRecordSpec RandomShowRecord(int32_t picture, int32_t low, int32_t high, int32_t x = 0, int32_t y = 0);
FrameRecordSpec StopRecord(int32_t picture, int32_t x = 0, int32_t y = 0);

struct FrameProgramSpec {
    int32_t reserved = 0;
    int32_t base_picture = -1;
    std::vector<std::vector<FrameRecordSpec>> rows;
    int32_t rest_picture = -1;
    int32_t end_picture = -1;
};

// Reserved, base picture, row count, rows (record count, then seven int32 per record),
// rest picture, end picture; int32 LE.
std::string BuildFrameProgram(const FrameProgramSpec& spec);

struct AnimationFrameSpec {
    int32_t picture = 0;
    int32_t duration = 0;  // ms
};

// Frame count byte, three unused bytes, then six bytes per frame: picture and duration
// in base 254 (high digit 255 standing for 0 when the value is below 254), the third and
// sixth bytes unused. Values must be below 254 x 254. `count` overrides the count byte
// (-1: the number of frames).
std::string BuildFrameListAnimation(const std::vector<AnimationFrameSpec>& frames, int32_t count = -1);

struct TimelineEntrySpec {
    int32_t slot = 0, frame = 1, alpha = 255, x = 0, y = 0, blend_mode = 0, animate = 0;
};

struct TimelineRowSpec {
    int32_t value = 0;
    std::vector<TimelineEntrySpec> entries;
};

struct TimelineClosingSpec {
    int32_t slot = 0, frame = 1, pose = 0, action = 0, variant = 0;
};

struct TimelineSpec {
    int32_t total_time = 0;  // ms; the player steps total / 10 rows of time
    std::vector<TimelineRowSpec> rows;
    std::vector<TimelineClosingSpec> closing;
};

// An animation timeline (script archive category m): total time, row count, rows (row
// value, entry count, seven int32 per entry), closing record count, five int32 per
// record; int32 LE.
std::string BuildTimeline(const TimelineSpec& spec);
