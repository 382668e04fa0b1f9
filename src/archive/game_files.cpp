/*
 * Turns file names from the game data into real paths and reads files through range-checked
 * handles. A name is first cleaned and vetted, then tried as written, and only then matched folder
 * by folder without regard to ASCII case. Opening goes through OpenRegularFile, whose size
 * DataFile keeps and checks each read against; ReadWholeFile is a short-lived DataFile read from
 * offset 0.
 */
#include "archive/game_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include "platform/cp932.h"

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Only A to Z are folded. Other bytes, such as those of UTF-8 kana, must match exactly.
bool EqualsFolded(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == '\0' || FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return b[i] == '\0';
}

// The entry of `dir` whose name equals `part` ignoring ASCII case; empty when none.
std::string FindFolded(const std::string& dir, const std::string& part) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (EqualsFolded(part, e->d_name)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace

std::string FindGameFile(const std::string& folder, const std::string& name) {
    std::string normal = name;
    for (char& c : normal) {
        if (c == '\\') c = '/';
    }
    if (normal.empty() || normal[0] == '/') return {};
    if (normal.size() >= 2 && normal[1] == ':') return {};  // drive letter
    std::vector<std::string> parts;
    size_t start = 0;
    // The `<=` lets an empty last part through to be dropped: "a//b/" gives "a" and "b". The last
    // pass sets `start` to size + 1, which ends the loop.
    while (start <= normal.size()) {
        size_t slash = normal.find('/', start);
        if (slash == std::string::npos) slash = normal.size();
        std::string part = normal.substr(start, slash - start);
        if (part == "..") return {};
        if (!part.empty() && part != ".") parts.push_back(part);
        start = slash + 1;
    }
    if (parts.empty()) return {};

    std::string exact = folder;
    for (const std::string& p : parts) exact += "/" + p;
    if (Exists(exact)) return exact;

    std::string path = folder;
    for (const std::string& p : parts) {
        std::string next = path;
        next.append("/").append(p);
        // An exact spelling wins over a folded one at each level. The walk does not go back to try
        // another folder with the same folded name.
        if (!Exists(next)) {
            std::string folded = FindFolded(path, p);
            if (folded.empty()) return {};
            next = path;
            next.append("/").append(folded);
        }
        path = next;
    }
    return path;
}

std::string FindGameFileSjis(const std::string& folder, const std::string& sjis_name) {
    return FindGameFile(folder, Cp932ToUtf8(sjis_name));
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    DataFile file;
    if (!file.Open(path)) return false;
    if (file.Size() > uint64_t(INT32_MAX)) return false;
    bytes.resize(size_t(file.Size()));
    return bytes.empty() || file.ReadAt(0, bytes.data(), bytes.size());
}

std::FILE* OpenRegularFile(const std::string& path, uint64_t& size) {
    size = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st;
    // The check runs on the open descriptor, so it concerns the same file that is read later.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return nullptr;
    }
    // Reads of a regular file do not block anyway; the flag is taken off for stdio.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return nullptr;
    }
    size = uint64_t(st.st_size);
    return f;
}

bool DataFile::Open(const std::string& path) {
    Close();
    uint64_t size = 0;
    std::FILE* f = OpenRegularFile(path, size);
    if (!f) return false;
    file_ = f;
    size_ = size;
    // The path is set only on success and Close() leaves it, so it still names the last file
    // opened.
    path_ = path;
    return true;
}

void DataFile::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    size_ = 0;
}

bool DataFile::ReadAt(uint64_t offset, void* dst, size_t n) {
    if (!file_) return false;
    // Testing the offset first keeps the subtraction from wrapping: with size 10, offset 8 and n
    // 4, only 2 bytes are left and the read is refused.
    if (offset > size_ || uint64_t(n) > size_ - offset) return false;
    if (n == 0) return true;
    if (::fseeko(file_, off_t(offset), SEEK_SET) != 0) return false;
    return std::fread(dst, 1, n, file_) == n;
}
