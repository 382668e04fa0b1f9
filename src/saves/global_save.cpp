// The global save file: read flags, global variables and flags, and every user setting.
// Read once at start-up, rewritten whole on demand. Reading is bounded: a field is read
// only while every earlier field was present and the file still holds all its bytes;
// after the first missing field nothing more is read and the targets keep their values.
#include <cstring>

#include "archive/le_bytes.h"
#include "executive/main_executive.h"
#include "platform/cp932.h"
#include "platform/window.h"
#include "saves/global_save_format.h"
#include "saves/save_file_io.h"

namespace {

void PutInt(std::vector<uint8_t>& out, int32_t v) { LeWriter(out).Int(v); }

}  // namespace

std::string MainExecutive::GlobalSavePath() const { return SaveFolderFile(saves_.save_folder, GlobalSaveFormat::kFileName); }

void MainExecutive::WriteGlobalSave() {
    // Without a save folder (start-up has not chosen one) nothing is written; a file that
    // could not be read at start-up is left as it is.
    if (saves_.save_folder.empty() || global_save_.unreadable) return;
    for (int i = 0; i < 3; ++i) font_choice_copies[i] = text_win.font_choice[i];
    if (global_save_.display_words) global_save_.display_words(settings_.full_screen_setting, settings_.full_screen_scaling);

    std::vector<uint8_t> out;
    out.reserve(1024);
    // Header.
    PutInt(out, script_.save_version);
    PutInt(out, settings_.start_counter);
    PutInt(out, settings_.full_screen_setting);
    PutInt(out, settings_.full_screen_scaling);
    PutInt(out, settings_.text_speed_choice);
    PutInt(out, sound.voice_on);
    PutInt(out, sound.se_on);
    PutInt(out, sound.bgm_on);
    for (int32_t f : font_choice_copies) PutInt(out, f);
    PutInt(out, skip_unread_option);
    for (int32_t w : settings_.option_words) PutInt(out, w);
    // Read-flag tables: lines 1..M, a missing line written (and recorded) as unread.
    auto& tables = read_flags.Tables();
    PutInt(out, int32_t(tables.size()));
    for (auto& table : tables) {
        const int32_t highest = table.empty() ? 0 : std::max(0, table.rbegin()->first);
        PutInt(out, highest);
        for (int32_t line = 1; line <= highest; ++line) out.push_back(table[line]);
    }
    // Global variables 0..G, the low 8 bits of each in a 4-byte slot.
    for (int32_t key = 0; key <= vars_.global_variable_count; ++key) {
        auto it = vars_.global_variables.find(key);
        const int32_t v = it == vars_.global_variables.end() ? 0 : it->second;
        out.push_back(uint8_t(uint32_t(v)));
        out.push_back(0);
        out.push_back(0);
        out.push_back(0);
    }
    // Global flags, eight to a byte, lowest bit first.
    const int32_t flag_count = std::max(0, lzw_.PictureSeenFlagCount());
    const auto& flags = GlobalFlags();
    uint32_t flags_set = 0;
    for (int32_t base = 0; base < flag_count; base += 8) {
        uint8_t byte = 0;
        for (int32_t bit = 0; bit < 8 && base + bit < flag_count; ++bit) {
            auto it = flags.find(base + bit);
            if (it != flags.end() && it->second != 0) {
                byte = uint8_t(byte | 1u << bit);
                ++flags_set;
            }
        }
        out.push_back(byte);
    }
    PutInt(out, GlobalSaveFormat::CheckWord(flags_set, settings_.start_counter));
    // Settings block.
    PutInt(out, sound.bgm_volume);
    PutInt(out, sound.voice_volume);
    PutInt(out, sound.se_volume);
    // While a voice dims the background voice, the volume set aside is the player's.
    PutInt(out, sound.bg_voice_ducked ? sound.saved_bg_voice_volume : sound.bg_voice_volume);
    PutInt(out, sound.stop_voice_on_advance);
    PutInt(out, sound.lower_music_during_voice);
    PutInt(out, sound.bg_voice_on);
    PutInt(out, text_win.current_ms_per_char);
    PutInt(out, text_win.configured_ms_per_char);
    PutInt(out, text_win.auto_ms_per_char);
    PutInt(out, text_win.auto_flag);
    PutInt(out, text_win.smooth);
    PutInt(out, text_win.shadow);
    PutInt(out, text_win.outline);
    PutInt(out, text_win.darken);
    out.push_back(text_win.window_alpha);
    PutInt(out, int32_t(text_win.text_colour));
    PutInt(out, int32_t(text_win.shadow_colour));
    for (int i = 0; i < 16; ++i) {
        PutInt(out, int32_t(text_win.custom_colours[0][i]));
        PutInt(out, int32_t(text_win.custom_colours[1][i]));
    }
    PutInt(out, settings_.skip_effects_while_skipping);
    PutInt(out, settings_.transitions_off);
    PutInt(out, settings_.quit_confirmation);

    // A file that cannot be written is left as it was; the player is told once.
    if (!WriteFileReplacing(GlobalSavePath(), out.data(), out.size())) TellSaveFailedOnce();
}

int MainExecutive::ReadGlobalSave() {
    if (saves_.save_folder.empty()) return 1;
    // Start-up: what writes killed mid-way left behind goes first.
    RemoveStaleTemporaryFiles(saves_.save_folder);
    std::vector<uint8_t> file;
    const std::string path = GlobalSavePath();
    if (!ReadWholeSaveFile(path, file)) {
        // Missing: the defaults stand. Present but unreadable: the defaults stand for this
        // run, and the file, which may hold the player's read flags and settings, is not
        // replaced by them.
        if (FileIsPresent(path)) {
            global_save_.unreadable = true;
            static const std::string kUnreadable =
                Sjis("グローバルセーブデータを読み込めませんでした。\n\"gsave00.dat\"は上書きされません");
            platform_.window->MessageBox(kUnreadable, script_.game_title, MessageBoxFlags::IconWarning);
        }
        return 1;
    }
    return ReadGlobalSaveBytes(file.data(), file.size());
}

int MainExecutive::ReadGlobalSaveBytes(const uint8_t* data, size_t size) {
    auto refuse = [this](const std::string& text) {
        platform_.window->MessageBox(text, script_.game_title, MessageBoxFlags::IconWarning);
        platform_.window->PostMessage(MessageRecord{Msg::Close, 0, 0});
        return 0;
    };

    LeReader r(data, size);
    int32_t version = -1;
    r.Int(version);
    if (version != script_.save_version) {
        static const std::string kWrongVersion =
            Sjis("グローバルセーブデータを正しく認識できませんでした。\n\"gsave00.dat\"を削除後、再び起動してください");
        return refuse(kWrongVersion);
    }

    // Header.
    r.Int(settings_.start_counter);
    const int32_t stored_counter = settings_.start_counter;
    settings_.start_counter = int32_t(uint32_t(settings_.start_counter) + 1);
    r.Int(settings_.full_screen_setting);
    r.Int(settings_.full_screen_scaling);
    r.Int(settings_.text_speed_choice);
    sound_switches_.voice_on = sound.voice_on, sound_switches_.se_on = sound.se_on, sound_switches_.bgm_on = sound.bgm_on;
    r.Int(sound_switches_.voice_on);
    r.Int(sound_switches_.se_on);
    r.Int(sound_switches_.bgm_on);
    for (int32_t& f : font_choice_copies) r.Int(f);
    r.Int(skip_unread_option);
    for (int32_t& w : settings_.option_words) r.Int(w);
    for (int i = 0; i < 3; ++i) text_win.font_choice[i] = font_choice_copies[i];
    ApplyRestoredSettings();

    // Read-flag tables; tables beyond the game's scripts are passed over by their counts.
    int32_t table_count = 0;
    r.Int(table_count);
    auto& tables = read_flags.Tables();
    for (int32_t t = 0; t < table_count && r.Good(); ++t) {
        int32_t highest = 0;
        if (!r.Int(highest) || highest <= 0) continue;
        if (size_t(highest) > r.Remaining()) {
            r.Fail();  // a count larger than the file: the check below refuses it
            break;
        }
        if (size_t(t) >= tables.size()) {
            r.Skip(size_t(highest));
            continue;
        }
        auto& table = tables[size_t(t)];
        for (int32_t line = 1; line <= highest; ++line) {
            uint8_t flag = 0;
            r.Byte(flag);
            table[line] = flag;
        }
    }
    // Global variables 0..G: the first byte of each slot.
    for (int32_t key = 0; key <= vars_.global_variable_count && r.Good(); ++key) {
        uint8_t low = 0;
        if (!r.Byte(low) || !r.Skip(3)) break;
        vars_.global_variables[key] = low;
    }
    // Global flags: all eight bits of every byte, the last one included.
    const int32_t flag_count = std::max(0, lzw_.PictureSeenFlagCount());
    auto& flags = GlobalFlags();
    uint32_t flags_set = 0;
    for (int32_t base = 0; base < flag_count && r.Good(); base += 8) {
        uint8_t byte = 0;
        if (!r.Byte(byte)) break;
        for (int32_t bit = 0; bit < 8; ++bit) {
            const bool set = (byte >> bit) & 1;
            flags[base + bit] = set ? 1 : 0;
            if (set) ++flags_set;
        }
    }
    int32_t check = 0;
    r.Int(check);
    if (!r.Good() || check != GlobalSaveFormat::CheckWord(flags_set, stored_counter)) {
        static const std::string kDamaged = Sjis("グローバルセーブデータを正しく認識できませんでした。");
        return refuse(kDamaged);
    }

    // Settings block: the fields present are applied, the rest keep their values.
    r.Int(sound.bgm_volume);
    r.Int(sound.voice_volume);
    r.Int(sound.se_volume);
    r.Int(sound.bg_voice_ducked ? sound.saved_bg_voice_volume : sound.bg_voice_volume);
    r.Int(sound.stop_voice_on_advance);
    r.Int(sound.lower_music_during_voice);
    r.Int(sound.bg_voice_on);
    sound.UpdateDuckedVolume();
    sound_switches_.movie_volume = sound.bgm_volume;  // the movie player plays at the music volume
    r.Int(text_win.current_ms_per_char);
    r.Int(text_win.configured_ms_per_char);
    r.Int(text_win.auto_ms_per_char);
    r.Int(text_win.auto_flag);
    r.Int(text_win.smooth);
    r.Int(text_win.shadow);
    r.Int(text_win.outline);
    r.Int(text_win.darken);
    r.Byte(text_win.window_alpha);
    for (auto& set : window_button_sets)
        if (set) set->window_alpha = text_win.window_alpha;
    r.U32(text_win.text_colour);
    r.U32(text_win.shadow_colour);
    for (int i = 0; i < 16; ++i) {
        r.U32(text_win.custom_colours[0][i]);
        r.U32(text_win.custom_colours[1][i]);
    }
    r.Int(settings_.skip_effects_while_skipping);
    r.Int(settings_.transitions_off);
    r.Int(settings_.quit_confirmation);
    return 1;
}

void MainExecutive::ApplyRestoredSettings() {
    auto set_speed = [this](int32_t ms, int32_t instant) {
        text_win.current_ms_per_char = ms;
        text_win.configured_ms_per_char = ms;
        text_win.instant = instant;
    };
    switch (settings_.text_speed_choice) {
        case 0x8008: set_speed(50, 0); break;
        case 0x8009: set_speed(10, 0); break;
        case 0x800B: set_speed(0, 1); break;
        case 0x800D: set_speed(0, 0); break;
        default: break;
    }
    SetVoiceEnabled(sound_switches_.voice_on);
    SetSeEnabled(sound_switches_.se_on);
    SetBgmEnabled(sound_switches_.bgm_on);
}
