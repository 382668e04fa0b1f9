/*
 * Copies and resets the page state while the used page height stays with the object assigned to.
 * Reset relies on this, since it ends in the same assignment.
 */
#include "windows/message_page_state.h"

MessagePageState& MessagePageState::operator=(const MessagePageState& other) {
    if (this == &other) return *this;
    // Fields are copied one by one, so a field not named here keeps the target's old value.
    const int32_t kept_height = used_page_height;
    text_key = other.text_key;
    record_position = other.record_position;
    line_count = other.line_count;
    second_line_count = other.second_line_count;
    pen_x = other.pen_x;
    pen_y = other.pen_y;
    message = other.message;
    previous_message = other.previous_message;
    wait_for_click = other.wait_for_click;
    finish_on_click = other.finish_on_click;
    message_started = other.message_started;
    icon_placed = other.icon_placed;
    glyph_drawn = other.glyph_drawn;
    choice_display_mode = other.choice_display_mode;
    icon_enabled = other.icon_enabled;
    icon_replace_request = other.icon_replace_request;
    area_top = other.area_top;
    area_left = other.area_left;
    area_right = other.area_right;
    area_bottom = other.area_bottom;
    area_index = other.area_index;
    remembered_area = other.remembered_area;
    voice_id = other.voice_id;
    auto_char_mark = other.auto_char_mark;
    click_wait_suspended = other.click_wait_suspended;
    used_page_height = kept_height;
    return *this;
}

void MessagePageState::Reset() {
    // Starts from the default values and carries over just the four area bounds; area_index and
    // remembered_area go back to their defaults with the rest.
    MessagePageState fresh;
    fresh.area_top = area_top;
    fresh.area_left = area_left;
    fresh.area_right = area_right;
    fresh.area_bottom = area_bottom;
    *this = fresh;  // keeps the used page height
}
