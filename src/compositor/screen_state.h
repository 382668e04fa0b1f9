// ScreenState: the executive's side of the screen: the areas changed this pass (presented
// once per loop pass), the running sprite move and shake, the frame-list animations, the
// entries set aside by opcode 25, the capture buffers of opcode 149 and the window-off
// flag.
#pragma once

#include <cstdint>
#include <vector>

#include "compositor/dirty_rect_queue.h"
#include "compositor/display_entry.h"

struct ScreenState {
    DirtyRectQueue dirty_rects;
    int32_t sprite_move = 0;     // a sprite move runs
    int32_t moving_slot = -1;    // the slot of the running sprite move, -1 none
    DisplayEntry moving_entry;   // its entry during the move
    int32_t sprite_shake = 0;    // a slot shakes
    int32_t frame_animations = 0;  // a frame-list animation plays
    // Entries removed by opcode 25 until opcode 26 puts them back.
    std::vector<DisplayEntry> removed_entries;
    // Opcode 149's buffers: row size x H bytes and the H row pointers (bottom-up).
    std::vector<uint8_t> capture_buffer;
    std::vector<uint8_t*> capture_rows;
    // The window-off flag (opcodes 68 and 69).
    int32_t window_off = 0;
};
