// LZW: the archive manager. Opens the game's data archives at start-up, reads the packed
// index files into per-category entry lists, reads single entries raw or LZSS-unpacked
// (with patch entries taking the place of pictures, voices and music streams), loads the
// current script and holds the system data and the picture cache. The name is historical:
// the archives use LZSS only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/byte_buffer.h"
#include "archive/game_files.h"
#include "archive/picture_cache.h"
#include "archive/script_text.h"
#include "archive/system_settings.h"
#include "platform/geometry.h"

// One index entry. Its position within its category is its entry number.
struct ArchiveMap {
    char category = 0;
    uint32_t offset = 0;
    uint32_t stored_size = 0;    // bytes in the data file
    uint32_t unpacked_size = 0;
    uint32_t id = 0;             // script number for category a
    char patch_category = 0;     // patch entries (category '0') only
    int32_t patch_index = -1;    // patch entries only; -1 none
    uint8_t in_second_file = 0;  // pictures: stored in "dPia.dat"
};

struct ArchiveCategory {
    std::vector<ArchiveMap> entries;
    int32_t Count() const { return int32_t(entries.size()); }
};

// A table of category q: columns x rows int32 cells, row by row.
struct ArchiveTable {
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<std::vector<int32_t>> cells;
};

// One record of category t: values for elements 0 .. values.size() - 1 of array `array_id`.
struct InitialArrayValues {
    int32_t array_id = 0;
    std::vector<int32_t> values;
};

class LZW : public PictureEntrySource {
public:
    // Where ReadEntry reads from.
    enum Source : int {
        kScriptData = 1,   // "dSc.dat"
        kPictureData = 2,  // "dPi.dat"/"dPia.dat" by the entry's flag, "patch02.dat" for picture patches
        kSoundData = 3,    // "dSoh.dat"
        kPatchData = 4,    // "patch02.dat"
    };

    LZW();
    ~LZW() override;
    LZW(const LZW&) = delete;
    LZW& operator=(const LZW&) = delete;

    // --- Start-up -----------------------------------------------------------------------
    // OpenArchives, then script 0; throws ScriptException "%s開けません" (full path) for a
    // missing or unreadable system or index file, "開始スクリプトを開けません" when
    // script 0 is missing.
    void OpenArchivesAndStartScript(const std::string& program_folder);
    // Reads the system file and the three index files, opens the data files and the
    // optional patch files. Data files that are missing are not reported: reads from
    // them fail like missing entries.
    void OpenArchives(const std::string& program_folder);
    const std::string& ProgramFolder() const { return folder_; }

    // --- Containers and LZSS ------------------------------------------------------------
    // Decodes an LZSS stream; writes at most `capacity` bytes and returns the count.
    static size_t DecodeLzss(const uint8_t* input, size_t length, uint8_t* output, size_t capacity);
    // Decodes the eight digit bytes of a size field; false when a byte is neither a
    // masked digit nor the no-digit byte.
    static bool DecodeSizeDigits(const uint8_t* digits, uint32_t& size);
    // Unpacks a container file and appends its body to `target` (1024-byte steps). False
    // when the file cannot be opened or its header is not valid.
    bool LoadPackedFile(ByteBuffer& target, const std::string& path);
    // Unpacks the system file into `records` (the body's record stream) and keeps its two
    // tail blobs (missing blobs are empty). False when it cannot be opened or read.
    bool LoadSystemFile(std::vector<std::string>& records, const std::string& path);
    // The same two readers on a container already in memory.
    static bool UnpackContainer(const uint8_t* file, size_t size, std::vector<uint8_t>& body,
                                size_t* tail_offset = nullptr);
    bool LoadSystemFileBytes(const uint8_t* file, size_t size, std::vector<std::string>& records);
    // The decode buffers of ReadEntry.
    const uint8_t* OutputData() const { return output_.data(); }
    int32_t OutputSize() const { return output_size_; }
    void FreeDecodeBuffers();

    // --- System data --------------------------------------------------------------------
    // Parses record 1 into the settings, then the screen rectangle, the copies of "T:"
    // and "C:", the picture seen flag count ("BV:") and the preset of GlobalFlags 0..BV-1.
    void ParseSystemSettings();
    // Keeps records 0 to 5 of the system file (missing ones empty, later ones dropped).
    void SetSystemRecords(const std::vector<std::string>& records);
    // The settings of one settings text (record 1), without side effects.
    static SystemSettings ParseSettingsText(std::string_view text);
    const SystemSettings& Settings() const { return settings_; }
    // System record i (0..5) as stored; empty when missing.
    const std::string& SystemRecord(int index) const;
    const std::string& GameTitleRecord() const { return SystemRecord(0); }
    const Rect& ScreenRect() const { return screen_rect_; }
    int32_t FrameSetting() const { return frame_setting_; }            // "T:"
    int32_t ClickIconSetting() const { return click_icon_setting_; }   // "C:"
    int32_t PictureSeenFlagCount() const { return seen_flag_count_; }  // "BV:"
    // The message window's two button-set definitions (blob 1 and 2 of the system file).
    const ByteBuffer& SystemBlob(int index) const { return index == 2 ? blob2_ : blob1_; }
    // The negative variable indexes of the scripts (picture seen flags among them).
    std::map<int32_t, int32_t>& GlobalFlags() { return global_flags_; }
    const std::map<int32_t, int32_t>& GlobalFlags() const { return global_flags_; }

    // --- Indexes and entries ------------------------------------------------------------
    // Appends every 27-byte record of a decoded index to its category.
    void ParseIndex(const uint8_t* data, size_t length);
    // Number of entries of an index category (l has at most one).
    int32_t EntryCount(char category) const;
    const ArchiveCategory* Category(char category) const;
    // Entry n of a category, or null.
    const ArchiveMap* Entry(char category, int32_t n) const;
    bool PatchesActive() const { return patches_active_ != 0; }
    // Patch entries for (category, n): pictures take the last match, voices and music
    // streams the first. Null when patches are off or nothing matches.
    const ArchiveMap* FindPatch(char category, int32_t n) const;

    // Reads one entry into the output buffer (raw: the stored bytes, at most the unpacked
    // size; packed: the decoded bytes, at most the unpacked size), followed by one zero
    // byte. Returns the byte count, or -1 when the data file is missing or the entry lies
    // outside it. The caller uses OutputData() and then calls FreeDecodeBuffers().
    int32_t ReadEntry(const ArchiveMap& entry, int source, bool packed);
    // Entry n of a category, from its data file with its packing (b c e n o p packed);
    // pictures take their patch. False when there is no such entry or it cannot be read.
    bool ReadCategoryEntry(char category, int32_t n, std::vector<uint8_t>& out);

    // Script n (category a, found by id) into the current script; cursor to line 0.
    // Returns 0 when there is no such script or its entry cannot be read, -1 when its bytes
    // are not a script (a record runs past the data or is longer than a line); the current
    // script is then left as it was.
    int LoadScript(int32_t n);
    // Whether the script archive has a script of number n.
    bool HasScript(int32_t n) const;
    ScriptText& CurrentScript() { return script_; }
    const ScriptText& CurrentScript() const { return script_; }

    // Voice (j), music stream (u) and sound effect (k) entry n into `buffer`, sized exactly
    // to the unpacked size. Voices and music streams take their patch. Returns 1 when read,
    // 0 when there is no such entry, either size is 0, or it cannot be read.
    int ReadVoiceEntry(int32_t n, ByteBuffer& buffer);
    int ReadBgmEntry(int32_t n, ByteBuffer& buffer);
    int ReadSoundEffectEntry(int32_t n, ByteBuffer& buffer);

    // --- Tables -------------------------------------------------------------------------
    // Music (h) and movie (i) file names: every entry's zero-terminated text (Shift-JIS).
    void LoadBgmFileNames();
    void LoadMovieFileNames();
    const std::vector<std::string>& BgmFileNames() const { return bgm_names_; }
    const std::vector<std::string>& MovieFileNames() const { return movie_names_; }
    // The full path of a file named by the game data (Shift-JIS), found in the game
    // folder; empty when missing or when the name would leave the folder.
    std::string FindDataFile(const std::string& sjis_name) const;
    // The hidden-layer list (category l), appended to `layers`.
    void LoadHiddenLayerList(std::vector<int32_t>& layers);
    // The script tables of the first category-q entry, appended to `tables`.
    void LoadScriptTables(std::vector<ArchiveTable>& tables);
    // The array defaults of the first category-t entry, appended to `arrays`.
    void LoadInitialArrays(std::vector<InitialArrayValues>& arrays);
    // The item-panel pairs {kind, value} of every category-v entry, appended to `pairs`.
    void LoadItemPanelPairs(std::vector<std::pair<int32_t, int32_t>>& pairs);

    // --- Pictures -----------------------------------------------------------------------
    PictureCache& Pictures() { return pictures_; }
    int LoadPicture(int32_t n, int32_t x, int32_t y) { return pictures_.LoadPicture(n, x, y, *this); }
    // Services for decoding pictures (image decoder, message-box window), for the cache
    // and for button-set pictures.
    void SetDecodeServices(const PictureDecodeServices& services);
    const PictureDecodeServices& DecodeServices() const { return decode_services_; }
    // Button-set base picture `picture_number` (category o), read and decoded into a new
    // picture that is not cached; the button set replaces its previous base picture with
    // it. Null when the number is not below the entry count; throws ScriptException when
    // the entry cannot be read or decoded.
    PicturePtr LoadClickableMapPicture(int32_t picture_number);
    // The unpacked bytes of that entry; false when there is none or it cannot be read.
    bool ReadClickableMapPicture(int32_t picture_number, std::vector<uint8_t>& entry);
    // PictureEntrySource: picture n with its patch; throws ScriptException when unreadable.
    std::vector<uint8_t> ReadPictureEntry(int32_t n) override;
    // Sets picture seen flag n when n is at most the "BV:" value.
    void OnPictureRead(int32_t n) override;

private:
    ArchiveCategory* MutableCategory(char category);
    DataFile* SourceFile(const ArchiveMap& entry, int source);
    int ReadSoundEntry(const ArchiveMap* entry, int source, ByteBuffer& buffer);
    void LoadNameList(char category, std::vector<std::string>& names);
    bool ReadTableEntry(char category, int32_t n, std::vector<uint8_t>& out);
    void CloseDataFiles();

    std::string folder_;
    PictureCache pictures_;
    PictureDecodeServices decode_services_;
    DataFile script_data_, picture_data_, picture_data2_, sound_data_, patch_data_;
    // Categories a b c d f h j k e i m n o p '0' t u v q.
    ArchiveCategory categories_[19];
    ArchiveMap hidden_layers_entry_;  // the single entry of category l
    bool has_hidden_layers_entry_ = false;
    ScriptText script_;
    std::string records_[6];
    Rect screen_rect_;
    int32_t frame_setting_ = 0;
    int32_t click_icon_setting_ = 0;
    SystemSettings settings_;
    ByteBuffer blob1_, blob2_;
    std::vector<std::string> bgm_names_, movie_names_;
    std::map<int32_t, int32_t> global_flags_;
    int32_t seen_flag_count_ = 0;
    int32_t patches_active_ = 0;
    std::vector<uint8_t> input_, output_;
    int32_t output_size_ = 0;
};
