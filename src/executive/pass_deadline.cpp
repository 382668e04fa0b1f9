// When the game loop's next pass is due. While the script runs instructions (one a pass)
// the next pass runs at once. While the typewriter types, it is due when the next
// character is. While something steps with the time between passes (a transition, an
// effect, a move, a wait for a voice), one pass a display refresh is enough. While the
// script waits for the player and nothing on the screen moves by itself, a pass changes
// nothing until a message arrives or the earliest timed thing (a held slot frame, a timed
// wait) is due.
#include <algorithm>

#include "executive/main_executive.h"

int32_t MainExecutive::NextPassMilliseconds() {
    // Timer 1 wakes the loop every 100 ms in any case; this only bounds the wait.
    constexpr int32_t kLongest = 1000;
    // A timeline or the item-list panel draws on every pass.
    if (run_mode == 3 || run_mode == 4) return kPassAtNextRefresh;
    if (!Running()) return kLongest;
    const bool waiting_for_player =
        MessageClickWait() || button_set_wait || (wait_.input_wait && wait_.input_timeout == -1);
    const bool stepping = resume_selection_request || item_panel_.active || screen_.sprite_move ||
                          wait_.movie_playing || sound.voice_wait || MusicFileFading() || TransitionRunning() ||
                          ScreenEffectRunning() || DisplayChangePending() || (wait_.input_wait && wait_.input_timeout != -1);
    if (!waiting_for_player && !wait_.timed_wait) {
        if (stepping) return kPassAtNextRefresh;
        // The typewriter types one character a pass once its delay has gone by.
        const CTextWin& w = text_win;
        const bool typing = script_.current_line.IsTextRecord() && !script_.operands.line_ended && w.shown == 1 &&
                            !choice_shown && !skip_to_next_choice && !skip_to_unread;
        if (typing && w.instant == 0 && w.skip == 0 && w.current_ms_per_char > w.delay_accumulator)
            return w.current_ms_per_char - w.delay_accumulator;
        return kPassAtOnce;
    }
    const bool moving = stepping || screen_.sprite_shake || screen_.frame_animations || timeline_.active || skip_mode ||
                        skip_to_next_choice || skip_to_unread || auto_mode || sound.voice_playing ||
                        sound.bg_voice_set;
    if (moving) return kPassAtNextRefresh;
    int32_t idle = kLongest;
    if (wait_.timed_wait) idle = std::min(idle, std::max(wait_.timed_wait_remaining, 1));
    if (slot_animation) {
        const int32_t slots = draw_.MillisecondsToNextSlotChange();
        if (slots == 0) return kPassAtNextRefresh;
        if (slots > 0) idle = std::min(idle, slots);
    }
    return idle;
}
