// The save/load dialog's slot tables: one for the 100 save slots and one for the 50
// quick-save slots, refilled from the slot files by MainExecutive::ScanSaveSlots. The
// style values (colours, background picture, the empty slot's text) come from the system
// data's save-list style string, parsed once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A slot's thumbnail bytes (24-bit BGR, bottom-up, W/8 x H/8 of the game screen).
struct SlotThumbnail {
    std::vector<uint8_t> pixels;
    int32_t byte_count = 0;
    int32_t third_word = 0;
};

namespace SlotStatus {
enum : int32_t {
    OtherVersion = -1,
    NoFile = 0,
    Valid = 1,
};
}

struct SaveSlotList {
    static constexpr int32_t kThumbnailCount = 100;

    std::string style_name;  // also the date text of a slot without a file
    std::vector<std::string> date_texts;
    std::vector<std::string> paths;
    std::vector<int32_t> statuses;
    std::vector<int32_t> slot_numbers;
    std::vector<std::string> titles;
    std::vector<SlotThumbnail> thumbnails;  // by slot number, not by row
    std::vector<std::string> descriptions;
    int32_t background_picture = 0;  // 0 = none
    // 0x00BBGGRR each.
    int32_t empty_thumbnail_colour = 0;
    int32_t text_colour = 0;
    int32_t new_colour = 0;
    int32_t row_colour = 0;
    int32_t highlight_colour = 0;
    int32_t mode = 0;  // 0 save, 1 load (the save table's word is the one used)
    int32_t found_count = 0;
    int32_t valid_count = 0;
    int32_t newest_index = -1;

    // Empties the rows; the thumbnail records and the style values stay.
    void Clear();
    int32_t RowCount() const { return int32_t(statuses.size()); }
    // The thumbnail of slot number `slot`, or null outside the records.
    SlotThumbnail* Thumbnail(int32_t slot);
};

// Parses the style string (name, 0xC9, then 32 bytes of numbers) into `list` and appends
// its 100 empty thumbnail records. A short string gives 0 for the numbers it lacks.
void LoadSaveListStyle(const std::string& style, SaveSlotList& list);
