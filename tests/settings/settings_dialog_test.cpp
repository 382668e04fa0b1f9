// The settings dialog opened by the Tab key and played by a scripted player on the
// headless dialog host: the labels its sliders show, OK applying what changed (speeds,
// the instant flag, the font selection, the refresh-rate choice), Cancel undoing the
// sound page's previews, the tab it reopens on, and a changed speed coming back from the
// global save file in the next run.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "gamedata/game_app.h"
#include "gamedata/game_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "shell/orvella_app.h"

namespace {

enum Page { kText = 0, kSound = 1, kScreen = 2 };

class Settings : public ::testing::Test {
protected:
    Settings() {
        GameBuilder b("設定", 320, 200);
        b.AddScript(0, ScriptAssembler().Assemble("loop:\nWait 1000\nGotoLine @loop\n"));
        b.Write(dir.Path());
        h.fonts = HeadlessFonts({Sjis("ＭＳ ゴシック"), Sjis("ＭＳ 明朝")});
        Launch();
    }
    void Launch() {
        app = MakeGameApp(h.platform, dir.Path());
        ASSERT_TRUE(app->StartUp());
        app->RunPass();
    }
    // Opens the dialog with the Tab key; `play` acts as the player inside it.
    void Open(std::function<void(HeadlessDialog&)> play) {
        h.dialogs.QueueScript(std::move(play));
        h.window.Inject({Msg::KeyUp, VKey::Tab, 0});
        app->RunPass();
        app->RunPass();
    }
    CTextWin& Win() { return app->Executive().text_win; }
    Sound& Snd() { return app->Executive().sound; }
    static std::string Label(HeadlessDialog& d, Page page, int32_t id) { return d.Page(page).Control(id)->text; }

    TempDir dir;
    HeadlessPlatform h;
    std::unique_ptr<COrvellaApp> app;
};

TEST_F(Settings, TextSpeedLabelsAndTheInstantFlag) {
    const size_t runs = h.dialogs.Runs().size();
    // Position 100 is 150 ms a character.
    Open([](HeadlessDialog& d) {
        d.Page(kText).Notify(1009, DialogNotification::SliderReleased, 100);
        d.PressEnter();
    });
    ASSERT_EQ(h.dialogs.Runs().size(), runs + 1);
    EXPECT_EQ(h.dialogs.Runs().back().caption, Sjis("設定"));
    EXPECT_EQ(Win().current_ms_per_char, 150);
    EXPECT_EQ(Win().configured_ms_per_char, 150);
    std::string before, after, fastest;
    Open([&](HeadlessDialog& d) {
        before = Label(d, kText, 1039);
        d.Page(kText).Notify(1009, DialogNotification::SliderMoved, 150);
        after = Label(d, kText, 1039);
        d.Page(kText).Notify(1009, DialogNotification::SliderMoved, 250);
        fastest = Label(d, kText, 1039);
        d.PressEnter();
    });
    EXPECT_EQ(before, "0150 msec");
    EXPECT_EQ(after, "0100 msec");
    EXPECT_EQ(fastest, "0000 msec");
    EXPECT_EQ(Win().current_ms_per_char, 0);
    EXPECT_EQ(Win().instant, 1);
    // Back to 150: the instant flag goes.
    Open([](HeadlessDialog& d) {
        d.Page(kText).Notify(1009, DialogNotification::SliderReleased, 150);
        d.PressEnter();
    });
    EXPECT_EQ(Win().current_ms_per_char, 100);
    EXPECT_EQ(Win().instant, 0);
}

TEST_F(Settings, PreviewsAreUndoneByCancelAndVolumesClampToTheSlider) {
    const int32_t music = Snd().bgm_volume, voice = Snd().voice_volume;
    int32_t previewed = 0;
    Open([&](HeadlessDialog& d) {
        // The sound page's sliders answer once its tab shows it.
        d.Page(kSound).Notify(1009, DialogNotification::SliderReleased, 4000);
        EXPECT_EQ(Snd().bgm_volume, music);
        d.Notify(1022, DialogNotification::TabChanged, 1);
        d.Page(kSound).Notify(1009, DialogNotification::SliderReleased, 4000);
        previewed = Snd().bgm_volume;
        d.Page(kSound).Notify(1011, DialogNotification::SliderReleased, 1000);
        d.PressEscape();
    });
    EXPECT_EQ(previewed, -1000);
    EXPECT_EQ(Snd().bgm_volume, music);
    EXPECT_EQ(Snd().voice_volume, voice);

    // A volume below the slider's range shows at 0 and comes back as -5000 after OK.
    Snd().voice_volume = -7000;
    int32_t shown = -1;
    Open([&](HeadlessDialog& d) {
        shown = d.Page(kSound).Control(1011)->value;
        d.PressEnter();
    });
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(Snd().voice_volume, -5000);
}

TEST_F(Settings, ScreenPageRatesPercentAndTheTabItReopensOn) {
    std::vector<std::string> rates;
    std::string half, full;
    Open([&](HeadlessDialog& d) {
        rates = d.Page(kScreen).Control(1027)->items;
        d.Notify(1022, DialogNotification::TabChanged, 2);
        EXPECT_TRUE(d.Page(kScreen).Shown());
        EXPECT_FALSE(d.Page(kText).Shown());
        d.Page(kScreen).Notify(1009, DialogNotification::SliderMoved, 128);
        half = Label(d, kScreen, 1039);
        d.Page(kScreen).Notify(1009, DialogNotification::SliderMoved, 255);
        full = Label(d, kScreen, 1039);
        d.Page(kScreen).Notify(1027, DialogNotification::SelectionChanged, 1);
        d.PressEnter();
    });
    EXPECT_EQ(rates, (std::vector<std::string>{"default (60Hz)", "60Hz"}));
    EXPECT_EQ(half, Sjis("50 ％"));
    EXPECT_EQ(full, Sjis("100 ％"));
    EXPECT_EQ(Win().window_alpha, 255);
    // In a window the new rate is stored without entering full screen.
    EXPECT_EQ(app->RefreshChoice(), 1);
    EXPECT_FALSE(app->FullScreen());
    bool screen_shown = false;
    Open([&](HeadlessDialog& d) {
        screen_shown = d.Page(kScreen).Shown() && d.Control(1022)->value == 2;
        d.PressEscape();
    });
    EXPECT_TRUE(screen_shown);
}

TEST_F(Settings, FontSelectionsAndAChangedSpeedComeBackFromTheGlobalSave) {
    // The unset selection (-1) is shown as 1 and stored as 1 in all three.
    int32_t shown_font = -2;
    Open([&](HeadlessDialog& d) {
        shown_font = d.Page(kText).Control(1027)->value;
        d.Page(kText).Notify(1009, DialogNotification::SliderReleased, 170);
        d.PressEnter();
    });
    EXPECT_EQ(shown_font, 1);
    EXPECT_EQ(app->Executive().font_choice_copies[0], 1);
    EXPECT_EQ(app->Executive().font_choice_copies[2], 1);
    EXPECT_EQ(Win().current_ms_per_char, 80);
    // The settings persist through the global save file written at close.
    app->OnMainWindowClose();
    app.reset();
    Launch();
    EXPECT_EQ(Win().current_ms_per_char, 80);
}

}  // namespace
