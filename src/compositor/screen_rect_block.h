// The screen-rectangle block of a picture: its screen rectangle and the three words that
// travel with it, copied together from one picture to another.
#pragma once

#include "archive/picture.h"

inline void AssignScreenRectBlock(CPicture& destination, const CPicture& source) {
    destination.screen_rect = source.screen_rect;
    for (int i = 0; i < 3; ++i) destination.screen_extra[i] = source.screen_extra[i];
}
