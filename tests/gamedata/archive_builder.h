// Index files and their data files: one ArchiveBuilder is one index ("dSch.dat",
// "dPih.dat", "dSo.dat" or the patch index "patch01.dat") with its data files.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/container_builder.h"

// One 27-byte index record as stored.
struct IndexRecord {
    uint32_t unused = 0;
    uint32_t id = 0;
    uint32_t unpacked_size = 0;
    uint32_t stored_size = 0;
    uint32_t offset = 0;
    char category = 0;
    char patch_category = 0;   // patch entries only
    int32_t patch_index = -1;  // patch entries only
    uint8_t in_second_file = 0;  // pictures: 1 = "dPia.dat"
};

std::string EncodeIndexRecord(const IndexRecord& record);
std::string EncodeIndex(const std::vector<IndexRecord>& records);

class ArchiveBuilder {
public:
    // Stores `content` (LZSS-packed when `packed`) at the end of data file `file` (0, or 1
    // for the second picture file) and appends its index record. Returns the entry's
    // number within its category.
    int32_t Add(char category, std::string_view content, bool packed, uint32_t id = 0,
                int file = 0);
    // A patch entry (category '0') for entry `target_index` of `target_category`.
    int32_t AddPatch(char target_category, int32_t target_index, std::string_view content,
                     bool packed);
    // Appends a hand-made record (its offset and sizes as given); returns its number.
    int32_t AddRecord(const IndexRecord& record);
    // Appends raw bytes to a data file without a record; returns their offset.
    uint32_t AppendData(std::string_view bytes, int file = 0);

    int32_t Count(char category) const;
    const std::vector<IndexRecord>& Records() const { return records_; }
    const std::string& Data(int file = 0) const { return data_[file ? 1 : 0]; }
    // The decoded index, and the index file as a container.
    std::string Index() const { return EncodeIndex(records_); }
    std::string IndexFile(LzssMode mode = LzssMode::Greedy,
                          DigitForm form = DigitForm::Masked) const {
        return BuildContainer(Index(), mode, form);
    }

private:
    std::vector<IndexRecord> records_;
    std::map<char, int32_t> counts_;
    std::string data_[2];
};
