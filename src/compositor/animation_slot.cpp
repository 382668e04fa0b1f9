/*
 * Holds one animation slot: its selected static picture or frame program, its pose, a linear move,
 * a shake and their saved form. LoadAnimationSlot reads an entry and ParseAnimationSlot appends
 * its lists, so the slot should be freshly Reset. SelectFrame and SelectPose keep the old
 * selection beside the new one; SetupMove calls both, and StepMove then carries the move on.
 * SaveState and LoadState share one fixed field order, so a change in one must be matched in the
 * other.
 */
#include "compositor/animation_slot.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "archive/le_bytes.h"
#include "archive/lzw.h"

namespace {

constexpr uint64_t kPoseBytes = 4 * 4;

void WriteLe(ByteBuffer& b, int32_t v) {
    uint8_t bytes[4];
    StoreLe32(bytes, uint32_t(v));
    b.Append(bytes, 4, 64);
}

void WriteList(ByteBuffer& b, const std::vector<int32_t>& v) {
    WriteLe(b, int32_t(v.size()));
    for (int32_t x : v) WriteLe(b, x);
}

void WritePositions(ByteBuffer& b, const std::vector<SlotPosition>& v) {
    WriteLe(b, int32_t(v.size()));
    for (const SlotPosition& p : v) {
        WriteLe(b, p.x);
        WriteLe(b, p.y);
    }
}

void ReadList(LeReader& r, std::vector<int32_t>& v) {
    v.clear();
    int32_t n = 0;
    r.Int(n);
    // The cap keeps a damaged count from growing the list beyond what the remaining bytes can
    // fill. A missing count leaves the list empty.
    n = r.Cap(n, 4);
    for (int32_t i = 0; i < n; ++i) {
        int32_t x = 0;
        r.Int(x);
        v.push_back(x);
    }
}

void ReadPositions(LeReader& r, std::vector<SlotPosition>& v) {
    v.clear();
    int32_t n = 0;
    r.Int(n);
    n = r.Cap(n, 8);
    for (int32_t i = 0; i < n; ++i) {
        SlotPosition p;
        r.Int(p.x);
        r.Int(p.y);
        v.push_back(p);
    }
}

}  // namespace

AnimationSlot::AnimationSlot() { Reset(); }

void AnimationSlot::Reset() {
    number = -1;
    // Index 0 is a placeholder of -1, so the pictures read from an entry start at index 1.
    static_pictures.assign(1, -1);
    pose_positions.clear();
    pose_layers.clear();
    pose_blend_modes.clear();
    program_numbers.clear();
    programs.clear();
    frame_index = previous_frame_index = pose = previous_pose = -1;
    transition_number = -1;
    frame_changed = pose_changed = shown = playing = previous_playing = 0;
    play.ClearAll();
    move_step_x = move_x = move_step_y = move_y = 0.0f;
    move_duration = 0;
    move_picture = -1;
    moving = 0;
    move_click_mode = -1;
    move_elapsed = 0;
    shake_kind = -1;
    shake_amplitude = shake_period = shake_phase = shake_elapsed = 0;
}

// Forgets the selection and the shake but keeps the loaded lists, the shown flag and a move in
// progress. With frame_index and pose at -1, the next selection does not count as a change.
void AnimationSlot::ClearPlayState() {
    frame_index = previous_frame_index = pose = previous_pose = -1;
    frame_changed = pose_changed = playing = 0;
    shake_kind = -1;
    shake_amplitude = shake_period = shake_phase = shake_elapsed = 0;
}

int32_t AnimationSlot::StaticPicture(int32_t i) const {
    return i >= 0 && i < StaticCount() ? static_pictures[size_t(i)] : -1;
}

const AnimationData* AnimationSlot::Program(int32_t p) const {
    return p >= 0 && size_t(p) < programs.size() ? programs[size_t(p)] : nullptr;
}

// Frame numbers run through the static pictures first and then the programs. With a StaticCount of
// 4, frames 1 to 3 are pictures and frame 6 is program 2. Numbers below 1 select frame 1.
int32_t AnimationSlot::SelectFrame(int32_t i) {
    if (i < 1) i = 1;
    const int32_t s = StaticCount();
    // frame_index holds a program's own index, so the static count is added back before comparing:
    // program 2 with 4 static entries is frame 6 again. Without this, static frame 2 and program 2
    // would look the same.
    const int64_t stored = frame_index == -1 ? -1 : int64_t(frame_index) + (playing ? s : 0);
    previous_playing = playing;
    if (frame_index == -1 || int64_t(i) == stored) {
        frame_changed = 0;
        previous_frame_index = -1;
    } else {
        frame_changed = 1;
        // This index is relative to its own list; previous_playing tells whether it means a
        // picture or a program.
        previous_frame_index = frame_index;
    }
    if (i < s) {
        frame_index = i;
        playing = 0;
        return StaticPicture(i);
    }
    frame_index = i - s;
    playing = 1;
    const AnimationData* p = Program(frame_index);
    // A program that is not there still counts as selected and playing, but has no picture.
    if (!p) return -1;
    return p->base_picture != -1 ? p->base_picture : p->rest_picture;
}

SlotPosition AnimationSlot::SelectPose(int32_t k) {
    if (pose == k || pose == -1) {
        pose_changed = 0;
        previous_pose = -1;
    } else {
        pose_changed = 1;
        previous_pose = pose;
    }
    pose = k;
    // An unknown pose is added at the default position, whereas PosePosition returns that position
    // without adding an entry.
    return pose_positions.try_emplace(k).first->second;
}

// For a static frame this is its picture. For a program the base picture wins whatever the mode;
// without one, mode 1 prefers the end picture and other modes the rest picture, each falling back
// to the other. With rest 5 and end 8, mode 1 gives 8 and mode 0 gives 5.
int32_t AnimationSlot::GetCurrentPicture(int32_t mode) const {
    if (playing != 1) return frame_index == -1 ? -1 : StaticPicture(frame_index);
    const AnimationData* p = Program(frame_index);
    if (!p) return -1;
    if (p->base_picture != -1) return p->base_picture;
    if ((mode == -1 || mode == 0) && p->rest_picture != -1) return p->rest_picture;
    if (mode == 1 && p->end_picture != -1) return p->end_picture;
    return p->rest_picture != -1 ? p->rest_picture : p->end_picture;
}

SlotPosition AnimationSlot::PosePosition(int32_t k) const {
    auto it = pose_positions.find(k);
    return it == pose_positions.end() ? SlotPosition{} : it->second;
}

int32_t AnimationSlot::PoseLayer(int32_t k) const {
    auto it = pose_layers.find(k);
    return it == pose_layers.end() ? 0 : it->second;
}

int32_t AnimationSlot::PoseBlendMode(int32_t k) const {
    auto it = pose_blend_modes.find(k);
    return it == pose_blend_modes.end() ? 0 : it->second;
}

// Selects the frame and the end pose at once, so both already count as current while the move is
// still under way.
void AnimationSlot::SetupMove(int32_t frame, int32_t start_pose, int32_t end_pose, int32_t duration) {
    move_picture = SelectFrame(frame);
    SelectPose(end_pose);
    const SlotPosition a = PosePosition(start_pose), b = PosePosition(end_pose);
    move_start_x = a.x;
    move_start_y = a.y;
    move_end_x = b.x;
    move_end_y = b.y;
    move_duration = duration;
    // A duration of 0 or less has no velocity: the first step ends the move.
    if (duration > 0) {
        // Velocity is in pixels per unit of duration: from 0 to 300 over 1000 gives 0.3. The
        // subtraction is done in 64 bits so that far-apart coordinates do not overflow.
        move_step_x = float(double(int64_t(b.x) - a.x) / duration);
        move_step_y = float(double(int64_t(b.y) - a.y) / duration);
    } else {
        move_step_x = move_step_y = 0.0f;
    }
    move_x = float(a.x);
    move_y = float(a.y);
    moving = 1;
    move_elapsed = 0;
}

int32_t AnimationSlot::StepMove(int32_t elapsed) {
    // The sum stops at INT32_MAX instead of wrapping to a negative time, which would keep the move
    // from ending.
    move_elapsed = int32_t(std::min<int64_t>(int64_t(move_elapsed) + elapsed, INT32_MAX));
    move_x += move_step_x * float(elapsed);
    move_y += move_step_y * float(elapsed);
    if (move_elapsed >= move_duration) {
        moving = 0;
        // The exact end position replaces the running sum, which may have drifted by rounding or
        // gone past the end on a long step.
        move_x = float(move_end_x);
        move_y = float(move_end_y);
        return 1;
    }
    return 0;
}

void AnimationSlot::StopShake() {
    shake_kind = -1;
    shake_amplitude = shake_period = shake_phase = shake_elapsed = 0;
}

// Lists the use counts in the order of static_pictures, with 0 for the placeholder. Counts are
// kept per picture number, so a picture listed twice shows the same count twice.
std::vector<int32_t> AnimationSlot::UseCountList() {
    std::vector<int32_t> counts(static_pictures.size(), 0);
    for (size_t k = 1; k < static_pictures.size(); ++k) counts[k] = use_counts[static_pictures[k]];
    return counts;
}

void AnimationSlot::StoreUseCountList(const std::vector<int32_t>& counts) {
    // Stops at the shorter of the two lists. When a picture is listed twice, the later count
    // stays.
    for (size_t k = 1; k < static_pictures.size() && k < counts.size(); ++k)
        use_counts[static_pictures[k]] = counts[k];
}

void AnimationSlot::SaveState() {
    // The whole capacity is zeroed, so nothing from a longer earlier state remains behind the new
    // one.
    if (save_buffer.Capacity() > 0) std::memset(save_buffer.Data(), 0, size_t(save_buffer.Capacity()));
    save_buffer.SetLength(0);
    ByteBuffer& b = save_buffer;
    WriteLe(b, frame_index);
    WriteLe(b, previous_frame_index);
    WriteLe(b, pose);
    WriteLe(b, previous_pose);
    WriteLe(b, frame_changed);
    WriteLe(b, pose_changed);
    WriteLe(b, shown);
    WriteList(b, play.row_index);
    WriteList(b, play.row_time);
    WriteList(b, play.row_picture);
    WriteList(b, play.row_fresh);
    WriteList(b, play.previous_row_index);
    WritePositions(b, play.row_base_position);
    WritePositions(b, play.previous_row_position);
    WriteLe(b, play.previous_end_picture);
    WriteLe(b, play.row_count);
    // The count includes the placeholder, but no value is written for it: a count of 4 is followed
    // by 3 use counts.
    WriteLe(b, StaticCount());
    for (size_t k = 1; k < static_pictures.size(); ++k) WriteLe(b, use_counts[static_pictures[k]]);
    WriteLe(b, playing);
    WriteLe(b, previous_playing);
    WriteLe(b, shake_kind);
    WriteLe(b, shake_amplitude);
    WriteLe(b, shake_period);
    // The state ends here; the move fields and shake_elapsed are not in it.
    WriteLe(b, shake_phase);
}

// Restores a state into a slot whose static pictures are already loaded, because the use counts
// are saved by position and need that list to find their pictures.
void AnimationSlot::LoadState(std::span<const uint8_t> bytes) {
    LeReader r(bytes);
    r.Int(frame_index);
    r.Int(previous_frame_index);
    r.Int(pose);
    r.Int(previous_pose);
    r.Int(frame_changed);
    r.Int(pose_changed);
    r.Int(shown);
    ReadList(r, play.row_index);
    ReadList(r, play.row_time);
    ReadList(r, play.row_picture);
    ReadList(r, play.row_fresh);
    ReadList(r, play.previous_row_index);
    ReadPositions(r, play.row_base_position);
    ReadPositions(r, play.previous_row_position);
    r.Int(play.previous_end_picture);
    r.Int(play.row_count);
    int32_t s = 0;
    r.Int(s);
    // Takes the placeholder off the saved count, so 4 becomes 3; a count of 0 or less means no
    // values follow.
    s = r.Cap(s > 0 ? s - 1 : 0, 4);
    for (int32_t k = 1; k <= s; ++k) {
        int32_t count = 0;
        const bool inside = r.Remaining() >= 4;
        r.Int(count);
        // Counts for pictures past this slot's own list are read past.
        if (inside && k < StaticCount()) use_counts[static_pictures[size_t(k)]] = count;
    }
    r.Int(playing);
    r.Int(previous_playing);
    r.Int(shake_kind);
    r.Int(shake_amplitude);
    r.Int(shake_period);
    r.Int(shake_phase);
}

void ParseAnimationSlot(AnimationSlot& slot, int32_t n, std::span<const uint8_t> bytes) {
    slot.number = n;
    LeReader r(bytes);
    int32_t count = 0;
    r.Int(count);
    count = r.Cap(count, 4);
    int32_t value = 0;
    for (int32_t i = 0; i < count; ++i) {
        r.Int(value);
        slot.static_pictures.push_back(value);
        // A picture that already has a use count keeps it, also when the entry lists it twice.
        slot.use_counts.try_emplace(value, 0);
    }
    r.Int(count);
    count = r.Cap(count, 4);
    for (int32_t i = 0; i < count; ++i) {
        r.Int(value);
        // This stores just the numbers; the programs list that Program reads is not filled here.
        slot.program_numbers.push_back(value);
    }
    r.Int(count);
    count = r.Cap(count, kPoseBytes);
    int32_t x = 0, y = 0, layer = 0, blend = 0;
    for (int32_t k = 0; k < count; ++k) {
        r.Int(x);
        r.Int(y);
        r.Int(layer);
        r.Int(blend);
        // Poses are numbered from 0 in entry order. A pose number already present keeps its old
        // values, which is one more reason to start from a reset slot.
        slot.pose_positions.try_emplace(k, SlotPosition{x, y});
        slot.pose_layers.try_emplace(k, layer);
        slot.pose_blend_modes.try_emplace(k, blend);
    }
}

bool LoadAnimationSlot(LZW& lzw, AnimationSlot& slot, int32_t n) {
    std::vector<uint8_t> bytes;
    // The slot is first touched after the entry has been read, so on false it is unchanged.
    if (n < 0 || n >= lzw.EntryCount('f') || !lzw.ReadCategoryEntry('f', n, bytes)) return false;
    ParseAnimationSlot(slot, n, bytes);
    return true;
}
