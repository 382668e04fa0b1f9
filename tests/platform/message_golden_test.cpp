// A short message typed with a real font (IPA Gothic through a fontconfig set-up that sees
// only that font), compared with its golden frame by hash; the frame is written as PNG on
// a mismatch.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/golden_frames.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/headless/headless_platform.h"
#include "platform/text/fontconfig_fonts.h"
#include "shell/orvella_app.h"

namespace {

// Runs a one-script game on the headless platform and hashes the executive's frame buffer, so a
// change in any pixel of the message or its background fails the test. The fonts come from a
// fontconfig file written into the same temporary folder as the game. Without the font folder the
// test is skipped, since other glyphs could not give the golden hash.
const char kGothicDir[] = "/usr/share/fonts/opentype/ipafont-gothic";

// The cache folder lies inside `dir` too, so the path returned and the cache are useful only while
// `dir` lives.
std::string PinnedConfig(const TempDir& dir) {
    dir.Write("fonts.conf", std::string("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                        "<fontconfig>\n  <dir>") +
                                kGothicDir + "</dir>\n  <cachedir>" + dir.File("cache") +
                                "</cachedir>\n</fontconfig>\n");
    return dir.File("fonts.conf");
}

}  // namespace

TEST(MessageGolden, AShortMessageInIpaGothic) {
    struct stat st;
    if (::stat(kGothicDir, &st) != 0) GTEST_SKIP() << "the IPA Gothic fonts are not installed";
    TempDir dir;
    FontconfigFonts fonts(PinnedConfig(dir));
    HeadlessPlatform h;
    // Only the address is stored, so `fonts` is declared before `h` and `app` and outlives both.
    h.platform.fonts = &fonts;

    GameBuilder game("文字の見本", 320, 120);
    for (auto [key, value] : {std::pair{"T", -1}, {"C", -1}, {"F", 20}, {"N", 1}, {"X", 1}, {"AL", 10}, {"AT", 10},
                              {"AR", 310}, {"AB", 110}})
        game.SetKey(key, value);
    // The last line jumps to itself, which keeps the script from running past its end while the
    // passes go on.
    game.AddScript(0, ScriptAssembler().Assemble("FillScreen 1\n"
                                                 "ShowMessageWindow\n"
                                                 "> 漢字とかな、Ｅｎｇｌｉｓｈ。\n"
                                                 "stay:\n"
                                                 "GotoLine @stay\n"));
    game.Write(dir.File("game"));
    AppOptions options;
    options.game_folder = dir.File("game");
    options.home = dir.File("home");
    COrvellaApp app(h.platform, options);
    ASSERT_TRUE(app.StartUp());
    ASSERT_TRUE(h.window.MessageBoxes().empty());
    ASSERT_TRUE(RunPasses(app, h.clock, 200));
    const Surface& frame = app.Executive().Draw().FrameBuffer();
    const uint64_t want = 0x92551dcb0fad7c74ull;
    const uint64_t got = FrameHash(frame);
    // The picture is written before the check below reports the mismatch. The hash is printed as a
    // literal that can replace `want` once the new picture has been judged right.
    if (got != want) {
        const std::string path = TestOutputPath("message-golden-got.png");
        WriteSurfacePng(frame, path);
        std::printf("frame hash 0x%016llxull, written to %s\n", static_cast<unsigned long long>(got),
                    path.c_str());
    }
    EXPECT_EQ(got, want);
}
