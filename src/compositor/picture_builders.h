// Pictures that the compositor builds at run time instead of reading them from the
// archive: the frame of a choice box tiled from nine parts, the stacked rows of the
// button-row choice window, and the number picture cut from a strip of ten digits.
//
// Every built picture is at (0, 0) with every plane present and draws by its masks and
// alpha; parts without a draw mask are copied in opaque, parts without an alpha plane
// unblended.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/picture.h"
#include "platform/geometry.h"

// The box frame: columns = width / cell (+ 1 when the rest is more than half a cell),
// rows = height / cell (+ 1 likewise) + 1, each cell a copy of one of the nine parts by
// its place (parts 0-2 the bottom memory row, 3-5 the middle rows, 6-8 the top row; first,
// middle and last column). A cell of 0 throws ScriptException; a negative cell, or fewer
// than nine parts, gives an empty picture.
PicturePtr BuildFramePicture(int32_t width, int32_t height, int32_t cell, const std::vector<PicturePtr>& parts);

// The button-row list: `count` cells of height / count stacked in a transparent width x
// height picture, item 0 at the top; each cell holds the normal picture, or the
// highlighted one for item `highlighted` (-1 none), at the bottom of its cell. The cell
// rectangles (memory rows) go to `cells` when given. A count of 0 or below, or a missing
// picture, gives an empty picture.
PicturePtr BuildStackedListPicture(int32_t width, int32_t height, int32_t count, int32_t highlighted,
                                   const CPicture* highlighted_picture, const CPicture* normal_picture,
                                   std::vector<Rect>* cells = nullptr);

// The decimal digits of max(value, 0), most significant first, cut from `strip` (ten
// digits side by side, each strip width / 10 wide). A strip narrower than ten pixels
// gives an empty picture. The result is at (0, 0) with every plane present (flags 7).
PicturePtr BuildNumberPicture(const CPicture& strip, int32_t value);
