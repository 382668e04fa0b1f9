// WaitState: what the tick waits for and what input last did: the kept RunMode of the
// save/load dialog, the frame time, the timed wait, the input wait with its targets and
// time-out, the movie wait, the voice wait, the click jump, the
// click wait a menu call set aside, and the mouse position and the last released button.
#pragma once

#include <cstdint>

struct WaitState {
    int32_t kept_run_mode = 0;  // RunMode before the save/load dialog, restored after it
    int32_t frame_time = 0;     // ms of the last loop pass
    int32_t timed_wait = 0;
    int32_t timed_wait_remaining = 0;
    int32_t input_wait = 0;
    // Input-wait targets: left click, right click, wheel toward, wheel away.
    int32_t input_target_left = 0;
    int32_t input_target_right = 0;
    int32_t input_target_wheel_toward = 0;
    int32_t input_target_wheel_away = 0;
    int32_t input_timeout = -1;  // ms, -1 none
    int32_t input_elapsed = -1;
    int32_t movie_playing = 0;
    int32_t click_jump_line = -1;
    // The flag a wait or menu call sets the message window's click wait aside in.
    int32_t message_saved_click_wait = 0;
    // The last mouse position in game pixels and the last released button (1 left, 9999
    // right).
    int32_t last_mouse_x = 0;
    int32_t last_mouse_y = 0;
    int32_t last_released_button = 0;
};
