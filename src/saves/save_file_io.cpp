#include "saves/save_file_io.h"

#include <cstdio>

#include "archive/game_files.h"

bool WriteFileReplacing(const std::string& path, const void* data, size_t size) {
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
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
