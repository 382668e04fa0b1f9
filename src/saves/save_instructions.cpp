// The save instructions that need no dialog: writing the global save file, the
// return-to-title question, and the quick save and quick load over the 50 quick-save files.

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

// 2038-01-18 00:00 local time: the quick save's starting "oldest" time.
int64_t QuickSaveStartTime() {
    std::tm t{};
    t.tm_year = 2038 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 18;
    t.tm_isdst = -1;
    return SecondsToNs(int64_t(std::mktime(&t)));
}

}  // namespace

void MainExecutive::OpWriteGlobalSave() { WriteGlobalSave(); }

void MainExecutive::TellSaveFailedOnce() {
    if (save_failure_.told) return;
    save_failure_.told = true;
    static const std::string kText = Sjis("セーブデータを書き込めませんでした。\nディスクの空きとフォルダの書き込み権限を確かめてください。\n");
    platform_.window->MessageBox(kText + saves_.save_folder, script_.game_title, MessageBoxFlags::IconWarning);
}

void MainExecutive::OpConfirmReturnToTitle() {
    static const std::string kQuestion = Sjis("タイトルに戻りますか？");
    const int answer = platform_.window->MessageBox(kQuestion, script_.game_title,
                                                    MessageBoxFlags::YesNo | MessageBoxFlags::IconInformation);
    if (answer == MessageBoxAnswer::Yes) ResetToTitle();
}

void MainExecutive::OpQuickSave() {
    if (saves_.save_folder.empty()) return;
    std::string path;
    int64_t oldest = QuickSaveStartTime();
    int32_t oldest_index = 0;
    for (int32_t n = 0; n < kQuickSaveCount; ++n) {
        const std::string candidate = QuickSavePath(n);
        int64_t time = 0;
        if (!LastWriteTimeNs(candidate, time)) {
            path = candidate;
            break;
        }
        if (time < oldest) {
            oldest = time;
            oldest_index = n;
        }
    }
    if (path.empty()) path = QuickSavePath(oldest_index);
    // Without a composed image nothing is written. A file that cannot be written is kept
    // as it was; the player is told once.
    if (saves_.save_image.Size() > 0 && !WriteSaveImageFile(path)) TellSaveFailedOnce();
}

void MainExecutive::OpQuickLoad() {
    // The slot scan names the newest quick save of this save-data version whose header is
    // whole (equal times: the lower number).
    ScanSaveSlots();
    const int32_t newest = saves_.quick_slot_table.newest_index;

    static const std::string kCaptionFormat = Sjis("%s （クイックロード）");
    std::vector<char> caption(kCaptionFormat.size() + script_.game_title.size() + 1);
    std::snprintf(caption.data(), caption.size(), kCaptionFormat.c_str(), script_.game_title.c_str());
    const std::string caption_text(caption.data());

    int64_t time = 0;
    if (newest == -1 || !LastWriteTimeNs(QuickSavePath(newest), time)) {
        static const std::string kNotFound = Sjis("クイックセーブデータが見つかりません");
        platform_.window->MessageBox(kNotFound, caption_text, MessageBoxFlags::IconInformation);
        return;
    }
    static const std::string kQuestion = Sjis("ロードしますか？");
    if (platform_.window->MessageBox(kQuestion, caption_text, MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion) !=
        MessageBoxAnswer::Yes)
        return;
    // A file that cannot be read, or whose framing is damaged, changes nothing; the player
    // is told so, as the slot load does.
    if (!ReadSaveImageFile(QuickSavePath(newest))) {
        static const std::string kLoadFailed = Sjis("ロード失敗しました\nファイルを開けません");
        platform_.window->MessageBox(kLoadFailed, caption_text, MessageBoxFlags::IconError);
        return;
    }
    RestoreFromSaveImage();
}
