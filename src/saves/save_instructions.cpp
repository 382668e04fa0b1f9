// The save instructions that need no dialog: writing the global save file, the
// return-to-title question, and the quick save and quick load over the 50 quick-save files.
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "archive/le_bytes.h"
#include "executive/main_executive.h"
#include "platform/cp932.h"
#include "platform/window.h"
#include "saves/save_file_io.h"
#include "saves/save_image_layout.h"

namespace {

constexpr int32_t kQuickSaveCount = 50;

bool LastWriteTime(const std::string& path, int64_t& time) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    time = int64_t(st.st_mtime);
    return true;
}

// 2038-01-18 00:00 local time: the quick save's starting "oldest" time.
int64_t QuickSaveStartTime() {
    std::tm t{};
    t.tm_year = 2038 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 18;
    t.tm_isdst = -1;
    return int64_t(std::mktime(&t));
}

// The version word of a save file; false when the file cannot be read or is too short.
bool SaveFileVersion(const std::string& path, int32_t& version) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t b[4];
    const bool ok = std::fread(b, 1, 4, f) == 4;
    std::fclose(f);
    if (ok) version = int32_t(LoadLe32(b));
    return ok;
}

}  // namespace

void MainExecutive::OpWriteGlobalSave() { WriteGlobalSave(); }

void MainExecutive::OpConfirmReturnToTitle() {
    static const std::string kQuestion = Sjis("タイトルに戻りますか？");
    const int answer = platform_.window->MessageBox(kQuestion, script_.game_title,
                                                    MessageBoxFlags::YesNo | MessageBoxFlags::IconInformation);
    if (answer == MessageBoxAnswer::Yes) ResetToTitle();
}

void MainExecutive::OpQuickSave() {
    if (save_folder.empty()) return;
    std::string path;
    int64_t oldest = QuickSaveStartTime();
    int32_t oldest_index = 0;
    for (int32_t n = 0; n < kQuickSaveCount; ++n) {
        const std::string candidate = QuickSavePath(n);
        int64_t time = 0;
        if (!LastWriteTime(candidate, time)) {
            path = candidate;
            break;
        }
        if (time < oldest) {
            oldest = time;
            oldest_index = n;
        }
    }
    if (path.empty()) path = QuickSavePath(oldest_index);
    // Silent: a file that cannot be written is passed over.
    WriteSaveImageFile(path);
}

void MainExecutive::OpQuickLoad() {
    // The newest quick save of the current save-data version (equal times: the lower number).
    int32_t newest = -1;
    int64_t newest_time = 0;
    for (int32_t n = 0; n < kQuickSaveCount; ++n) {
        const std::string path = QuickSavePath(n);
        int64_t time = 0;
        int32_t version = 0;
        if (!LastWriteTime(path, time) || !SaveFileVersion(path, version) || version != script_.save_version) continue;
        if (newest == -1 || time > newest_time) {
            newest = n;
            newest_time = time;
        }
    }

    static const std::string kCaptionFormat = Sjis("%s （クイックロード）");
    std::vector<char> caption(kCaptionFormat.size() + script_.game_title.size() + 1);
    std::snprintf(caption.data(), caption.size(), kCaptionFormat.c_str(), script_.game_title.c_str());
    const std::string caption_text(caption.data());

    int64_t time = 0;
    if (newest == -1 || !LastWriteTime(QuickSavePath(newest), time)) {
        static const std::string kNotFound = Sjis("クイックセーブデータが見つかりません");
        platform_.window->MessageBox(kNotFound, caption_text, MessageBoxFlags::IconInformation);
        return;
    }
    static const std::string kQuestion = Sjis("ロードしますか？");
    if (platform_.window->MessageBox(kQuestion, caption_text, MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion) !=
        MessageBoxAnswer::Yes)
        return;
    // A file that cannot be read (or whose framing is damaged) changes nothing.
    if (ReadSaveImageFile(QuickSavePath(newest))) RestoreFromSaveImage();
}
