/*
 * Collects the parts of a game folder in memory and turns them into files on request. Settings
 * keys, system records and four archives are filled in any order; the category letter routes an
 * entry to its archive. The settings text is encoded only when the system file is built, so key
 * changes count up to that moment unless record 1 was given directly. Building the file map leaves
 * the builder unchanged, and writing to disk just stores that map.
 */
#include "gamedata/game_builder.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "archive/system_settings.h"
#include "platform/cp932.h"

namespace {

// Lets "W" and "W:" name the same key; one trailing colon is removed.
std::string KeyName(const std::string& key) {
    if (!key.empty() && key.back() == ':') return key.substr(0, key.size() - 1);
    return key;
}

bool IsPictureCategory(char c) { return c == 'b' || c == 'c' || c == 'n' || c == 'o'; }
bool IsSoundCategory(char c) {
    return c == 'h' || c == 'i' || c == 'j' || c == 'k' || c == 'u';
}

}  // namespace

GameBuilder::GameBuilder(const std::string& title, int32_t width, int32_t height) {
    SetTitle(title);
    // Places the text area near the bottom: 640 x 480 gives top 320, bottom 460 and right 600.
    // Small screens fall back to 0 or the full size, so the edges do not become negative.
    const int32_t text_top = height > 200 ? height - 160 : 0;
    const int32_t text_bottom = height > 40 ? height - 20 : height;
    const int32_t text_right = width > 80 ? width - 40 : width;
    const std::pair<const char*, int32_t> defaults[] = {
        {"W", width},        {"H", height},      {"T", 0},           {"C", 0},
        {"F", 24},           {"N", 24},          {"X", 2},           {"Y", 8},
        {"AT", text_top},    {"AL", 40},         {"AB", text_bottom}, {"AR", text_right},
        {"M", 4},            {"FR", 255},        {"FG", 255},        {"FB", 255},
        {"BR", 0},           {"BG", 0},          {"BB", 0},          {"L", 16},
        {"P", 0},            {"GV", 100},        {"NV", 100},        {"BV", 100},
        {"RC", -1},          {"NT", text_top},   {"NL", 40},         {"NB", text_bottom},
        {"NR", text_right},  {"NM", 4},          {"GM", 0},          {"TC", 0},
        {"TX", 0},           {"TY", 0},          {"NC", 0},          {"NX", 0},
        {"NY", 0},           {"VR", 1},          {"WH", -1},         {"QS", 0},
        {"BS", 0},           {"RE", 0},          {"AV", 10},         {"S", 0},
        {"US", 0}};
    // Stops the build when a settings key is added elsewhere without a default here.
    static_assert(sizeof defaults / sizeof defaults[0] == SystemSettings::kKeyCount);
    for (const auto& [key, value] : defaults) keys_.emplace_back(key, value);
    system_.records[2] = "AH:";
    system_.records[3] = "AL:";
    system_.records[4] = "WC:";
    system_.records[5] = EncodeSaveListStyle(SaveListStyle());
}

void GameBuilder::SetTitle(const std::string& title_utf8) {
    system_.records[0] = Sjis(title_utf8) + "\xFE";
}

// A known key keeps its place in the settings text and a new one goes to the end, so removing a
// key and setting it again moves it last.
void GameBuilder::SetKey(const std::string& key, int32_t value) {
    std::string name = KeyName(key);
    for (auto& kv : keys_) {
        if (kv.first == name) {
            kv.second = value;
            return;
        }
    }
    keys_.emplace_back(name, value);
}

void GameBuilder::RemoveKey(const std::string& key) {
    std::string name = KeyName(key);
    std::erase_if(keys_, [&](const auto& kv) { return kv.first == name; });
}

int32_t GameBuilder::Key(const std::string& key) const {
    std::string name = KeyName(key);
    for (const auto& kv : keys_) {
        if (kv.first == name) return kv.second;
    }
    return 0;
}

// Setting record 1 switches the key list off for good: later SetKey calls no longer reach the
// system file.
void GameBuilder::SetRecord(int index, std::string bytes) {
    if (index < 0) throw std::invalid_argument("record index");
    if (index == 1) record1_set_ = true;
    if (index < 6) {
        system_.records[index] = std::move(bytes);
    } else {
        // Record 6 is the first extra record. Setting record 8 on a fresh builder grows the list
        // to three, leaving 6 and 7 empty; the list is never shortened here.
        if (system_.extra_records.size() < size_t(index - 5)) system_.extra_records.resize(size_t(index - 5));
        system_.extra_records[size_t(index - 6)] = std::move(bytes);
    }
}

void GameBuilder::SetSaveListStyle(const SaveListStyle& style) {
    system_.records[5] = EncodeSaveListStyle(style);
}

void GameBuilder::SetBlobs(std::string blob1, std::string blob2) {
    system_.blob1 = std::move(blob1);
    system_.blob2 = std::move(blob2);
}

void GameBuilder::AddScript(int32_t number, const std::vector<ScriptLine>& lines) {
    AddScriptBytes(number, BuildRecordStream(lines));
}

void GameBuilder::AddScriptBytes(int32_t number, const std::string& record_stream) {
    // The caller's script number becomes the entry id, unlike in AddEntryPacked, which counts up.
    script_.Add('a', record_stream, false, uint32_t(number));
}

bool GameBuilder::IsPackedCategory(char c) {
    return c == 'b' || c == 'c' || c == 'e' || c == 'n' || c == 'o' || c == 'p';
}

// Asking for category '0' also turns on the patch files, so this overload has a side effect that
// the const one lacks. Letters that are neither picture nor sound end up in the script archive.
ArchiveBuilder& GameBuilder::ArchiveFor(char c) {
    if (c == '0') {
        patches_ = true;
        return patch_;
    }
    if (IsPictureCategory(c)) return picture_;
    if (IsSoundCategory(c)) return sound_;
    return script_;
}

const ArchiveBuilder& GameBuilder::ArchiveFor(char c) const {
    if (c == '0') return patch_;
    if (IsPictureCategory(c)) return picture_;
    if (IsSoundCategory(c)) return sound_;
    return script_;
}

int32_t GameBuilder::AddEntry(char category, const std::string& content, bool second) {
    return AddEntryPacked(category, content, IsPackedCategory(category), second);
}

int32_t GameBuilder::AddEntryPacked(char category, const std::string& content, bool packed,
                                    bool second) {
    ArchiveBuilder& archive = ArchiveFor(category);
    // The count before adding serves as the id, so the first entry of a category gets 0.
    uint32_t id = uint32_t(archive.Count(category));
    // The second data file exists for pictures only; for other categories the request is ignored.
    int file = (second && IsPictureCategory(category)) ? 1 : 0;
    return archive.Add(category, content, packed, id, file);
}

int32_t GameBuilder::AddPatch(char target_category, int32_t target_index, const std::string& content) {
    patches_ = true;
    // Only category b patches are packed, whatever IsPackedCategory says of the target.
    return patch_.AddPatch(target_category, target_index, content, target_category == 'b');
}

int32_t GameBuilder::Count(char category) const { return ArchiveFor(category).Count(category); }

std::string GameBuilder::SystemFile() const {
    // Works on a copy, so the generated settings text is not stored and a later call picks up
    // newer keys.
    SystemFileContent content = system_;
    if (!record1_set_) content.records[1] = EncodeSettingsText(keys_);
    return BuildSystemFile(content);
}

std::map<std::string, std::string> GameBuilder::Files() const {
    std::map<std::string, std::string> files;
    files["dSy.dat"] = SystemFile();
    files["dSch.dat"] = script_.IndexFile();
    files["dSc.dat"] = script_.Data();
    files["dPih.dat"] = picture_.IndexFile();
    files["dPi.dat"] = picture_.Data(0);
    files["dPia.dat"] = picture_.Data(1);
    // The sound names run the other way round from the script and picture ones: here the name with
    // the h is the data file and the one without is the index.
    files["dSo.dat"] = sound_.IndexFile();
    files["dSoh.dat"] = sound_.Data();
    // Without patches the two names are left out altogether, rather than written as empty files.
    if (patches_) {
        files["patch01.dat"] = patch_.IndexFile();
        files["patch02.dat"] = patch_.Data();
    }
    return files;
}

// Existing files of the same names are replaced, but others stay: patch files from an earlier
// write into the same folder are not deleted.
void GameBuilder::Write(const std::string& folder) const {
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : Files()) {
        std::string path = folder;
        path.append("/").append(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + path);
    }
}
