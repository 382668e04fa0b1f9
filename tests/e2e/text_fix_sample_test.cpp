// The sample game's first pages as the message window types them: the text of the records
// with their ruby block and value marker, the window's frame and layout values, and the
// click that turns the page onto a wiped frame.
#include <gtest/gtest.h>

#include "gamedata/game_app.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_fonts.h"
#include "platform/headless/headless_image_decoder.h"
#include "platform/headless/headless_window.h"
#include "sample_game.h"
#include "shell/orvella_app.h"

namespace {

struct SamplePlayer {
    TempDir dir;
    HeadlessClock clock{1000};
    HeadlessWallClock wall;
    HeadlessWindow window{clock};
    HeadlessFonts fonts{{"IPAGothic"}};
    HeadlessImageDecoder images;
    Platform platform;
    std::unique_ptr<COrvellaApp> app;

    SamplePlayer() {
        BuildSampleGame().Write(dir.Path());
        platform.clock = &clock;
        platform.wall_clock = &wall;
        platform.window = &window;
        platform.events = &window;
        platform.fonts = &fonts;
        platform.image_decoder = &images;
        app = MakeGameApp(platform, dir.Path());
    }
    CTextWin& Win() { return app->Executive().text_win; }
    bool UntilWait(int limit) {
        for (int i = 0; i < limit && !Win().page.wait_for_click; ++i)
            if (!RunPassAfter(*app, clock)) return false;
        return Win().page.wait_for_click != 0;
    }
    // A click, then passes until the next page waits.
    void NextPage() {
        window.Inject({Msg::LButtonUp, 0, PackPoint(640, 300)});
        for (int i = 0; i < 10 && Win().page.wait_for_click; ++i) ASSERT_TRUE(RunPassAfter(*app, clock));
        ASSERT_TRUE(UntilWait(3000));
    }
};

}  // namespace

TEST(TextFixSample, TheFirstPageIsTypedAsWrittenOnTheFrameAndAClickTurnsIt) {
    SamplePlayer p;
    ASSERT_TRUE(p.app->StartUp());
    ASSERT_TRUE(p.UntilWait(3000));
    CTextWin& w = p.Win();
    const std::string ruby = std::string("\xFF\xFF\x03", 3) + Sjis("さんぷ") + "\x02" + Sjis("見本");
    EXPECT_EQ(Cp932ToUtf8(w.page.message), Cp932ToUtf8(Sjis("オルヴェラのサンプルゲームへようこそ。") + "\xFE\xFE" +
                                                       Sjis("これは") + ruby +
                                                       Sjis("のゲームです。１回目の訪問です。") + "\xFE\xFE"));
    // One stroke per glyph: the advance is the cell plus two pixels, not a second cell.
    EXPECT_EQ(w.stroke_count, 1);
    EXPECT_EQ(w.char_advance + w.pitch, 32 + 2);
    // The frame is the window-button sets' base slot, on the screen under the text.
    EXPECT_EQ(w.frame_kind, CTextWin::kFrameButtons);
    // The icon stands right after the last character of the second line.
    EXPECT_EQ(w.icon_position.y, 592 + 33 + 8);

    // The click finishes the page; the menu's question starts at the top of the area and
    // waits in the pop-up list of scenes.
    p.window.Inject({Msg::LButtonUp, 0, PackPoint(640, 300)});
    for (int i = 0; i < 300 && p.app->Executive().run_mode != 1; ++i) {
        p.clock.Advance(16);
        ASSERT_TRUE(p.app->RunPass());
    }
    ASSERT_EQ(p.app->Executive().run_mode, 1);
    EXPECT_EQ(w.backlog.messages.size(), 1u);
    EXPECT_EQ(w.page.message, Sjis("どの場面を見ますか？") + "\xFE\xFE");
    // "1" picks the story; its question before the message-window choices waits on its own
    // page: the list finishes the message it starts on.
    p.window.Inject({Msg::KeyDown, VKey::Digit0 + 1, 0});
    for (int i = 0; i < 10; ++i) {
        p.clock.Advance(16);
        ASSERT_TRUE(p.app->RunPass());
    }
    ASSERT_TRUE(p.UntilWait(3000));
    EXPECT_EQ(w.page.message, Sjis("青い人が真ん中へ歩いていきます。") + "\xFE\xFE");
    p.NextPage();
    EXPECT_EQ(w.page.message, Sjis("どちらへ行きますか？") + "\xFE\xFE");
    EXPECT_EQ(p.app->Executive().run_mode, 0);
    // The click shows the list.
    p.window.Inject({Msg::LButtonUp, 0, PackPoint(640, 300)});
    for (int i = 0; i < 20 && p.app->Executive().run_mode != 1; ++i) ASSERT_TRUE(RunPassAfter(*p.app, p.clock));
    ASSERT_EQ(p.app->Executive().run_mode, 1);
    EXPECT_EQ(w.select_win.texts.size(), 2u);
}
