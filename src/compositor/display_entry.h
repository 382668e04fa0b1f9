// DisplayEntry: one picture placed on a layer of the compositor's display list.
#pragma once

#include <cstdint>

#include "archive/byte_buffer.h"
#include "archive/picture.h"

// Where and how an entry shows its picture: everything an entry copies to another.
struct DisplayPlacement {
    // Slot numbers with a meaning of their own.
    static constexpr int32_t kNoSlot = -1;        // not tied to an animation slot
    static constexpr int32_t kFrameExtra = -1234;  // extra picture of a frame program, never saved
    // States.
    static constexpr int32_t kPendingAdd = 0;
    static constexpr int32_t kPendingRemove = 1;
    static constexpr int32_t kCommitted = -1;

    int32_t slot = kNoSlot;
    int32_t number = CPicture::kNoPicture;
    int32_t x = 0;
    int32_t y = 0;
    // Shared with the picture cache; a picture the cache has let go is discarded and
    // draws nothing.
    PicturePtr picture;
    int32_t layer = 0;
    int32_t visible = 0;  // only 1 is drawn
    int32_t extra = -1;   // not -1: the slot is not reset when the entry is removed
    int32_t state = kCommitted;
};

struct DisplayEntry : DisplayPlacement {
    ByteBuffer buffer;  // Serialize's output (64-byte steps)

    DisplayEntry() = default;
    // Copies the placement; the copy starts with an empty buffer.
    DisplayEntry(const DisplayEntry& other) : DisplayPlacement(other) {}
    DisplayEntry& operator=(const DisplayEntry& other) {
        DisplayPlacement::operator=(other);
        return *this;
    }
    DisplayEntry(DisplayEntry&&) = default;
    DisplayEntry& operator=(DisplayEntry&&) = default;

    // Moves the picture to (x, y) and sets its screen rectangle, unless there is no
    // picture or the picture keeps its own position.
    void PositionPicture() const;
    // Eight little-endian int32 into the buffer (cleared first): slot, picture number,
    // x, y, layer, visible, extra, state.
    void Serialize();

    bool IsRealSlot() const { return slot >= 0; }
};
