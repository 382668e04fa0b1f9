#include <gtest/gtest.h>

#include "archive/game_files.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"

TEST(GameFilesTest, FindsNamesFromTheDataInsideTheFolderOnly) {
    TempDir dir;
    dir.Write("BGM/Track01.OGG", "x");
    dir.Write("movie.mpg", "y");
    dir.Write(Cp932ToUtf8("\x83\x5C\x83\x93\x83\x4F") + ".ogg", "z");  // a trail byte 0x5C
    const std::string& root = dir.Path();
    struct Case {
        std::string name;
        std::string expected;  // relative to the folder; empty: not found
    };
    const Case cases[] = {
        {"movie.mpg", "movie.mpg"},
        {"MOVIE.MPG", "movie.mpg"},
        {"bgm\\track01.ogg", "BGM/Track01.OGG"},
        {"BGM/Track01.OGG", "BGM/Track01.OGG"},
        {"bgm\\missing.ogg", ""},
        {"..\\movie.mpg", ""},
        {"BGM/../movie.mpg", ""},
        {"/etc/passwd", ""},
        {"\\movie.mpg", ""},
        {"C:\\movie.mpg", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string found = FindGameFileSjis(root, c.name);
        EXPECT_EQ(found, c.expected.empty() ? "" : root + "/" + c.expected) << c.name;
    }
    // The Shift-JIS name is converted before separators are looked at: its 0x5C trail
    // byte is not a separator.
    EXPECT_EQ(FindGameFileSjis(root, "\x83\x5C\x83\x93\x83\x4F.ogg"),
              root + "/" + Cp932ToUtf8("\x83\x5C\x83\x93\x83\x4F") + ".ogg");
}
