// ScriptState: where the executive is in its start-up and in the running script: the
// start-up phase and flags, the current and previous script, the line being executed and
// the next one with the operands of the instruction being dispatched, the if depth, and
// the scripts the right click and the wheel call.
#pragma once

#include <cstdint>
#include <string>

#include "executive/script_operands.h"
#include "platform/messages.h"

struct ScriptState {
    // Start-up: the phase a start-up error names, running (0 once a script error stopped
    // the executive), start-up finished, and the start script of the command line.
    int32_t startup_phase = 0;
    int32_t running = 0;
    int32_t startup_done = 0;
    int32_t start_script = 0;
    // The caption and text of the start-up error reported (empty when there was none).
    std::string startup_error_caption, startup_error_text;
    std::string game_title;
    std::string program_folder;
    int32_t save_version = 0;     // "VR:"
    // 1 while text area 2 is active: "GM:" at start-up, changed by the text-area
    // instructions, saved, and made active again by a restore.
    int32_t second_text_area = 0;
    int32_t right_click_script = -1;  // "RC:"
    int32_t wheel_script = -1;        // "WH:"

    int32_t current_script = 0;
    int32_t previous_script = -1;
    int32_t if_depth = 0;
    uint32_t last_wait_tick = 0;  // tick count of the previous opcode 143

    // The loop's message record, stored by the tick for the handlers it calls.
    MessageRecord* tick_message = nullptr;

    // Script lines and operands.
    ScriptOperands operands;
    int32_t current_opcode = 0;       // of the instruction being dispatched
    ScriptRecordBuffer next_line;     // taken from the script, not yet started
    ScriptRecordBuffer current_line;  // being executed
    int32_t restore_line_index = 0;   // line index of a loaded save block
};
