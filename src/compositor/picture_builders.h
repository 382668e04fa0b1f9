// Pictures that the compositor builds at run time instead of reading them from the
// archive: the number picture cut from a strip of ten digits.
#pragma once

#include <cstdint>

#include "archive/picture.h"

// The decimal digits of max(value, 0), most significant first, cut from `strip` (ten
// digits side by side, each strip width / 10 wide). A strip narrower than ten pixels
// gives an empty picture. The result is at (0, 0) with every plane present (flags 7).
PicturePtr BuildNumberPicture(const CPicture& strip, int32_t value);
