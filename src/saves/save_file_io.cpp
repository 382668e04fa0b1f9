#include "saves/save_file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

#include "archive/game_files.h"

namespace {

constexpr char kTemporaryMark[] = ".tmp-";
constexpr size_t kTemporarySuffix = 6;  // the XXXXXX of mkstemp

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

// The rename reaches the disk only once the folder itself is synced.
bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The names this program writes in the save folder.
bool IsSaveFileName(const std::string& name) {
    auto digits = [&](size_t at) {
        return name.size() == at + 6 && std::isdigit(uint8_t(name[at])) && std::isdigit(uint8_t(name[at + 1])) &&
               name.compare(at + 2, 4, ".dat") == 0;
    };
    if (name == "gsave00.dat") return true;
    if (name.rfind("save", 0) == 0) return digits(4);
    if (name.rfind("Qsave", 0) == 0) return digits(5);
    return false;
}

}  // namespace

bool WriteFileReplacing(const std::string& path, const void* data, size_t size) {
    // A temporary file of its own in the same folder (so the rename stays on one file
    // system and two writers never share one), synced before it replaces the target.
    std::string temporary = path + kTemporaryMark + std::string(kTemporarySuffix, 'X');
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    // The permissions a plain creation would give, not mkstemp's owner-only ones.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool ok = ::fchmod(fd, 0666 & ~mask) == 0;
    ok = ok && WriteAll(fd, static_cast<const uint8_t*>(data), size);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) {
        // The new file is in place; a failed folder sync cannot undo that, and the next
        // write syncs again.
        SyncFolder(FolderOf(path));
        return true;
    }
    ::unlink(temporary.c_str());
    return false;
}

void RemoveStaleTemporaryFiles(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    const size_t mark = sizeof kTemporaryMark - 1;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        const size_t at = name.rfind(kTemporaryMark);
        if (at == std::string::npos || name.size() != at + mark + kTemporarySuffix) continue;
        if (!IsSaveFileName(name.substr(0, at))) continue;
        ::unlink(SaveFolderFile(folder, name).c_str());
    }
    ::closedir(dir);
}

bool FileIsPresent(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool ReadWholeSaveFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    uint64_t size = 0;
    std::FILE* f = OpenRegularFile(path, size);
    if (!f) return false;
    bool ok = size <= kMaxSaveFileBytes;
    if (ok) {
        out.resize(size_t(size));
        ok = size == 0 || std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

std::string SaveFolderFile(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool LastWriteTimeNs(const std::string& path, int64_t& time) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    time = SecondsToNs(int64_t(st.st_mtim.tv_sec)) + int64_t(st.st_mtim.tv_nsec);
    return true;
}
