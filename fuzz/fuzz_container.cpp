// Container and system-file readers on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/format_constants.h"
#include "archive/lzw.h"

// Sends the same input down two separate paths, container unpacking and system-file loading, and
// aborts when a reported size exceeds what that input allows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> body;
    size_t tail = 0;
    if (LZW::UnpackContainer(data, size, body, &tail)) {
        if (tail > size) std::abort();
        if (body.size() > LzssOutputBound(size)) std::abort();
    }
    LZW lzw;
    std::vector<std::string> records;
    if (lzw.LoadSystemFileBytes(data, size, records)) {
        // Parsing takes no arguments, so the loaded records have to be stored first.
        lzw.SetSystemRecords(records);
        lzw.ParseSystemSettings();
        for (int k = 1; k <= 2; ++k) {
            if (size_t(lzw.SystemBlob(k).Length()) > size) std::abort();
        }
    }
    return 0;
}
