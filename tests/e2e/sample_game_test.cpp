// The sample game played headless: it starts, and its scenes reach the screen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gamedata/golden_frames.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "sample_game.h"
#include "shell/orvella_app.h"

namespace {

struct Player : HeadlessPlatform {
    TempDir dir;
    std::unique_ptr<COrvellaApp> app;

    Player() {
        BuildSampleGame().Write(dir.Path());
        AppOptions o;
        o.game_folder = dir.Path();
        app = std::make_unique<COrvellaApp>(platform, o);
    }
    // Runs passes with 16 ms between them.
    void Play(int passes) {
        for (int i = 0; i < passes; ++i) {
            clock.Advance(16);
            ASSERT_TRUE(app->RunPass());
        }
    }
};

// How many of a sample of pixels are not black.
int LitPixels(const Surface& s) {
    int lit = 0;
    for (int y = 0; y < s.Height(); y += 37)
        for (int x = 0; x < s.Width(); x += 41) lit += s.PixelAt(x, y) != 0;
    return lit;
}

}  // namespace

TEST(SampleGame, StartsAndShowsItsScenes) {
    Player p;
    ASSERT_TRUE(p.app->StartUp());
    ASSERT_TRUE(p.window.MessageBoxes().empty()) << p.window.MessageBoxes()[0].caption;
    EXPECT_EQ(p.window.ClientRect(), (Rect{0, 0, 1280, 720}));
    p.Play(400);
    const Surface& frame = p.app->Executive().Draw().FrameBuffer();
    int lit = LitPixels(frame);
    if (lit <= 100 || std::getenv("ORVELLA_WRITE_FRAMES"))
        WriteSurfacePng(frame, TestOutputPath("sample-game-frame.png"));
    EXPECT_GT(lit, 100) << "the sample game's pictures did not reach the frame buffer";
    // What was presented reached the window too.
    EXPECT_GT(LitPixels(p.window.ClientImage()), 100);
    for (const MessageBoxRecord& box : p.window.MessageBoxes())
        ADD_FAILURE() << "message box: " << Cp932ToUtf8(box.text) << " / " << Cp932ToUtf8(box.caption);
}

// Hash of a region of the frame (top-down rows).
uint64_t RegionHash(const Surface& s, const Rect& r) {
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) h = (h ^ s.PixelAt(x, y)) * 1099511628211ull;
    return h;
}

// Writes the frame when a region's hash is not the expected one.
void ExpectRegion(const Surface& s, const Rect& r, uint64_t want, const char* name) {
    const uint64_t got = RegionHash(s, r);
    if (got != want) WriteSurfacePng(s, TestOutputPath(std::string("sample-") + name + ".png"));
    EXPECT_EQ(got, want) << name << ": region hash 0x" << std::hex << got;
}

TEST(SampleGame, ClickingAndChoosingPlaysEveryBranch) {
    Player p;
    ASSERT_TRUE(p.app->StartUp());
    MainExecutive& ex = p.app->Executive();
    CTextWin& w = ex.text_win;
    // The answers, one per choice shown: the story (dusk, keep quiet); the story (stay); the
    // text scene; the menus scene; the story (dusk, talk); then the menu is left open.
    const std::vector<uint32_t> answers = {1, 2, 2, 1, 1, 2, 3, 1, 2, 1};
    size_t answered = 0;
    bool was_choosing = false;
    std::vector<std::string> pages;
    bool first_page_checked = false, dusk_checked = false, greeted = false;
    int empty_waits = 0;
    for (int pass = 0; pass < 60000; ++pass) {
        p.clock.Advance(16);
        const bool choosing = ex.run_mode == 1;
        if (choosing && !was_choosing) {
            if (answered == answers.size()) break;
            p.window.Inject({Msg::KeyDown, VKey::Digit0 + answers[answered++], 0});
        }
        was_choosing = choosing;
        // A click only on a waiting page, so that every page is seen waiting before it goes.
        if (!choosing && pass % 25 == 0 && w.page.wait_for_click) p.window.Inject({Msg::LButtonUp, 0, PackPoint(640, 300)});
        ASSERT_TRUE(p.app->RunPass());
        ASSERT_EQ(ex.ScriptStatus().running, 1) << "the executive stopped at pass " << pass << ": "
                                 << Cp932ToUtf8(p.window.MessageBoxes().back().text);
        // A page never waits empty.
        if (w.page.wait_for_click && ex.run_mode == 0 && w.page.message.empty()) {
            ++empty_waits;
            if (empty_waits == 1) WriteSurfacePng(ex.Draw().FrameBuffer(), TestOutputPath("sample-empty-wait.png"));
        }
        if (w.page.wait_for_click && (pages.empty() || pages.back() != w.page.message)) {
            pages.push_back(w.page.message);
            const Surface& frame = ex.Draw().FrameBuffer();
            // Named points: the first page in the message window; the dusk scene.
            if (!first_page_checked) {
                first_page_checked = true;
                ExpectRegion(frame, {700, 560, 1240, 710}, 0x03dfc2cd3f08bd72ull, "first-page");
                int32_t playing = 0, active = 0;
                ex.sound.StreamFlags(0, playing, active);
                EXPECT_EQ(ex.sound.current_stream, 0) << "the meadow theme plays from the title on";
                EXPECT_EQ(playing * 10 + active, 11);
            }
            if (w.page.message.find(Sjis("こんばんは")) != std::string::npos) {
                // The greeting's jingle plays once, with the meadow theme queued after it.
                EXPECT_TRUE(ex.sound.play_once_pending == 1 || ex.sound.current_stream == 0);
                greeted = true;
            }
            if (!dusk_checked && w.page.message.find(Sjis("夕暮れになりました")) != std::string::npos) {
                dusk_checked = true;
                ExpectRegion(frame, {900, 0, 1280, 200}, 0x1799d983724af866ull, "dusk");
                EXPECT_EQ(ex.sound.current_stream, 1) << "the dusk theme takes over at dusk";
            }
        }
    }
    EXPECT_EQ(answered, answers.size());
    EXPECT_EQ(empty_waits, 0) << "passes that waited for a click on an empty page";
    EXPECT_EQ(ex.run_mode, 1) << "the game did not come back to its menu";
    EXPECT_TRUE(first_page_checked);
    EXPECT_TRUE(dusk_checked);
    EXPECT_TRUE(greeted);
    auto seen = [&](const char* utf8) {
        for (const std::string& page : pages)
            if (page.find(Sjis(utf8)) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(seen("回目の訪問です"));
    EXPECT_TRUE(seen("草原に残ることにしました"));
    EXPECT_TRUE(seen("はじめての訪問、ありがとうございます"));  // the first run's count
    EXPECT_TRUE(seen("夕暮れになりました"));
    EXPECT_TRUE(seen("二人は黙って夕日を眺めました"));
    EXPECT_TRUE(seen("「こんばんは。いい夕暮れですね。」"));
    EXPECT_TRUE(seen("漢字の上に小さく書かれます"));
    EXPECT_TRUE(seen("English text is typed two letters at a time."));
    EXPECT_TRUE(seen("システムメニューが開きます"));
    EXPECT_EQ(ex.ScriptStatus().current_script, 0);
    for (const MessageBoxRecord& box : p.window.MessageBoxes())
        ADD_FAILURE() << "message box: " << Cp932ToUtf8(box.text) << " / " << Cp932ToUtf8(box.caption);
}

TEST(SampleGame, TheFeaturesScenePlaysATimelineAScoreWithItsGaugeAndTheItemPanel) {
    Player p;
    ASSERT_TRUE(p.app->StartUp());
    MainExecutive& ex = p.app->Executive();
    const int32_t score_key = 1240 * 600 + 20 * 800 + 10000;
    bool timeline = false, score = false, panel = false, back_at_menu = false;
    int choices = 0;
    bool was_choosing = false;
    for (int pass = 0; pass < 20000 && !back_at_menu; ++pass) {
        p.clock.Advance(16);
        const bool choosing = ex.run_mode == 1;
        if (choosing && !was_choosing) {
            // The menu: the fourth scene; in the scene: pick up the key; then the menu again.
            if (choices == 2) back_at_menu = true;
            p.window.Inject({Msg::KeyDown, VKey::Digit0 + (choices == 0 ? 4u : 1u), 0});
            ++choices;
        }
        was_choosing = choosing;
        if (ex.run_mode == 3) timeline = true;
        if (ex.run_mode == 4 && !panel) {
            panel = true;
            // The key picked up and the two items given are listed: three rows.
            const Surface& f = ex.Draw().FrameBuffer();
            EXPECT_NE(f.PixelAt(60, 45 + 33 * 2 + 10), f.PixelAt(60, 45 + 33 * 3 + 10));
            p.window.Inject({Msg::RButtonUp, 0, 0});
        }
        for (const auto& [layer, e] : ex.Draw().Entries())
            if (e.number == score_key) score = true;
        if (!choosing && pass % 25 == 0 && ex.run_mode == 0) p.window.Inject({Msg::LButtonUp, 0, PackPoint(640, 300)});
        ASSERT_TRUE(p.app->RunPass());
        ASSERT_TRUE(p.window.MessageBoxes().empty()) << Cp932ToUtf8(p.window.MessageBoxes().back().text);
    }
    EXPECT_TRUE(timeline);
    EXPECT_TRUE(score);
    EXPECT_TRUE(panel);
    EXPECT_TRUE(back_at_menu);
}

TEST(SampleGame, TheTransitionsSceneStepsEachKindAndComesBackToTheMenu) {
    Player p;
    ASSERT_TRUE(p.app->StartUp());
    MainExecutive& ex = p.app->Executive();
    int choices = 0, passes_in_transition = 0;
    bool was_choosing = false, back_at_menu = false;
    for (int pass = 0; pass < 20000 && !back_at_menu; ++pass) {
        p.clock.Advance(16);
        const bool choosing = ex.run_mode == 1;
        if (choosing && !was_choosing) {
            if (choices == 1) back_at_menu = true;
            p.window.Inject({Msg::KeyDown, VKey::Digit0 + 5u, 0});
            ++choices;
        }
        was_choosing = choosing;
        if (choices == 1 && ex.TransitionRunning()) ++passes_in_transition;
        if (!choosing && pass % 25 == 0) p.window.Inject({Msg::LButtonUp, 0, PackPoint(640, 300)});
        ASSERT_TRUE(p.app->RunPass());
        ASSERT_TRUE(p.window.MessageBoxes().empty()) << Cp932ToUtf8(p.window.MessageBoxes().back().text);
    }
    EXPECT_TRUE(back_at_menu);
    // The transitions take their time instead of ending at once.
    EXPECT_GT(passes_in_transition, 40);
}
