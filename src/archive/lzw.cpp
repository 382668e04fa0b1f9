#include "archive/lzw.h"

#include "archive/script_exception.h"
#include "platform/cp932.h"

void LZW::OpenArchivesAndStartScript(const std::string& program_folder) {
    static const std::string kCannotOpen = Sjis("%s開けません");
    std::string path = program_folder + "/dSy.dat";
    throw FormatScriptException(kCannotOpen.c_str(), path.c_str());
}

const std::string& LZW::SystemRecord(int index) const {
    static const std::string kEmpty;
    if (index < 0 || index >= 6) return kEmpty;
    return records_[index];
}

int32_t LZW::EntryCount(char) const { return 0; }
