// GaugeItem: one number or gauge that instructions 140 to 142 placed on the screen. Items
// are keyed by the instruction's (x, y); the display entry carries the key
// x x 600 + y x 800 + 10000 (numbers), + 20000 (gauges from the right) or + 30000
// (gauges from the left) as its picture id.
#pragma once

#include <cstdint>

#include "archive/picture.h"
#include "compositor/display_entry.h"
#include "platform/geometry.h"

struct GaugeItem {
    // A number owns its built picture, a gauge its copy of the cached gauge picture.
    PicturePtr picture;
    int32_t x = 0;
    int32_t y = 0;
    int32_t variable = 0;
    DisplayEntry entry;
    // The screen area repainted for the item.
    Rect drawn_area;
    // The three words that travel with the picture's screen rectangle.
    int32_t spare[3] = {};
    // A gauge's picture number and the references it holds on the cached picture.
    int32_t cached_number = CPicture::kNoPicture;
    int32_t cached_references = 0;
};
