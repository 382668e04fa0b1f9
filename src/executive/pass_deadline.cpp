// How long the game loop may wait for a message before its next pass: while the script
// waits for the player and nothing on the screen moves by itself, a pass changes nothing
// until a message arrives or the earliest timed thing (a held slot frame, a timed wait)
// is due. Anything else that runs asks for a pass on every display refresh (0).
#include <algorithm>

#include "executive/main_executive.h"

int32_t MainExecutive::IdleMilliseconds() {
    // Timer 1 wakes the loop every 100 ms in any case; this only bounds the wait.
    constexpr int32_t kLongest = 1000;
    // A timeline or the item-list panel draws on every pass.
    if (run_mode == 3 || run_mode == 4) return 0;
    if (!Running()) return kLongest;
    const bool waiting_for_player =
        MessageClickWait() || button_set_wait || (wait_.input_wait && wait_.input_timeout == -1);
    if (!waiting_for_player && !wait_.timed_wait) return 0;
    const bool moving = resume_selection_request || item_panel_.active || screen_.sprite_move ||
                        wait_.movie_playing || screen_.sprite_shake || screen_.frame_animations || timeline_.active || skip_mode ||
                        skip_to_next_choice || skip_to_unread || auto_mode || sound.voice_wait ||
                        sound.voice_playing || sound.bg_voice_set || MusicFileFading() ||
                        TransitionRunning() || ScreenEffectRunning() || DisplayChangePending();
    if (moving) return 0;
    int32_t idle = kLongest;
    if (wait_.timed_wait) idle = std::min(idle, std::max(wait_.timed_wait_remaining, 0));
    if (slot_animation) {
        const int32_t slots = draw_.MillisecondsToNextSlotChange();
        if (slots >= 0) idle = std::min(idle, slots);
    }
    return idle;
}
