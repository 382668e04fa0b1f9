// AnimationTimeline: a prerecorded scene. For every 10 ms of its running time a row says
// which animation slots stand where, with which frame, alpha and blend mode; closing
// records say how the slots are left when it ends. One timeline lives in the compositor;
// while it plays, the game loop draws its rows instead of running the script.
//
// Entry format (category m, raw), int32 little-endian throughout: total time (ms), row
// count R, R rows of (row value, entry count E, E entries of slot, frame, alpha, x, y,
// blend mode, animate flag), closing record count K, K records of slot, frame, pose,
// action, variant.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class LZW;

struct TimelinePosition {
    int32_t x = 0;
    int32_t y = 0;
};

struct AnimationTimelineRow {
    std::vector<int32_t> slot_indexes;
    std::vector<int32_t> frames;
    std::vector<TimelinePosition> positions;
    std::vector<int32_t> alphas;       // 0..255
    std::vector<int32_t> blend_modes;  // 0..3
    int32_t value = 0;                 // stored from the entry, not read by the player
    std::vector<int32_t> animate;      // 0: the selected picture; else the frame program

    size_t EntryCount() const { return slot_indexes.size(); }
};

struct TimelineClosingRecord {
    int32_t slot = 0;
    int32_t frame = 0;
    int32_t pose = 0;
    int32_t action = 0;  // 0 and 2 show the slot in the pose, 1 takes it off
    int32_t variant = 0;
};

class AnimationTimeline {
public:
    // Reads an entry, after clearing. A value that does not lie wholly inside the entry
    // repeats the value read last; rows and entries that would start past the entry's
    // end are not made, so a hostile count costs nothing.
    void Parse(std::span<const uint8_t> entry);
    // Running time += ms; the row of the new row index, or null when the index did not
    // change, has no row, or the time has passed the last row (which finishes the
    // timeline). A total time of 0 or less finishes at the first step.
    const AnimationTimelineRow* Step(int32_t ms);
    void Clear();

    bool Finished() const { return finished_ != 0; }
    int32_t TotalTime() const { return total_time_; }
    int32_t RunningTime() const { return running_time_; }
    int32_t RowCount() const { return row_count_; }
    const std::vector<AnimationTimelineRow>& Rows() const { return rows_; }
    const std::vector<TimelineClosingRecord>& ClosingRecords() const { return closing_; }

private:
    int32_t total_time_ = 0;
    int32_t running_time_ = 0;
    int32_t row_index_ = 0;
    int32_t last_row_index_ = 0;
    int32_t row_count_ = 0;
    std::vector<AnimationTimelineRow> rows_;
    std::vector<TimelineClosingRecord> closing_;
    int32_t finished_ = 0;
};

// Category-m entry n of the archive into the timeline; an entry that cannot be read
// leaves the timeline as it was. Returns whether it was read.
bool LoadAnimationTimeline(LZW& lzw, int32_t n, AnimationTimeline& timeline);
