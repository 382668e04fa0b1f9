// A written game run headless: its script text is typed into the frame buffer a character
// at a time, a page break waits for a click, and the click starts the next page.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "shell/orvella_app.h"

namespace {

constexpr int32_t kLeft = 40, kTop = 320;
constexpr int32_t kAdvance = 23 + 2;  // text size 24: w = 23, pitch N + X = 2

struct Player : HeadlessPlatform {
    TempDir dir;
    std::unique_ptr<COrvellaApp> app;

    explicit Player(const std::string& script) {
        GameBuilder b("文章テスト", 640, 480);
        for (auto [key, value] : {std::pair{"T", -1}, {"C", -1}, {"N", 1}, {"X", 1}, {"Y", 6}, {"AL", kLeft},
                                  {"AT", kTop}, {"AR", 600}, {"AB", 460}, {"M", 4}, {"FG", 0}, {"FB", 0}})
            b.SetKey(key, value);
        b.AddScript(0, ScriptAssembler().Assemble(script));
        b.Write(dir.Path());
        app = MakeGameApp(platform, dir.Path());
    }
    MainExecutive& Ex() { return app->Executive(); }
    void Pass() { ASSERT_TRUE(RunPassAfter(*app, clock)); }
    // Cell k of line 0 has ink: the middle of the box a headless glyph leaves is reddened
    // (the smoothed red text on the white screen).
    static bool Red(uint32_t pixel) { return pixel >> 16 == 0xFF && (pixel & 0xFFFF) < 0xF0F0; }
    bool Inked(int k) { return Red(Ex().Draw().FrameBuffer().PixelAt(kLeft + k * kAdvance + 10, kTop + 12)); }
    bool Presented(int k) { return Red(window.ClientImage().PixelAt(kLeft + k * kAdvance + 10, kTop + 12)); }
};

}  // namespace

TEST(MessageWindowTyping, ScriptTextIsTypedPassByPassAndAClickTurnsThePage) {
    Player p(
        "ShowMessageWindow\n"
        "> あいう\n"
        "PageBreak\n"
        "> かき\n"
        "Let $g1 1\n"
        "end:\n"
        "GotoLine @end\n");
    ASSERT_TRUE(p.app->StartUp());
    ASSERT_TRUE(p.window.MessageBoxes().empty()) << Cp932ToUtf8(p.window.MessageBoxes()[0].text);
    CTextWin& w = p.Ex().text_win;
    // The text speed of the settings: 40 ms per character, a character every third pass.
    w.configured_ms_per_char = w.current_ms_per_char = 40;
    EXPECT_EQ(w.text_colour, 0x0000FFu);  // red: "FR:" 255, "FG:" 0, "FB:" 0, red in the low byte

    // Typing "あいう": after each character only the cells typed so far have ink.
    std::vector<size_t> typed;
    for (int i = 0; i < 40 && !w.page.wait_for_click; ++i) {
        p.Pass();
        if (typed.empty() || typed.back() != w.page.message.size()) {
            typed.push_back(w.page.message.size());
            const int chars = std::min(int(w.page.message.size() / 2), 3);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(p.Inked(k), k < chars) << "cell " << k << " after " << chars;
        }
    }
    // The last character comes with the record's line break.
    EXPECT_EQ(typed, (std::vector<size_t>{0, 2, 4, 8}));
    EXPECT_EQ(w.shown, 1);
    EXPECT_EQ(w.page.message, Sjis("あいう") + "\xFE\xFE");
    EXPECT_TRUE(p.Presented(2)) << "the typed text reached the window";

    // The page break waits; the script does not go on.
    ASSERT_EQ(w.page.wait_for_click, 1);
    EXPECT_EQ(w.page.finish_on_click, 1);
    for (int i = 0; i < 20; ++i) p.Pass();
    EXPECT_EQ(p.Ex().GetVariable(1), 0);
    EXPECT_TRUE(w.backlog.messages.empty());

    // A click finishes the page into the backlog; the next text starts at the top left.
    p.window.Inject({Msg::LButtonUp, 0, (200 << 16) | 300});
    p.Pass();
    EXPECT_EQ(w.page.wait_for_click, 0);
    ASSERT_EQ(w.backlog.messages.size(), 1u);
    EXPECT_EQ(w.backlog.messages[0], Sjis("あいう") + "\xFE\xFE");
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(p.Inked(k)) << "the finished page is wiped, cell " << k;
    for (int i = 0; i < 40 && p.Ex().GetVariable(1) == 0; ++i) p.Pass();
    EXPECT_EQ(p.Ex().GetVariable(1), 1);
    EXPECT_EQ(w.page.message, Sjis("かき") + "\xFE\xFE");
    EXPECT_EQ(w.page.pen_y, kTop + 24 + 6);
    EXPECT_TRUE(p.Inked(0));
    EXPECT_TRUE(p.Inked(1));
    EXPECT_FALSE(p.Inked(2)) << "nothing of the old page shows through";
    EXPECT_FALSE(p.Presented(2));
}
