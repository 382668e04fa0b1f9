// The slot scan behind the save/load dialog and the quick load, the dialog's run, and the
// save-menu and load-menu instructions.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "archive/le_bytes.h"
#include "archive/script_exception.h"
#include "executive/main_executive.h"
#include "platform/cp932.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "../resources/dialog_templates.h"
#include "saves/save_file_io.h"
#include "saves/save_load_dialog.h"

namespace {

constexpr int32_t kSaveSlots = 100;
constexpr int32_t kQuickSlots = 50;
constexpr size_t kTextBuffer = 1024;
constexpr int kSaveListStyleRecord = 5;

// 1970-01-02 00:00 local time: where the newest-save search starts.
int64_t ScanStartTime() {
    std::tm t{};
    t.tm_year = 70;
    t.tm_mday = 2;
    t.tm_isdst = -1;
    return SecondsToNs(int64_t(std::mktime(&t)));
}

// A counted text as read into a zeroed 1024-byte buffer: at most 1024 bytes, cut at the
// first zero byte; false when the count is negative or runs past the end.
bool ReadSlotText(LeReader& r, std::string& out) {
    int32_t count = 0;
    std::span<const uint8_t> bytes;
    if (!r.Int(count) || count < 0 || !r.View(size_t(count), bytes)) return false;
    bytes = bytes.first(std::min(bytes.size(), kTextBuffer));
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
    out.assign(bytes.begin(), end);
    return true;
}

}  // namespace

void MainExecutive::ScanSaveSlots() {
    if (!saves_.save_list_style_loaded) {
        const std::string& style = lzw_.SystemRecord(kSaveListStyleRecord);
        LoadSaveListStyle(style, saves_.save_slot_table);
        LoadSaveListStyle(style, saves_.quick_slot_table);
        saves_.save_list_style_loaded = true;
    }
    static const std::string kOtherVersion = Sjis("バージョンの異なるセーブデータ");
    static const std::string kFullWidthSpace = Sjis("　");
    saves_.save_slot_table.Clear();
    saves_.quick_slot_table.Clear();
    const int64_t start = ScanStartTime();
    int64_t newest_save = start;
    int64_t newest_quick = start;
    int64_t newest_any = start;
    for (int32_t i = 0; i < kSaveSlots + kQuickSlots; ++i) {
        const bool is_quick = i >= kSaveSlots;
        SaveSlotList& table = is_quick ? saves_.quick_slot_table : saves_.save_slot_table;
        const int32_t slot = is_quick ? i - kSaveSlots : i;
        const std::string path = is_quick ? QuickSavePath(slot) : SaveSlotPath(slot);
        SlotThumbnail* thumb = table.Thumbnail(slot);
        auto drop_thumbnail = [&] {
            if (!thumb) return;
            thumb->pixels.clear();
            thumb->pixels.shrink_to_fit();
            thumb->byte_count = 0;
        };
        int32_t status = SlotStatus::NoFile;
        std::string date = table.style_name;
        std::string title;
        std::string description;
        int64_t time = 0;
        std::vector<uint8_t> bytes;
        struct stat st {};
        if (!saves_.save_folder.empty() && ::stat(path.c_str(), &st) == 0) {
            ++table.found_count;
            status = SlotStatus::OtherVersion;
            date = kOtherVersion;
            drop_thumbnail();
            const bool read = ReadWholeSaveFile(path, bytes);
            LeReader r(bytes.data(), bytes.size());
            int32_t version = 0;
            if (read && r.Int(version) && version == script_.save_version) {
                // A file of this version that ends early keeps the other-version look: it
                // cannot be loaded, and saving over it asks first.
                int32_t count = 0;
                std::span<const uint8_t> pixels;
                int32_t block_size = 0;
                std::string read_date;
                if (r.Int(count) && count >= 0 && r.View(size_t(count), pixels) && ReadSlotText(r, title) &&
                    ReadSlotText(r, description) && r.Int(block_size) && ReadSlotText(r, read_date)) {
                    if (thumb) {
                        thumb->pixels.assign(pixels.begin(), pixels.end());
                        thumb->byte_count = count;
                    }
                    if (description.empty()) description = title + kFullWidthSpace;
                    date = read_date;
                    status = SlotStatus::Valid;
                    if (!LastWriteTimeNs(path, time)) time = 0;
                } else {
                    title.clear();
                    description.clear();
                }
            }
        } else {
            drop_thumbnail();
        }
        table.statuses.push_back(status);
        table.date_texts.push_back(date);
        table.titles.push_back(title);
        table.descriptions.push_back(description);
        table.paths.push_back(path);
        table.slot_numbers.push_back(slot);
        if (status != SlotStatus::Valid) continue;
        ++table.valid_count;
        int64_t& newest = is_quick ? newest_quick : newest_save;
        if (time > newest) {
            newest = time;
            table.newest_index = slot;
        }
        if (time > newest_any) {
            newest_any = time;
            saves_.first_shown_slot = i;
        }
    }
}

void MainExecutive::RunSaveLoadDialog(int32_t mode, int32_t result_variable) {
    saves_.save_result_variable = result_variable;
    saves_.save_slot_table.mode = mode;
    wait_.kept_run_mode = run_mode;
    run_mode = 2;
    CSDialog dialog(*this, saves_);
    // The scan first: it reads the list's style on its first run.
    ScanSaveSlots();
    // Number 0 means no background picture.
    PicturePtr background;
    if (saves_.save_slot_table.background_picture != 0 && saves_.save_slot_table.background_picture != -1) {
        // A background picture that cannot be loaded is simply not drawn.
        try {
            lzw_.LoadPicture(saves_.save_slot_table.background_picture, 0, 0);
            background = lzw_.Pictures().GetCachedPicture(saves_.save_slot_table.background_picture);
        } catch (const ScriptException&) {
            background.reset();
        }
        dialog.List().background = background.get();
    }
    saves_.slot_chosen = 0;
    saves_.chosen_slot = -1;
    saves_.save_load_mode = saves_.save_slot_table.mode;
    if (platform_.dialogs) platform_.dialogs->RunModal(kDialog154, dialog);
    const CSListCtrl& list = dialog.List();
    if (list.chosen && list.active && list.chosen_slot >= 0 && list.chosen_slot < list.active->RowCount()) {
        saves_.slot_chosen = 1;
        saves_.chosen_slot = list.chosen_slot;
        saves_.chosen_slot_path = list.active->paths[size_t(list.chosen_slot)];
        saves_.chosen_slot_status = list.active->statuses[size_t(list.chosen_slot)];
    }
    SaveOrLoadSlotFile();
    // The click that closed the dialog does not reach the game.
    if (platform_.window) platform_.window->RemovePendingMessage(Msg::LButtonUp);
}

void MainExecutive::OpSaveMenu() { RunSaveLoadDialog(0, FetchVarArg()); }

void MainExecutive::OpLoadMenu() {
    const int32_t result_variable = FetchVarArg();
    // The window's one-time set-up chooses its faces; the executive keeps a copy of them.
    SetUpMessageWindow();
    std::copy(text_win.font_choice, text_win.font_choice + 3, font_choice_copies);
    RunSaveLoadDialog(1, result_variable);
}
