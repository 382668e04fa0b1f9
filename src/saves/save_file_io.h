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
// The whole file; false when it cannot be opened or read (or is 2 GiB or larger).
bool ReadWholeSaveFile(const std::string& path, std::vector<uint8_t>& out);
// The file's last-write time in nanoseconds since the epoch; false when it does not exist.
// Saves made within one second are told apart.
bool LastWriteTimeNs(const std::string& path, int64_t& time);
// Seconds since the epoch as the nanoseconds LastWriteTimeNs gives.
inline int64_t SecondsToNs(int64_t seconds) { return seconds * 1000000000; }
// Joins the save folder and a file name.
std::string SaveFolderFile(const std::string& folder, const std::string& name);
