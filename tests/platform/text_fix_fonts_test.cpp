// Faces without the ASCII letters (CJK fallback faces) are neither listed nor taken for a
// face the machine lacks: they would draw every one-byte character of the text as nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/text/fontconfig_fonts.h"

namespace {

const char kGothicDir[] = "/usr/share/fonts/opentype/ipafont-gothic";
const char kFallbackDir[] = "/usr/share/fonts/truetype/droid";
const char kFallbackFile[] = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

bool Exists(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0;
}

}  // namespace

TEST(FontconfigFaceChoice, AFaceWithoutAsciiLettersIsNotOffered) {
    if (!Exists(kGothicDir) || !Exists(kFallbackFile)) GTEST_SKIP() << "the IPA Gothic and Droid fallback fonts are not installed";
    TempDir dir;
    dir.Write("fonts.conf", std::string("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                        "<fontconfig>\n  <dir>") +
                                kFallbackDir + "</dir>\n  <dir>" + kGothicDir + "</dir>\n  <cachedir>" +
                                dir.File("cache") + "</cachedir>\n</fontconfig>\n");
    FontconfigFonts fonts(dir.File("fonts.conf"));
    // The fallback face covers Japanese but has no Latin letters; it would sort first.
    EXPECT_EQ(fonts.JapaneseFaces(), (std::vector<std::string>{Sjis("IPA Pゴシック"), Sjis("IPAゴシック")}));
    const std::string missing = fonts.ResolveFile(Sjis("ＭＳ ゴシック"));
    EXPECT_NE(missing, kFallbackFile);
    EXPECT_NE(missing.find("ipafont-gothic"), std::string::npos) << missing;
    // The face the game gets draws ASCII.
    auto face = fonts.CreateFace(fonts.JapaneseFaces().front(), 24);
    ASSERT_TRUE(face);
    EXPECT_GT(face->CharAdvance('A'), 0);
}
