// A sprite that moves across the shown message window leaves its text readable.
#include <gtest/gtest.h>

#include "gamedata/animation_builder.h"
#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/headless/headless_platform.h"
#include "shell/orvella_app.h"

namespace {

// The window keys below and the pixel probes at the end share these values. Text cells start 25
// pixels apart, at x 40, 65 and 90.
constexpr int32_t kLeft = 40, kTop = 320, kAdvance = 23 + 2;

std::string OpaquePicture(int32_t w, int32_t h, uint8_t b, uint8_t g, uint8_t r) {
    OwnPicture p(w, h, 0);
    // Three bytes per pixel, blue first, so (0xC0, 0, 0) gives blue.
    for (size_t i = 0; i < p.bgr.size(); i += 3) {
        p.bgr[i] = b;
        p.bgr[i + 1] = g;
        p.bgr[i + 2] = r;
    }
    return BuildOwnPictureEntry(p);
}

}  // namespace

TEST(SpriteMoveOverText, TheMessageTextIsDrawnAgainOverTheRepaintedAreas) {
    TempDir dir;
    GameBuilder b("移動と文章", 640, 480);
    for (auto [key, value] : {std::pair{"T", -1}, {"C", -1}, {"N", 1}, {"X", 1}, {"Y", 6}, {"AL", kLeft},
                              {"AT", kTop}, {"AR", 600}, {"AB", 460}, {"M", 4}})
        b.SetKey(key, value);
    b.AddEntry('b', OpaquePicture(200, 200, 0xC0, 0, 0));   // a blue square
    b.AddEntry('b', OpaquePicture(640, 480, 0x20, 0x20, 0x20));  // a dark ground
    SlotDefinitionSpec sprite;
    sprite.pictures = {0};
    // At the first pose the square spans x 0 to 199 and y 280 to 479, over all three text cells.
    // At the second it starts at x 420, clear of them.
    sprite.poses = {{0, 280, 3, 0}, {420, 280, 3, 0}};
    b.AddEntry('f', BuildSlotDefinition(sprite));
    SlotDefinitionSpec ground;
    ground.pictures = {1};
    ground.poses = {{0, 0, 0, 0}};
    b.AddEntry('f', BuildSlotDefinition(ground));
    // Both pictures are shown and the text typed before the 600 ms move starts. The closing loop
    // keeps the script from running out while the passes go on.
    b.AddScript(0, ScriptAssembler().Assemble("slot 1 1 1 0 2 1\n"
                                              "slot 0 1 1 0 2 1\n"
                                              "ShowMessageWindow\n"
                                              "> あいう\n"
                                              "slot 0 2 1 0 1 600\n"
                                              "stay:\n"
                                              "GotoLine @stay\n"));
    b.Write(dir.Path());
    HeadlessPlatform h;
    AppOptions o;
    o.game_folder = dir.Path();
    o.home = dir.File("home");
    COrvellaApp app(h.platform, o);
    ASSERT_TRUE(app.StartUp());
    MainExecutive& ex = app.Executive();
    bool moved = false;
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(RunPassAfter(app, h.clock));
        // The flag is back at 0 once the move is over, so its having been set is remembered here.
        // Without that, a move that never started would look the same as a finished one.
        moved = moved || ex.Screen().sprite_move;
    }
    ASSERT_TRUE(moved) << "the move never ran";
    EXPECT_EQ(ex.Screen().sprite_move, 0);
    // The sprite passed over the three typed cells and ended right of them; each cell
    // still has the white ink of its character on the dark ground.
    const Surface& frame = ex.Draw().FrameBuffer();
    for (int k = 0; k < 3; ++k) {
        // The probes are (50, 332), (75, 332) and (100, 332). Each must fall on a stroke of its
        // character, so other text or another cell size needs new offsets.
        const uint32_t pixel = frame.PixelAt(kLeft + k * kAdvance + 10, kTop + 12);
        EXPECT_EQ(pixel, 0xFFFFFFu)
            << "cell " << k << " lost its text: " << std::hex << pixel;
    }
}
