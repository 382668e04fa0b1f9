// Frame programs: the small per-row instruction lists that an animation slot plays when
// its frame index selects a program instead of a static picture (script archive
// category p), and the reader of their entries.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class LZW;

// One instruction of a frame program.
struct AnimationDataFrame {
    // Instruction types.
    static constexpr int32_t kShow = 1;
    static constexpr int32_t kRepeat = 2;
    static constexpr int32_t kRandomWait = 3;
    static constexpr int32_t kJump = 4;
    static constexpr int32_t kSkip = 5;
    static constexpr int32_t kWait = 6;
    static constexpr int32_t kRandomShow = 9;
    static constexpr int32_t kStop = 10;
    // A show time that turns the record into a stop at expansion.
    static constexpr int32_t kShowAndStop = -9999;

    int32_t type = -1;
    int32_t picture = -1;  // types 2 and 4: the relative jump
    int32_t x = 0;         // type 3: lower bound of the random time
    int32_t y = 0;         // type 3: upper bound
    int32_t time = -1;     // type 2: remaining repeat count
    int32_t low = -1;      // type 9 bounds
    int32_t high = -1;
    int32_t drawn = 0;     // 1 while the drawn random time is not used up

    AnimationDataFrame() = default;
    AnimationDataFrame(const AnimationDataFrame&) = default;
    AnimationDataFrame& operator=(const AnimationDataFrame&) = default;
    virtual ~AnimationDataFrame() = default;
    // Copies the eight fields.
    virtual void Assign(const AnimationDataFrame& other) { *this = other; }

    bool operator==(const AnimationDataFrame& o) const {
        return type == o.type && picture == o.picture && x == o.x && y == o.y && time == o.time &&
               low == o.low && high == o.high && drawn == o.drawn;
    }
};

using AnimationDataRow = std::vector<AnimationDataFrame>;

// One frame program.
struct AnimationData {
    int32_t reserved = -1;
    int32_t base_picture = -1;  // under the frames for the whole time it plays; -1 none
    std::vector<AnimationDataRow> rows;
    int32_t rest_picture = -1;  // stands for the program without a base picture
    int32_t end_picture = -1;   // shown in its place when the slot leaves it
    int32_t row_count = 0;

    AnimationData() = default;
    AnimationData(const AnimationData&) = default;
    AnimationData& operator=(const AnimationData&) = default;
    virtual ~AnimationData() = default;
    virtual void Assign(const AnimationData& other) { *this = other; }
};

// Reads a program entry: reserved, base picture, row count, the rows (record count, then
// seven int32 per record), rest picture and end picture, every field little-endian. A
// field that does not lie wholly inside the bytes is skipped (its target keeps its
// value); counts are capped at what the remaining bytes can hold.
void ParseAnimationData(AnimationData& data, std::span<const uint8_t> bytes);
// Category-p entry n of the script archive into `data`; an entry that cannot be read
// leaves it unchanged.
void LoadAnimationData(LZW& lzw, AnimationData& data, int32_t n);
