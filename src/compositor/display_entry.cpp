/*
 * Puts an entry's picture at the entry's coordinates and packs its eight numbers into 32 bytes.
 */
#include "compositor/display_entry.h"

#include <cstring>

#include "archive/le_bytes.h"
#include "compositor/blit_window.h"

// Writes to the shared picture, not the entry, so entries sharing one must call this before each
// draw.
void DisplayEntry::PositionPicture() const {
    if (!picture || picture->fixed_position) return;
    picture->x = x;
    picture->y = y;
    picture->screen_rect = PlacementRect(x, y, picture->width, picture->height);
}

void DisplayEntry::Serialize() {
    if (buffer.Data()) std::memset(buffer.Data(), 0, size_t(buffer.Capacity()));
    buffer.SetLength(0);
    const int32_t values[8] = {slot, number, x, y, layer, visible, extra, state};
    for (int32_t v : values) {
        uint8_t bytes[4];
        // Negative values keep their bits: -1 becomes FF FF FF FF.
        StoreLe32(bytes, uint32_t(v));
        buffer.Append(bytes, 4, 64);
    }
}
