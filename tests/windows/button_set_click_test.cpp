// An archive button set answered through the window messages of the running game: a click
// on a button stores its value and calls its script, after which the script goes on after
// the interrupted line; digit keys, Page Down and the right button give the set's values.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "gamedata/animation_builder.h"
#include "gamedata/button_set_builder.h"
#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/headless/headless_platform.h"
#include "shell/orvella_app.h"

namespace {

std::string Square(int32_t w, int32_t h, uint8_t grey) {
    OwnPicture p(w, h, 0);
    for (uint8_t& b : p.bgr) b = grey;
    return BuildOwnPictureEntry(p);
}

struct Harness : HeadlessPlatform {
    TempDir dir;
    std::unique_ptr<COrvellaApp> app;

    Harness() {
        display.modes = {{1280, 720, 32, 60}};
        display.desktop = display.current = {1280, 720, 32, 60};
    }
    // Two buttons of 40 x 40 at (100, 100) and (200, 100), values 11 and 22; button 2 calls
    // script 3. Cancel 7, wheel away 9, wheel toward 8.
    void Start(const std::string& source, const std::map<int32_t, std::string>& others = {}) {
        GameBuilder b("ボタンテスト", 1280, 720);
        for (const auto& [k, v] : std::map<std::string, int32_t>{{"T", -1}, {"P", -1}, {"S", -1}, {"US", -1}})
            b.SetKey(k, v);
        b.AddEntry('b', Square(40, 40, 0x50));
        for (int32_t x : {100, 200}) b.AddEntry('f', BuildSlotDefinition({{0}, {}, {{x, 100, 1, 0}}}));
        ButtonSetSpec set;
        for (int32_t i = 0; i < 2; ++i) {
            ButtonSpec button;
            button.slot = i;
            button.left = 100 + 100 * i, button.top = 100, button.right = 140 + 100 * i, button.bottom = 140;
            button.normal = {{1, 0}};
            button.value = 11 * (i + 1);
            set.buttons.push_back(button);
        }
        set.buttons[1].script = 3;
        set.cancel_value = 7, set.wheel_away_value = 9, set.wheel_toward_value = 8;
        b.AddEntry('e', BuildButtonSetDefinition(set));
        ScriptAssembler as;
        b.AddScript(0, as.Assemble(source));
        for (const auto& [n, s] : others) b.AddScript(n, as.Assemble(s));
        b.Write(dir.Path());
        app = MakeGameApp(platform, dir.Path());
        ASSERT_TRUE(app->StartUp());
        ASSERT_TRUE(window.MessageBoxes().empty());
    }
    MainExecutive& Ex() { return app->Executive(); }
    void Passes(int n) { RunPasses(*app, clock, n); }
    // The set's transition runs to its end first: input waits for it.
    void RunToSelection() { ASSERT_TRUE(RunUntilSelection(*app, clock, true)); }
    void Send(const MessageRecord& m) {
        window.Inject(m);
        Passes(1);
    }
};

const char* kShowSet =
    "ShowClickableMap 0 $g5 1\n"
    "Let $g6 1\n"
    "stay:\n"
    "GotoLine @stay\n";

}  // namespace

TEST(ButtonSetByMessages, AClickStoresTheValueAndTheButtonsScriptReturnsAfterTheLine) {
    Harness h;
    h.Start(kShowSet, {{3, "Let $g7 5\nReturn\n"}});
    h.RunToSelection();
    EXPECT_EQ(h.Ex().button_set_wait, 1);
    // The transition brought both buttons onto the screen.
    EXPECT_EQ(h.Ex().Draw().FrameBuffer().PixelAt(120, 120), 0x505050u);
    EXPECT_EQ(h.Ex().Draw().FrameBuffer().PixelAt(220, 120), 0x505050u);
    // A miss keeps the wait.
    h.window.Inject({Msg::LButtonDown, MouseKeys::LButton, PackPoint(50, 50)});
    h.Send({Msg::LButtonUp, 0, PackPoint(50, 50)});
    EXPECT_EQ(h.Ex().run_mode, 1);
    h.window.Inject({Msg::LButtonDown, MouseKeys::LButton, PackPoint(210, 120)});
    h.Send({Msg::LButtonUp, 0, PackPoint(210, 120)});
    EXPECT_EQ(h.Ex().GetVariable(5), 22);
    EXPECT_EQ(h.Ex().run_mode, 0);
    EXPECT_FALSE(h.Ex().HasCurrentButtonSet());
    h.Passes(10);
    EXPECT_EQ(h.Ex().GetVariable(7), 5);
    EXPECT_EQ(h.Ex().GetVariable(6), 1);
    EXPECT_EQ(h.Ex().ScriptStatus().current_script, 0);
}

TEST(ButtonSetByMessages, KeysWheelAndCancelGiveTheSetsValues) {
    struct Case {
        MessageRecord message;
        int32_t value;
    } cases[] = {
        {{Msg::KeyDown, VKey::Digit0 + 1, 0}, 11},
        {{Msg::KeyDown, VKey::Digit0 + 3, 0}, 0},  // no third button: ignored
        {{Msg::KeyDown, VKey::Next, 0}, 8},
        {{Msg::KeyDown, VKey::Prior, 0}, 9},
        {{Msg::MouseWheel, uint64_t(uint16_t(-120)) << 16, 0}, 8},  // toward the player
        {{Msg::MouseWheel, uint64_t(120) << 16, 0}, 9},             // away
        {{Msg::RButtonUp, 0, 0}, 7},
    };
    for (const Case& c : cases) {
        Harness h;
        h.Start(kShowSet);
        h.RunToSelection();
        h.Send(c.message);
        EXPECT_EQ(h.Ex().GetVariable(5), c.value) << c.message.code << " " << c.message.wParam;
        EXPECT_EQ(h.Ex().run_mode, c.value ? 0 : 1) << c.message.code << " " << c.message.wParam;
    }
}
