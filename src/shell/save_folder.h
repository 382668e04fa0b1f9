// Where the game keeps its save files, and creating that folder.
#pragma once

#include <string>

// The save folder for a game folder: below $XDG_DATA_HOME (default ~/.local/share) plus
// the game folder's own path when the game folder lies under a system prefix (/usr or
// /opt), where the player cannot write; otherwise the game folder itself.
// `data_home` is $XDG_DATA_HOME, or empty to derive it from `home`.
std::string ChooseSaveFolder(const std::string& game_folder, const std::string& data_home,
                             const std::string& home);

// True when the folder lies under a system prefix, so that the save folder is elsewhere
// and must be created.
bool IsUnderSystemPrefix(const std::string& game_folder);

// Creates every directory along `path`, ignoring failures (existing directories, no
// permission); the result of the last creation: true when the folder exists at the end.
bool CreateDirectoryPath(const std::string& path);
