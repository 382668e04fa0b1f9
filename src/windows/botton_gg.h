// BottonGG: one clickable button of a button set. The button has no pictures of its own:
// its animation slot shows, for each of four looks, a list of (frame index, pose) pairs;
// the state (hover, normal, pressed or default) decides which list is on the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry.h"

// clang-tidy 14 takes the loop variable of the implicit copy of the array members for a
// reserved name of ours.
class BottonGG {  // NOLINT(bugprone-reserved-identifier)
public:
    // States.
    static constexpr int32_t kHover = 0;
    static constexpr int32_t kNormal = 1;
    static constexpr int32_t kPressed = 2;
    // Looks: the three states, then the look shown while auto mode is on.
    static constexpr int32_t kAutoLook = 3;
    static constexpr int32_t kLookCount = 4;

    // One look: parallel lists of frame indexes and poses of the button's slot.
    struct Look {
        std::vector<int32_t> frames;
        std::vector<int32_t> poses;
        bool Empty() const { return frames.empty(); }
        // Pairs that have both a frame and a pose.
        size_t Count() const { return frames.size() < poses.size() ? frames.size() : poses.size(); }
    };

    BottonGG() { Reset(); }
    virtual ~BottonGG() = default;

    // Every field but the drawn flag.
    virtual void Assign(const BottonGG& other);
    void Reset();

    // The look of a state: 0 hover, 2 pressed, every other state normal.
    static int32_t LookOfState(int32_t state) { return state == kHover || state == kPressed ? state : kNormal; }
    const Look& StateLook() const { return looks[size_t(LookOfState(state))]; }
    // Copies of the current state's frame-index list and pose list.
    std::vector<int32_t> CopyStateList1() const { return StateLook().frames; }
    std::vector<int32_t> CopyStateList2() const { return StateLook().poses; }

    int32_t slot = -1;
    // Hit rectangle; with a colour-index picture the top field holds the colour index.
    Rect rect;
    Look looks[kLookCount];
    int32_t value = -1;
    int32_t script = -1;
    int32_t state = kNormal;
    int32_t save_snapshot = 0;
    int32_t not_during_choice = 0;
    int32_t drawn = 0;
    int32_t enabled = 0;
    int32_t default_flag = 0;
    int32_t hover_sound = -1;
    int32_t index = -1;
    int32_t changed = 0;
    // 0 always usable; 1 only while auto mode is off; 2 only while it is on.
    int32_t auto_visibility = 0;
};
