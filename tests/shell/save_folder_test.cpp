// Where saves go, and creating that folder directory by directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "gamedata/temp_dir.h"
#include "shell/save_folder.h"

TEST(SaveFolder, SystemPrefixesSaveBelowTheDataHome) {
    struct Case {
        const char* game;
        const char* data_home;
        const char* expected;
    } cases[] = {
        {"/home/ann/games/vn", "", "/home/ann/games/vn"},
        {"/usr/share/games/vn", "", "/home/ann/.local/share/usr/share/games/vn"},
        {"/opt/vn", "/data/", "/data/opt/vn"},
        {"/opt/vn", "relative/ignored", "/home/ann/.local/share/opt/vn"},
        {"/usrlocal/vn", "", "/usrlocal/vn"},  // a prefix must end at a separator
        {"/optional/vn", "/data", "/optional/vn"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseSaveFolder(c.game, c.data_home, "/home/ann"), c.expected) << c.game;
    }
}

TEST(SaveFolder, CreatesEveryMissingDirectory) {
    TempDir dir;
    std::string path = dir.Path() + "/a/b/c";
    EXPECT_TRUE(CreateDirectoryPath(path));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(CreateDirectoryPath(path));  // existing folders are fine
    dir.Write("file", "x");
    EXPECT_FALSE(CreateDirectoryPath(dir.Path() + "/file/sub"));  // a file is in the way
}
