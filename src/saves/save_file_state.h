// SaveFileState: the executive's side of the save files: the save folder, the save image
// being composed or restored with its title, the save/load dialog's slot tables and its
// outcome.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/save_image.h"
#include "saves/save_slot_list.h"

struct SaveFileState {
    std::string save_folder;
    SaveImage save_image;
    std::string save_title;
    std::string stored_string;  // opcode 60; kept masked, nothing reads it
    // The save/load dialog's outcome: result variable of opcode 63/64, mode (0 save,
    // 1 load), the chosen slot (-1 none) with its file path and status (1 valid, 0 no
    // file, -1 other version).
    int32_t save_result_variable = -1;
    int32_t save_load_mode = 0;
    int32_t chosen_slot = -1;
    int32_t slot_chosen = 0;
    std::string chosen_slot_path;
    int32_t chosen_slot_status = 0;
    // The save/load dialog's slot tables (the save table's mode word is the dialog's mode),
    // and the slot shown first when it opens: 0..99 a save slot, 100 + n quick-save slot n,
    // -1 until a scan finds a save.
    SaveSlotList save_slot_table;
    SaveSlotList quick_slot_table;
    int32_t first_shown_slot = -1;
    bool save_list_style_loaded = false;
};
