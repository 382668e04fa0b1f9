// The index parser on arbitrary decoded indexes, followed by every reader of entries,
// against small data files: offsets and sizes come straight from the input.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "archive/lzw.h"
#include "archive_readers.h"

namespace {

// A game folder with empty system data and indexes (all-0xFF container headers), an
// empty patch index, and data files of patterned bytes.
const std::string& Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz-index-XXXXXX";
        std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
        const std::string empty_container(16, '\xFF');
        for (const char* name : {"dSy.dat", "dSch.dat", "dPih.dat", "dSo.dat", "patch01.dat"}) {
            std::ofstream(dir + "/" + name, std::ios::binary) << empty_container;
        }
        std::string data(65536, '\0');
        for (size_t k = 0; k < data.size(); ++k) data[k] = char((k * 131) >> 3);
        for (const char* name : {"dSc.dat", "dPi.dat", "dPia.dat", "dSoh.dat", "patch02.dat"}) {
            std::ofstream(dir + "/" + name, std::ios::binary) << data;
        }
        // The folder goes when the fuzzer ends.
        static std::string removed;
        removed = dir;
        std::atexit([] { std::filesystem::remove_all(removed); });
        return dir;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LZW lzw;
    lzw.OpenArchives(Folder());
    lzw.ParseIndex(data, size);
    std::vector<uint8_t> out;
    for (char c : std::string("abcdefhijklmnopqtuv0")) {
        const int32_t count = lzw.EntryCount(c);
        if (size_t(count) > size / 20 + 1) std::abort();
        for (int32_t n = 0; n < count && n < 32; ++n) {
            if (lzw.ReadCategoryEntry(c, n, out)) {
                const ArchiveMap* e = lzw.Entry(c, n);
                if (!e || (c != 'b' && out.size() > e->unpacked_size)) std::abort();
            }
        }
    }
    for (int32_t n = 0; n < 4; ++n) {
        const ArchiveMap* e = lzw.Entry('a', n);
        if (e) lzw.LoadScript(int32_t(e->id));
        ByteBuffer buffer;
        lzw.ReadVoiceEntry(n, buffer);
        lzw.ReadBgmEntry(n, buffer);
        lzw.ReadSoundEffectEntry(n, buffer);
        lzw.ReadClickableMapPicture(n, out);
    }
    ReadEveryArchiveTable(lzw);
    return 0;
}
