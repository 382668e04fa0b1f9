// Whole-file writes and reads of the save files. A write goes to a temporary file of its
// own in the same folder, synced to disk, that then replaces the target by a rename (the
// folder synced after it): a failed write or a crash never leaves a half-written or empty
// file in place of a good one, only the old file or the new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// False when the file could not be written completely (the old file is kept and the
// temporary file removed).
bool WriteFileReplacing(const std::string& path, const void* data, size_t size);
// Removes the temporary files that writes of the save files left behind when the program
// was killed mid-write (start-up).
void RemoveStaleTemporaryFiles(const std::string& folder);
// True when something exists under the path (a missing file is not an unreadable one).
bool FileIsPresent(const std::string& path);
// No save file of this program comes near this size; a larger one is not read.
constexpr uint64_t kMaxSaveFileBytes = uint64_t(64) << 20;
// The whole file; false when it cannot be opened or read, is not a regular file (a FIFO,
// a link to a device) or is larger than kMaxSaveFileBytes. Never more than the size the
// file had when it was opened is read.
bool ReadWholeSaveFile(const std::string& path, std::vector<uint8_t>& out);
// The file's last-write time in nanoseconds since the epoch; false when it does not exist.
// Saves made within one second are told apart.
bool LastWriteTimeNs(const std::string& path, int64_t& time);
// Seconds since the epoch as the nanoseconds LastWriteTimeNs gives.
inline int64_t SecondsToNs(int64_t seconds) { return seconds * 1000000000; }
// Joins the save folder and a file name.
std::string SaveFolderFile(const std::string& folder, const std::string& name);
