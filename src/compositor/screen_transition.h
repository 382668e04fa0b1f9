// ScreenTransition: the screen-transition state of the compositor and the kinds 0 to 15.
//
// A transition replaces what the frame buffer shows with the newly composed screen over a
// number of timed steps. Its road: the caller names the target and sets `pending`;
// BeginScreen (or BeginSlot) captures the old and the new look into the two screen
// pictures and puts the old look back; Start sets the step count and the step delay from
// the transition number (or completes it at once); Tick then runs one step whenever the
// step delay has passed, until the kind's end clears `pending`.
//
// The kinds 1 to 8 and 2 draw inside the window of the new-screen picture (the whole
// screen for a screen change, the changed rectangle for a slot change); the band and
// mosaic kinds number their columns and rows on the whole screen and draw the part of
// them that the new-screen picture covers. No step allocates.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "archive/mersenne_twister.h"
#include "archive/picture.h"
#include "compositor/blit_window.h"
#include "compositor/transition_kinds.h"
#include "platform/clock.h"
#include "platform/geometry.h"
#include "platform/surface.h"

// What a screen change needs from the compositor and the message window.
struct ScreenChangeSteps {
    std::function<void()> finish_animations;  // freezes slot animations (finish flag only)
    std::function<void()> commit;             // applies the display list and redraws the frame
    std::function<void()> redraw_message;     // the message window redraws itself
    // Draws the old-screen picture back into the frame buffer; empty: a plain copy.
    std::function<void(CPicture&)> draw_back;
};

// What starting a transition reads and calls.
struct TransitionStart {
    bool skip_mode = false;                    // the executive's skip mode is on
    bool window_skip_flag = false;             // the message window's skip flag
    bool skip_effects_while_skipping = false;  // option: instant transitions while skipping
    int32_t transitions_off = 0;               // option: 1 = every transition is instant
    int32_t stamp_group_count = 0;             // transition 2001 takes two steps per group
    std::function<void()> redraw_message_window;
    std::function<void(const Rect&)> queue_dirty;
    // Loads rule image `index` for transitions 1000-1999 and 10000-11999; false (or
    // empty) when it is missing.
    std::function<bool(int32_t index)> load_rule_image;
};

class ScreenTransition {
public:
    static constexpr int32_t kNoTransition = 9999;
    // A sprite-change mode preset by a caller; the next selection turns it into hide.
    static constexpr int32_t kHideAtNextSelect = 9999;
    static constexpr int kPatternFlags = 9;

    // One step of a kind this class does not draw (16-24, 1000 and above, 2000, 2001).
    using OtherKindStep = std::function<void(int32_t number)>;

    // The frame buffer and the display list's pending flag are the compositor's.
    ScreenTransition(Surface& frame, int32_t& display_list_pending);

    // When the display list has a pending change: both screen pictures become W x H at
    // (0, 0); with `finish` set the slot animations are finished first; the frame is
    // captured as the old screen, the list committed, the message window redrawn, the
    // frame captured as the new screen and the old screen drawn back; then Prepare and the
    // display list's pending flag is cleared. Without a pending change nothing happens.
    void BeginScreen(int32_t finish, const ScreenChangeSteps& steps);
    // A slot change: SelectSpriteChangeMode from the slot's flags, the change itself
    // (which sets up both screen pictures), then Prepare.
    void BeginSlot(int32_t frame_changed, int32_t pose_changed, const std::function<void()>& change_picture);
    // The preset 9999 becomes -1 (hide); otherwise (frame changed ? 1 : 0) + (pose
    // changed ? 2 : 0), a flag counting only when it is 1.
    void SelectSpriteChangeMode(int32_t frame_changed, int32_t pose_changed);
    // Fills the window of the new-screen picture, sets the step to 0 and clears the
    // used-pattern flags.
    void Prepare();
    // Step count and delay for transition `number` at `speed`, or the instant completion.
    // An unknown number is treated as 0; a speed of 0 or less counts as 1.
    void Start(int32_t number, int32_t speed, Clock& clock, const TransitionStart& start);
    // The timing gate and one step of transition `number` (the target slot's number; none
    // when there is no target, which finishes at once). Returns true when a step ran.
    bool Tick(std::optional<int32_t> number, Clock& clock, MersenneTwister& random,
              const OtherKindStep& other = {});
    // Copies the new-screen picture through the window, clears `pending` and the window.
    void FinishCopy();
    // Zeroes the window.
    void ClearParams() { window = BlitWindow{}; }
    // Given up while a skip-to mode runs: `pending` and the display list's pending flag
    // are cleared; the frame keeps its last drawing. The zoom and stamp flags go too, or
    // the next transition would be stepped as the scripted zoom or the stamps.
    void Abandon() {
        pending = 0;
        display_list_pending_ = 0;
        zoom_flag = 0;
        stamp_flag = 0;
    }

    // Copies the frame buffer under the picture's rectangle (clipped to the screen) into
    // its colour plane and sets its number to 9999.
    void CaptureScreen(CPicture& picture) const;
    // The frame-buffer area that the window covers, read from `source` (the new-screen
    // picture or a picture of the same size); empty when `source` does not match.
    TransitionArea Area(const CPicture& source) const;

    // Step count and delay that Start sets for the kinds 1-24 and 2000 (`speed` already
    // the effective speed; the kinds above 15 ignore it).
    struct Plan {
        int32_t step_count = 0;
        int32_t step_delay = 0;
    };
    static Plan PlanFor(int32_t number, int32_t speed, int32_t width, int32_t height);

    // State, as the compositor and the other transition kinds read and write it.
    int32_t pending = 0;
    int32_t target_slot = -1;
    CPicture new_screen;
    CPicture old_screen;
    int32_t sprite_change_mode = -1;
    int32_t elapsed = 0;
    int32_t step = 0;
    int32_t step_count = 0;
    int32_t used_patterns[kPatternFlags] = {};
    int32_t step_delay = 0;
    uint32_t clock_now = 0;
    uint32_t clock_last_step = 0;
    BlitWindow window;
    int32_t zoom_flag = 0;
    int32_t stamp_flag = 0;

private:
    void StepKind(int32_t number, MersenneTwister& random);
    void End(bool clear_patterns);
    void CompleteAtOnce(const TransitionStart& start, bool redraw_message);

    Surface& frame_;
    int32_t& display_list_pending_;
    std::vector<uint16_t> mosaic_sums_;  // sized by Prepare
    std::vector<int32_t> band_lines_;    // sized by Prepare
};
