// ScriptedZoomStamp: what the scripted zoom and the stamp sequence read. The zoom
// instruction stores the zoom rectangle and the scales; the stamp instruction lays the
// stamp picture out in a grid that covers the screen and orders the stamps in diagonal
// groups from the top-right corner, one group per drawing step.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/picture.h"
#include "platform/geometry.h"

struct ScriptedZoomStamp {
    // Zoom: the four rectangle values in the order the instruction stores them, the start
    // scale, the step added per step and the current scale.
    int32_t zoom_rect[4] = {};
    double zoom_start_scale = 0.0;
    double zoom_scale_step = 0.0;
    double zoom_scale = 1.0;

    // Stamps: the picture, the grid steps, the number of grid cells, the positions in
    // drawing order and the size of each group.
    PicturePtr stamp_picture;
    int32_t stamp_column_step = 0;
    int32_t stamp_row_step = 0;
    int32_t stamp_count = 0;
    std::vector<Point> stamp_positions;
    std::vector<int32_t> stamp_groups;

    // Lays out stamps of w x h with `overlap` pixels of overlap on a screen_w x screen_h
    // screen. The grid has screen_w / (w - overlap) columns (and the same for rows), one
    // more when the picture does not divide the screen, with the remainder spread over
    // the steps; column 0 is the rightmost stamp. Returns false, leaving no stamps, when
    // no grid exists (the overlap not smaller than the picture, or a picture larger than
    // the screen).
    bool LayOutStamps(int32_t w, int32_t h, int32_t overlap, int32_t screen_w, int32_t screen_h);
};
