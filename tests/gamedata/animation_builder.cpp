/*
 * Serialises animation descriptions into byte strings by appending fields in a fixed order, with
 * each list preceded by its length. Three of the builders write whole int32 values through Put,
 * while the frame-list builder packs its numbers into two bytes with PutBase254. The record
 * shorthands only fill in a FrameRecordSpec, which BuildFrameProgram later writes out unchanged.
 */
#include "gamedata/animation_builder.h"

#include <stdexcept>

namespace {

// Shifting an unsigned copy gives the same low-byte-first order on any host, and -1 becomes four
// 0xFF bytes.
void Put(std::string& out, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) out.push_back(char(uint8_t(u >> (8 * i))));
}

// 253 is written as 255, 253; 254 as 1, 0; and 300 as 1, 46. The range check keeps the high digit
// at 253 or less, so it cannot collide with the 255 marker.
void PutBase254(std::string& out, int32_t v) {
    if (v < 0 || v >= 254 * 254) throw std::invalid_argument("frame-list value out of range");
    out.push_back(char(v < 254 ? 255 : uint8_t(v / 254)));
    out.push_back(char(uint8_t(v < 254 ? v : v % 254)));
}

}  // namespace

std::string BuildSlotDefinition(const SlotDefinitionSpec& spec) {
    std::string out;
    Put(out, int32_t(spec.pictures.size()));
    for (int32_t p : spec.pictures) Put(out, p);
    Put(out, int32_t(spec.programs.size()));
    for (int32_t p : spec.programs) Put(out, p);
    Put(out, int32_t(spec.poses.size()));
    for (const SlotPoseSpec& p : spec.poses) {
        Put(out, p.x);
        Put(out, p.y);
        Put(out, p.layer);
        Put(out, p.blend_mode);
    }
    return out;
}

FrameRecordSpec ShowRecord(int32_t picture, int32_t time, int32_t x, int32_t y) {
    return {1, picture, x, y, time, -1, -1};
}
// The picture field carries the jump and the time field the count.
FrameRecordSpec RepeatRecord(int32_t jump, int32_t count) { return {2, jump, 0, 0, count, -1, -1}; }
// The bounds travel in x and y here, whereas RandomShowRecord needs those for its position and
// uses low and high.
FrameRecordSpec RandomWaitRecord(int32_t low, int32_t high) { return {3, -1, low, high, -1, -1, -1}; }
FrameRecordSpec JumpRecord(int32_t jump) { return {4, jump, 0, 0, -1, -1, -1}; }
FrameRecordSpec WaitRecord(int32_t time) { return {6, -1, 0, 0, time, -1, -1}; }
FrameRecordSpec RandomShowRecord(int32_t picture, int32_t low, int32_t high, int32_t x, int32_t y) {
    return {9, picture, x, y, -1, low, high};
}
FrameRecordSpec StopRecord(int32_t picture, int32_t x, int32_t y) { return {10, picture, x, y, -1, -1, -1}; }

std::string BuildFrameProgram(const FrameProgramSpec& spec) {
    std::string out;
    Put(out, spec.reserved);
    Put(out, spec.base_picture);
    Put(out, int32_t(spec.rows.size()));
    for (const auto& row : spec.rows) {
        Put(out, int32_t(row.size()));
        for (const FrameRecordSpec& r : row) {
            Put(out, r.type);
            Put(out, r.picture);
            Put(out, r.x);
            Put(out, r.y);
            Put(out, r.time);
            Put(out, r.low);
            Put(out, r.high);
        }
    }
    Put(out, spec.rest_picture);
    Put(out, spec.end_picture);
    return out;
}

std::string BuildFrameListAnimation(const std::vector<AnimationFrameSpec>& frames, int32_t count) {
    std::string out;
    // Only the low eight bits are kept, so 256 frames give a count byte of 0. Every frame is still
    // written below, whatever the count says.
    out.push_back(char(uint8_t(count < 0 ? frames.size() : size_t(count))));
    out.append(3, '\0');
    for (const AnimationFrameSpec& f : frames) {
        PutBase254(out, f.picture);
        out.push_back('\0');
        PutBase254(out, f.duration);
        out.push_back('\0');
    }
    return out;
}

std::string BuildTimeline(const TimelineSpec& spec) {
    std::string out;
    Put(out, spec.total_time);
    Put(out, int32_t(spec.rows.size()));
    for (const TimelineRowSpec& row : spec.rows) {
        Put(out, row.value);
        Put(out, int32_t(row.entries.size()));
        for (const TimelineEntrySpec& e : row.entries)
            for (int32_t v : {e.slot, e.frame, e.alpha, e.x, e.y, e.blend_mode, e.animate}) Put(out, v);
    }
    Put(out, int32_t(spec.closing.size()));
    for (const TimelineClosingSpec& c : spec.closing)
        for (int32_t v : {c.slot, c.frame, c.pose, c.action, c.variant}) Put(out, v);
    return out;
}
