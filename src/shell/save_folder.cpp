/*
 * Picks the folder for the saves and creates it level by level. A game in /usr/games/x with the
 * home /home/p and no data home saves in /home/p/.local/share/usr/games/x.
 */
#include "shell/save_folder.h"

#include <sys/stat.h>

#include <cerrno>

bool IsUnderSystemPrefix(const std::string& game_folder) {
    for (const char* prefix : {"/usr/", "/opt/"}) {
        std::string p = prefix;
        // The prefix keeps its slash so that /usrdata does not match; the second test admits /usr
        // itself.
        if (game_folder.compare(0, p.size(), p) == 0 || game_folder == p.substr(0, p.size() - 1))
            return true;
    }
    return false;
}

std::string ChooseSaveFolder(const std::string& game_folder, const std::string& data_home,
                             const std::string& home) {
    if (!IsUnderSystemPrefix(game_folder)) return game_folder;
    std::string base = data_home;
    // A relative data home is ignored like an empty one.
    if (base.empty() || base[0] != '/') base = home + "/.local/share";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + game_folder;
}

bool CreateDirectoryPath(const std::string& path) {
    bool ok = false;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string prefix = path.substr(0, i);
            ok = ::mkdir(prefix.c_str(), 0755) == 0 || errno == EEXIST;
        }
    }
    // EEXIST also comes from a plain file of that name, hence the directory test.
    struct stat st {};
    return ok && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
