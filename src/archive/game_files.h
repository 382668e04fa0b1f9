// Files of the game folder: finding a file by a name from the game data, reading whole
// files, and the data files that stay open for the whole run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Resolves a file name below `folder` (a path without trailing slash). `name` is UTF-8 and
// may use '\' or '/' as separators. The exact path is used when it exists; otherwise each
// part is looked up case-insensitively (ASCII letters). Returns the full path, or an empty
// string when the file does not exist or the name would leave the folder (an absolute
// path, a drive letter, or a ".." part).
std::string FindGameFile(const std::string& folder, const std::string& name);

// The same for a name from the game data in Shift-JIS (CP932): converted to UTF-8 once,
// then resolved as above.
std::string FindGameFileSjis(const std::string& folder, const std::string& sjis_name);

// Opens a file for reading only when it is a regular file: the open itself never blocks
// (a FIFO or a device in place of a game or save file is refused, not waited on), and the
// file's size is given in `size`. Null when the file is missing, unreadable or not a
// regular file. The one place where the program opens a file for reading.
std::FILE* OpenRegularFile(const std::string& path, uint64_t& size);

// Reads a whole file. False when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);

// A data file opened for reading, kept open; every read is checked against its size.
class DataFile {
public:
    DataFile() = default;
    ~DataFile() { Close(); }
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // False when the file cannot be opened (the file then stays closed).
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    uint64_t Size() const { return size_; }
    const std::string& Path() const { return path_; }
    // Reads n bytes at `offset`; false (nothing promised about dst) when the range is not
    // wholly inside the file or the read fails.
    bool ReadAt(uint64_t offset, void* dst, size_t n);

private:
    std::FILE* file_ = nullptr;
    uint64_t size_ = 0;
    std::string path_;
};
