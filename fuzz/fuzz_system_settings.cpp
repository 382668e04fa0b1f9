// The settings parser on any settings text a system record can hold.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "archive/lzw.h"
#include "archive/script_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A system record holds at most one line.
    if (size > size_t(ScriptRecordBuffer::kDataSize)) size = size_t(ScriptRecordBuffer::kDataSize);
    std::string text(reinterpret_cast<const char*>(data), size);
    SystemSettings s = LZW::ParseSettingsText(text);
    // A value is -1 or the sum of bytes of at most 200 each.
    for (size_t k = 0; k < SystemSettings::kKeyCount; ++k) {
        if (s.At(k) < -1 || int64_t(s.At(k)) > int64_t(size) * 200) std::abort();
    }
    LZW lzw;
    lzw.SetSystemRecords({std::string(), text});
    lzw.ParseSystemSettings();
    if (lzw.ScreenRect().right != s.W || lzw.PictureSeenFlagCount() != s.BV) std::abort();
    return 0;
}
