// Quick saves damaged inside the executive's block: a picture that does not decode and an
// unknown script are refused before the running game changes; a damaged run mode is
// clamped and the game goes on.
#include <gtest/gtest.h>

#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/record_stream.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "saves/save_image_layout.h"
#include "shell/orvella_app.h"

namespace {

// Plays a small written game headless to a fixed step, composes its save image in memory,
// overwrites one int32 of it and lets the script's own quick load read the result from disk. Each
// test takes the image at step 1, before the script reaches its QuickLoad, so the damaged
// Qsave00.dat must be written and the answer to the load question queued before the passes go on.
// Variable 1 then tells the outcome: 3 means the script went past the load, a return from 2 to 1
// means the saved state was taken over.
struct DamagedSaveGame : HeadlessPlatform {
    DamagedSaveGame() {
        GameBuilder b("破損", 320, 200);
        b.SetKey("VR", 3);
        b.AddEntry('b', BuildPngPictureEntry(EncodePng(MakeNoiseImage(8, 8, 1, false))));  // 0
        // The entry exists under number 1, so a save naming it fails in decoding, not because the
        // number is unknown.
        b.AddEntry('b', BuildPngPictureEntry("not a picture at all"));                       // 1
        // $g1 counts the steps; the quick load runs at step 3.
        b.AddScript(0, ScriptAssembler().Assemble("ShowPicture 0 0 0 1\n"
                                                  "Let $g1 1\n"
                                                  "Wait 100\n"
                                                  "Let $g1 2\n"
                                                  "QuickLoad\n"
                                                  "Let $g1 3\n"
                                                  "stay:\n"
                                                  "GotoLine @stay\n"));
        // 9 is no step of script 0, so a run that strayed into this script would not satisfy
        // RunTo.
        b.AddScript(1, ScriptAssembler().Assemble("Let $g1 9\n"));
        b.Write(dir.Path());
        app = MakeGameApp(platform, dir.Path());
        EXPECT_TRUE(app->StartUp());
    }
    MainExecutive& Ex() { return app->Executive(); }
    // Tests the variable before each pass, so a value already reached costs no pass. Each pass
    // advances the clock 16 ms: the script's Wait 100 needs about 7 passes, well within the
    // default 50.
    bool RunTo(int32_t v, int limit = 50) {
        for (int i = 0; i < limit && Ex().GetVariable(1) != v; ++i) {
            clock.Advance(16);
            app->RunPass();
        }
        return Ex().GetVariable(1) == v;
    }
    TempDir dir;
    // Declared after dir, so it is destroyed first, while the folder and the platform base still
    // exist.
    std::unique_ptr<COrvellaApp> app;
};

// The image composed at step 1 with one int32 of its executive block replaced: `from_end`
// bytes before the block's end (its last 84 bytes follow the loaded pictures when no
// button set waits; before them the one loaded picture (16 bytes and its count) and the
// run mode, script, choice, line-ended and line fields).
std::string Damaged(const std::string& image, int32_t from_end, int32_t value) {
    SaveImageLayout layout;
    EXPECT_TRUE(ParseSaveImageLayout(reinterpret_cast<const uint8_t*>(image.data()), image.size(), layout));
    const auto& block = layout.blocks[SaveBlock::Executive];
    // The block's data points into the image, so the difference of the pointers is an offset that
    // also holds for the copy.
    const size_t end = size_t(block.data - reinterpret_cast<const uint8_t*>(image.data())) + size_t(block.size);
    std::string out = image;
    // Four bytes replace four, so the length and every other offset stay. With kRunMode the bytes
    // from end - 124 up to end - 120 change.
    out.replace(end - size_t(from_end), 4, Int32Bytes(value));
    return out;
}

constexpr int32_t kTail = 84, kPictures = 4 + 16;
// Distances from the block's end: the picture count lies at 104, the picture number right after it
// at 100, the script at 120 and the run mode at 124.
constexpr int32_t kPictureNumber = kTail + kPictures - 4;
constexpr int32_t kScript = kTail + kPictures + 16;
constexpr int32_t kRunMode = kTail + kPictures + 20;

std::string ComposedAtStepOne(DamagedSaveGame& g) {
    EXPECT_TRUE(g.RunTo(1));
    g.Ex().ComposeSaveImage();
    const SaveImage& image = g.Ex().SaveFiles().save_image;
    // Copied by length because the image holds zero bytes; the copy stays unchanged while the game
    // runs on.
    return std::string(reinterpret_cast<const char*>(image.Data()), size_t(image.Size()));
}

}  // namespace

TEST(DamagedSave, TheOffsetsNameTheFieldsOfAComposedImage) {
    DamagedSaveGame g;
    const std::string image = ComposedAtStepOne(g);
    auto word = [&](int32_t from_end) {
        SaveImageLayout layout;
        ParseSaveImageLayout(reinterpret_cast<const uint8_t*>(image.data()), image.size(), layout);
        const auto& block = layout.blocks[SaveBlock::Executive];
        const uint8_t* p = block.data + block.size - from_end;
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    };
    EXPECT_EQ(word(kPictureNumber), 0);
    EXPECT_EQ(word(kScript), 0);
    EXPECT_EQ(word(kRunMode), 0);
    // The three fields above are all 0, so this nonzero count is what pins the position.
    EXPECT_EQ(word(kTail + kPictures), 1);  // one loaded picture
}

TEST(DamagedSave, APictureThatDoesNotDecodeOrAnUnknownScriptIsRefusedBeforeAnythingChanges) {
    struct Case {
        const char* name;
        // Entry 1 is the text that is no picture, and the game has only scripts 0 and 1.
        int32_t from_end, value;
    } cases[] = {{"undecodable picture", kPictureNumber, 1}, {"unknown script", kScript, 7}};
    for (const Case& c : cases) {
        DamagedSaveGame g;
        const std::string image = ComposedAtStepOne(g);
        g.dir.Write("Qsave00.dat", Damaged(image, c.from_end, c.value));
        const size_t entries = g.Ex().Draw().Entries().size();
        g.window.QueueAnswer(MessageBoxAnswer::Yes);
        ASSERT_TRUE(g.RunTo(3)) << c.name << ": the game went on after the refused load";
        // The first box is the load question answered Yes, the second the failure message.
        ASSERT_EQ(g.window.MessageBoxes().size(), 2u) << c.name;
        EXPECT_EQ(g.window.MessageBoxes()[1].text, Sjis("ロード失敗しました\nファイルを開けません")) << c.name;
        EXPECT_EQ(g.Ex().Draw().Entries().size(), entries) << c.name << ": the screen was torn down";
        EXPECT_TRUE(g.Ex().Archive().Pictures().GetCachedPicture(0)) << c.name;
        EXPECT_TRUE(g.Ex().Running()) << c.name;
    }
}

TEST(DamagedSave, ADamagedRunModeIsClampedAndTheGameGoesOn) {
    for (int32_t mode : {2, 3, 4, -5, 1000}) {
        DamagedSaveGame g;
        const std::string image = ComposedAtStepOne(g);
        g.dir.Write("Qsave00.dat", Damaged(image, kRunMode, mode));
        g.window.QueueAnswer(MessageBoxAnswer::Yes);
        // Step 2 must be seen first: the variable is still 1 here, so waiting for 1 at once would
        // succeed without any load.
        ASSERT_TRUE(g.RunTo(2)) << mode;
        ASSERT_TRUE(g.RunTo(1)) << mode << ": loaded at step 1";
        EXPECT_EQ(g.Ex().run_mode, 0) << mode;
        // The restored script comes to QuickLoad again; No lets it pass on to step 3 instead of
        // loading once more.
        g.window.QueueAnswer(MessageBoxAnswer::No);
        EXPECT_TRUE(g.RunTo(3, 100)) << mode << ": the script runs again";
    }
}
