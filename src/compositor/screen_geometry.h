// Where the W x H game picture lies on the screen in full screen, and the quake offsets
// that shake the picture in a window.
#pragma once

#include <cstdint>

struct ScreenGeometry {
    int32_t screen_width = 1280;
    int32_t screen_height = 720;
    int32_t dest_width = 1280;
    int32_t dest_height = 720;
    int32_t h_offset = 0;
    int32_t v_offset = 0;
    int32_t quake_x = 0;
    int32_t quake_y = 0;
};
