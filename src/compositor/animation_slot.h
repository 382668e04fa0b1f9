// AnimationSlot: one animated sprite of the game, shown, changed, moved and shaken by
// its slot number. A slot knows its static pictures, its frame programs and its poses
// (position, layer, blend mode each); at any time it shows one frame in one pose through
// one display-list entry that carries its number.
//
// Frame numbering: with S the number of static-picture elements (the definition's
// pictures plus the none element 0), a frame index 1 <= i < S selects static picture i
// and i >= S selects program i - S; indexes below 1 count as 1. While the slot plays,
// its stored frame index is the program index.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "archive/byte_buffer.h"
#include "compositor/animation_data.h"

class LZW;
class MersenneTwister;

struct SlotPosition {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const SlotPosition&) const = default;
};

// The play state of a running frame program: its expanded rows and, per row, the
// position in the row, the time spent on the current record, the picture on screen, the
// fresh flag (the current record must be taken up again) and the base position.
struct SlotPlayLists {
    std::vector<AnimationDataRow> rows;
    std::vector<AnimationDataRow> previous_rows;
    std::vector<int32_t> frame_pictures;  // distinct picture numbers of the rows
    std::vector<int32_t> row_index;
    std::vector<int32_t> row_time;
    std::vector<int32_t> row_picture;
    std::vector<int32_t> row_fresh;
    int32_t rest_picture = -1;
    int32_t end_picture = -1;
    int32_t queued_change = 0;
    int32_t previous_end_picture = -1;
    int32_t queued_pose = -1;
    int32_t queued_frame_index = -1;
    std::vector<SlotPosition> row_base_position;
    // Per row, how many records one step may walk (twice the program's row, repeats not
    // unrolled, plus 2).
    std::vector<int64_t> row_walk_limit;
    std::vector<SlotPosition> previous_row_position;
    std::vector<int32_t> previous_row_index;
    int32_t base_picture = -1;
    int32_t row_count = 0;

    // The current rows become the previous rows; the rows, frame pictures and per-row
    // lists are emptied; the previous end picture takes the end picture.
    void Clear();
    // Back to the initial state (construction and slot reset).
    void ClearAll() { *this = SlotPlayLists{}; }

    // One step of row w by `elapsed` milliseconds: the record to show, or an empty record
    // (all fields at their defaults) while the row waits or has nothing to show.
    AnimationDataFrame AdvanceRow(int32_t elapsed, MersenneTwister& random, int32_t w);
    // The timeline variant: a returned record carries the x and y of the program's own
    // record at the returned index.
    AnimationDataFrame AdvanceSlotRow(const class AnimationSlot& slot, int32_t elapsed,
                                      MersenneTwister& random, int32_t w);

private:
    AnimationDataFrame StepRow(int32_t elapsed, MersenneTwister& random, int32_t w, int32_t* index_out);
};

// A random time in [low, max(high, 2 low)): a value below `high` drawn from the
// generator, shifted up by `low` when it is below `low`. A bound of 0 or less draws
// nothing and gives `low`.
int32_t SlotRandomTime(MersenneTwister& random, int32_t low, int32_t high);

class AnimationSlot {
public:
    static constexpr int32_t kWholeScreen = 9999;

    AnimationSlot();
    ~AnimationSlot() = default;
    AnimationSlot(const AnimationSlot&) = delete;
    AnimationSlot& operator=(const AnimationSlot&) = delete;

    void Reset();
    // Frame, pose and their previous values -1; the changed and playing flags 0; the
    // shake stopped. The shown flag stays.
    void ClearPlayState();

    // Selects frame index i and returns its picture (the static picture, or the
    // program's base picture, else its rest picture); -1 for a frame the slot lacks.
    int32_t SelectFrame(int32_t i);
    // Selects pose k and returns its position ((0, 0) for a pose the definition lacks,
    // which is entered so).
    SlotPosition SelectPose(int32_t k);
    // The picture that stands for the current frame (mode -1/0 prefer the rest picture,
    // 1 the end picture); -1 when there is none.
    int32_t GetCurrentPicture(int32_t mode) const;
    void CountPictureUse(int32_t picture) { ++use_counts[picture]; }

    // Static-picture element count S (element 0 included).
    int32_t StaticCount() const { return int32_t(static_pictures.size()); }
    // The static picture at index i, -1 outside the list.
    int32_t StaticPicture(int32_t i) const;
    // The program at program index p, or null.
    const AnimationData* Program(int32_t p) const;
    // The current program while playing, else null.
    const AnimationData* CurrentProgram() const { return playing == 1 ? Program(frame_index) : nullptr; }
    SlotPosition PosePosition(int32_t k) const;
    int32_t PoseLayer(int32_t k) const;
    int32_t PoseBlendMode(int32_t k) const;
    int32_t CurrentLayer() const { return pose == -1 ? -1 : PoseLayer(pose); }

    // Expands the current program for the current pose into the play lists (loops
    // unrolled, random waits drawn, the pose position added).
    void ExpandFrames(MersenneTwister& random);
    // The timeline variant: show records take the pose position itself; the previous end
    // picture takes the old end picture.
    void ReexpandFrames(MersenneTwister& random);
    void CollectFrameIds();

    // Linear move from the start pose to the end pose over `duration` ms.
    void SetupMove(int32_t frame, int32_t start_pose, int32_t end_pose, int32_t duration);
    // 1 when the move has ended (the position is then the end point).
    int32_t StepMove(int32_t elapsed);
    void StopShake();

    // The slot's save bytes in `save_buffer`, and reading them back.
    void SaveState();
    void LoadState(std::span<const uint8_t> bytes);

    // The use counts as the picture cache's slot releases take them: one per static
    // picture element (element 0 included), read from and written back to the map.
    std::vector<int32_t> UseCountList();
    void StoreUseCountList(const std::vector<int32_t>& counts);

    int32_t number = -1;
    std::vector<int32_t> static_pictures;
    std::map<int32_t, int32_t> use_counts;
    std::map<int32_t, SlotPosition> pose_positions;
    std::map<int32_t, int32_t> pose_layers;
    std::map<int32_t, int32_t> pose_blend_modes;
    int32_t frame_index = -1;
    int32_t previous_frame_index = -1;
    int32_t pose = -1;
    int32_t previous_pose = -1;
    int32_t transition_number = -1;
    int32_t frame_changed = 0;
    int32_t pose_changed = 0;
    int32_t shown = 0;
    std::vector<int32_t> program_numbers;
    int32_t playing = 0;
    SlotPlayLists play;
    int32_t previous_playing = 0;
    int32_t move_start_x = 0, move_start_y = 0, move_end_x = 0, move_end_y = 0;
    float move_step_x = 0.0f;
    float move_x = 0.0f;
    float move_step_y = 0.0f;
    float move_y = 0.0f;
    int32_t move_duration = 0;
    int32_t move_picture = -1;
    int32_t moving = 0;
    int32_t move_click_mode = -1;  // 1: a click ends the move; 2: it does not
    int32_t move_elapsed = 0;
    ByteBuffer save_buffer;
    std::vector<const AnimationData*> programs;
    int32_t shake_kind = -1;  // -1 none, 1 horizontal, 2 vertical, 3 circular
    int32_t shake_amplitude = 0;
    int32_t shake_period = 0;
    int32_t shake_phase = 0;
    int32_t shake_elapsed = 0;

private:
    void Expand(MersenneTwister& random, bool timeline);
};

// Reads a slot definition (picture count and numbers, program count and numbers, pose
// count and poses of x, y, layer, blend mode) into `slot` as definition n. A field that
// does not lie wholly inside the bytes is skipped; counts are capped at what the
// remaining bytes can hold.
void ParseAnimationSlot(AnimationSlot& slot, int32_t n, std::span<const uint8_t> bytes);
// Category-f entry n of the script archive into `slot`; when it cannot be read the slot
// keeps number -1 and no pictures, programs or poses. Returns whether it was read.
bool LoadAnimationSlot(LZW& lzw, AnimationSlot& slot, int32_t n);
