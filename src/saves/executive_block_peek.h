// A look into the executive's block of a save image before anything is restored: the run
// mode, the script and the pictures that loading the block would restore, read with the
// block's own bounds rules (a count larger than the bytes left ends the block; a field
// whose bytes are missing is not there and leaves its target as it is).
#pragma once

#include <cstdint>
#include <vector>

struct ExecutiveBlockPeek {
    bool has_run_mode = false;
    int32_t run_mode = 0;
    bool has_script = false;
    int32_t script = 0;
    // The picture numbers of the loaded-pictures field that a load makes resident.
    std::vector<int32_t> pictures;
};

// `array_count` is the number of script arrays of the game (arrays 1 .. count - 1 are in
// the block).
ExecutiveBlockPeek PeekExecutiveBlock(const uint8_t* data, int32_t size, int32_t array_count);
