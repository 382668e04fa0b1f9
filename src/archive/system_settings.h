// SystemSettings: the int32 values of the system file's keys, read once at start-up.
// Each field is named after its key without the colon ("W:" is W).
#pragma once

#include <cstdint>

struct SystemSettings {
    int32_t W = 0;   // game screen width
    int32_t H = 0;   // game screen height
    int32_t L = 0;   // layer count
    int32_t VR = 0;  // save-data version
    int32_t GM = 0;  // second text area on
    int32_t FR = 0, FG = 0, FB = 0;  // message text colour
    int32_t BR = 0, BG = 0, BB = 0;  // text shadow colour
    int32_t GV = 0;  // global variable count
    int32_t NV = 0;  // game variable count
    int32_t RC = 0;  // right-click script
    int32_t WH = 0;  // wheel script
    int32_t AV = 0;  // variable array count
};
