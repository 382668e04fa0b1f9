// MessagePageState: where the message window stands on the page it is typing: the record
// position, the pen, the line counts, the message typed so far and the click-wait flags.
// The window keeps a live one and a saved one (kept and restored by the message-state
// instructions).
#pragma once

#include <cstdint>
#include <string>

struct MessagePageState {
    int32_t text_key = 0;         // key byte of the record last drawn
    int32_t record_position = 0;  // byte offset of the next pair in the record's text
    int32_t line_count = 0;       // compared with the window's max lines
    int32_t second_line_count = 0;
    int32_t pen_x = 0;
    int32_t pen_y = 0;
    std::string message;           // plain text as typed
    std::string previous_message;
    int32_t wait_for_click = 0;
    int32_t finish_on_click = 0;  // the click ends the message
    int32_t message_started = 0;
    int32_t icon_placed = 0;
    int32_t glyph_drawn = 0;      // the executive queues the dirty rectangle when set
    int32_t choice_display_mode = 0;
    int32_t icon_enabled = 1;
    int32_t icon_replace_request = 0;
    int32_t area_top = 0;
    int32_t area_left = 0;
    int32_t area_right = 0;
    int32_t area_bottom = 0;
    int32_t used_page_height = 0;
    int32_t area_index = -1;       // 0 area 1, 1 area 2, -1 take "GM:" at set-up
    int32_t remembered_area = -1;  // -1 none
    int32_t voice_id = -1;         // -1 none
    int32_t auto_char_mark = 0;    // bytes of the message already counted by the auto timer
    int32_t click_wait_suspended = 0;

    MessagePageState() = default;
    MessagePageState(const MessagePageState&) = default;  // a copy is whole
    // Copies every field except the used page height.
    MessagePageState& operator=(const MessagePageState& other);

    // Empties both strings and puts back the construction values, except the active area
    // rectangle and the used page height.
    void Reset();
};
