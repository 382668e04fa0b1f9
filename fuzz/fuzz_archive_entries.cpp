// Archive entry contents read from fuzzed data files: a game whose index lists raw
// entries of the table and name-list categories (q t v l h i) at fixed places, whose
// data files are replaced by the input (cut or zero-padded to their size), then every
// reader of those entries.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "archive/lzw.h"
#include "archive_readers.h"
#include "archive/script_exception.h"
#include "gamedata/game_builder.h"

namespace {

constexpr const char* kDataFiles[] = {"dSc.dat", "dPi.dat", "dSoh.dat"};

struct Folder {
    std::string path;
    std::vector<uint64_t> sizes;
};

const Folder& TheFolder() {
    static const Folder folder = [] {
        char pattern[] = "/tmp/fuzz-entries-XXXXXX";
        Folder f;
        f.path = mkdtemp(pattern) ? pattern : "/tmp/fuzz-entries";
        GameBuilder game;
        for (char c : std::string("qtvlhi"))
            for (int k = 0; k < 3; ++k) game.AddEntryPacked(c, std::string(256 + 64 * k, c), false);
        game.Write(f.path);
        for (const char* name : kDataFiles) f.sizes.push_back(std::filesystem::file_size(f.path + "/" + name));
        static std::string removed;
        removed = f.path;
        std::atexit([] { std::filesystem::remove_all(removed); });
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Folder& folder = TheFolder();
    for (size_t k = 0; k < std::size(kDataFiles); ++k) {
        std::string bytes(reinterpret_cast<const char*>(data), size);
        bytes.resize(size_t(folder.sizes[k]), '\0');
        std::ofstream(folder.path + "/" + kDataFiles[k], std::ios::binary | std::ios::trunc) << bytes;
    }
    LZW lzw;
    try {
        lzw.OpenArchives(folder.path);
    } catch (const ScriptException&) {
        return 0;
    }
    ReadEveryArchiveTable(lzw);
    return 0;
}
