// Whole-file writes and reads of the save files. A write goes to a temporary file in the
// same folder that replaces the target only once every byte is on disk, so a failed
// write never leaves a half-written file in place of a good one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// False when the file could not be written completely (the old file is kept).
bool WriteFileReplacing(const std::string& path, const void* data, size_t size);
// No save file of this program comes near this size; a larger one is not read.
constexpr uint64_t kMaxSaveFileBytes = uint64_t(64) << 20;
// The whole file; false when it cannot be opened or read, is not a regular file (a FIFO,
// a link to a device) or is larger than kMaxSaveFileBytes. Never more than the size the
// file had when it was opened is read.
bool ReadWholeSaveFile(const std::string& path, std::vector<uint8_t>& out);
// Joins the save folder and a file name.
std::string SaveFolderFile(const std::string& folder, const std::string& name);
