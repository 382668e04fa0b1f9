// LZW: the archive manager. Opens the game's data archives, reads their indexes and
// entries, and holds the system data and the loaded script.
#pragma once

#include <cstdint>
#include <string>

#include "archive/system_settings.h"

class LZW {
public:
    // Opens every archive below `program_folder` and loads script 0; throws
    // ScriptException when a required file cannot be read.
    void OpenArchivesAndStartScript(const std::string& program_folder);

    const SystemSettings& Settings() const { return settings_; }
    // System record i (0..5) as stored; empty when missing.
    const std::string& SystemRecord(int index) const;
    // Number of entries of an index category.
    int32_t EntryCount(char category) const;

private:
    SystemSettings settings_;
    std::string records_[6];
};
