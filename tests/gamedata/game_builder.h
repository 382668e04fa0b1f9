// GameBuilder: writes a whole game folder from a short description: the system file
// (title, W, H and every other key at a sane default), the three index files with their
// data files, scripts, entries of any category and patch entries. Categories that are
// given nothing are written empty.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/archive_builder.h"
#include "gamedata/record_stream.h"
#include "gamedata/system_file_builder.h"

class GameBuilder {
public:
    // `title` is UTF-8; it is stored in Shift-JIS followed by one 0xFE byte.
    explicit GameBuilder(const std::string& title = "Test Game", int32_t width = 640,
                         int32_t height = 480);

    // System data.
    void SetTitle(const std::string& title_utf8);
    // Record 0 exactly as stored (Shift-JIS).
    void SetTitleRecord(std::string bytes) { system_.records[0] = std::move(bytes); }
    // Sets a settings key, given as "W" or "W:". Value -1 is written with no value bytes.
    void SetKey(const std::string& key, int32_t value);
    // Leaves a key out of the settings text.
    void RemoveKey(const std::string& key);
    // The value that will be written (0 when the key is left out).
    int32_t Key(const std::string& key) const;
    // Replaces system record 1..5 (or extra records beyond) verbatim; record 1 set this way
    // replaces the keys.
    void SetRecord(int index, std::string bytes);
    void SetSaveListStyle(const SaveListStyle& style);
    void SetBlobs(std::string blob1, std::string blob2);

    // Scripts (category a, raw, id = script number).
    void AddScript(int32_t number, const std::vector<ScriptLine>& lines);
    void AddScriptBytes(int32_t number, const std::string& record_stream);

    // Entries: `category` decides the data file (scripts and tables "dSc.dat"; pictures,
    // animations, rule images and button-set pictures "dPi.dat"; sound "dSoh.dat") and
    // whether the entry is LZSS-packed (b c e n o p). Returns the entry number within the
    // category. `in_second_picture_file` stores a picture-file entry in "dPia.dat".
    int32_t AddEntry(char category, const std::string& content, bool in_second_picture_file = false);
    // The same with the packing chosen by the caller.
    int32_t AddEntryPacked(char category, const std::string& content, bool packed,
                           bool in_second_picture_file = false);
    // A patch entry replacing entry `target_index` of `target_category` (b, j or u);
    // pictures are packed, the others raw. Writes "patch01.dat" and "patch02.dat".
    int32_t AddPatch(char target_category, int32_t target_index, const std::string& content);
    // Writes an empty patch index and data file even without patch entries.
    void EnablePatches() { patches_ = true; }

    // Direct access for hand-made index records and odd data.
    ArchiveBuilder& ScriptArchive() { return script_; }
    ArchiveBuilder& PictureArchive() { return picture_; }
    ArchiveBuilder& SoundArchive() { return sound_; }
    ArchiveBuilder& PatchArchive() { patches_ = true; return patch_; }
    int32_t Count(char category) const;

    // Which archive holds a category, and whether it is packed by default.
    static bool IsPackedCategory(char category);

    // File name -> contents, for the whole game folder.
    std::map<std::string, std::string> Files() const;
    std::string SystemFile() const;
    // Writes every file into `folder` (created when missing).
    void Write(const std::string& folder) const;

private:
    ArchiveBuilder& ArchiveFor(char category);
    const ArchiveBuilder& ArchiveFor(char category) const;

    SystemFileContent system_;
    bool record1_set_ = false;
    std::vector<std::pair<std::string, int32_t>> keys_;
    ArchiveBuilder script_, picture_, sound_, patch_;
    bool patches_ = false;
};
