// The message window set up from a written game: the settings, the character lists of the
// system records and a picture frame from the picture archive.
#include <gtest/gtest.h>

#include "archive/lzw.h"
#include "archive/picture_cache.h"
#include "compositor/cdraw.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"
#include "platform/headless/headless_fonts.h"
#include "platform/platform.h"
#include "windows/text_win.h"

namespace {

std::string Png(int w, int h) { return BuildPngPictureEntry(EncodePng(MakeNoiseImage(w, h, 5, false))); }

TEST(TextWinArchive, SetUpFromTheGameTakesAPictureFrameAtTheBottom) {
    struct Case {
        int32_t t;
        int32_t kind;
    };
    // Picture 1 is the frame; 7 lies past every picture (and there are no slot definitions).
    for (const Case c : {Case{1, CTextWin::kFramePicture}, Case{7, CTextWin::kFrameNone}}) {
        TempDir dir;
        GameBuilder game("Frame", 640, 480);
        game.SetKey("T", c.t);
        game.SetKey("F", 20);
        game.SetKey("AL", 30);
        game.SetKey("AT", 380);
        game.SetRecord(2, "AH:" + Sjis("、"));
        game.SetRecord(4, "WC:" + Sjis("…"));
        game.AddScript(0, {ScriptLine::Raw("\x01\x02")});
        game.AddEntry('b', Png(4, 3));
        game.AddEntry('b', Png(640, 120));
        game.Write(dir.Path());

        LZW lzw;
        lzw.OpenArchivesAndStartScript(dir.Path());
        CDraw draw;
        draw.InitDrawSurface(640, 480, 4);
        HeadlessFonts fonts;
        Platform platform;
        platform.fonts = &fonts;
        CTextWin win;
        win.Initialize(draw.FrameBuffer(), platform, lzw);
        EXPECT_EQ(win.frame_kind, c.kind) << c.t;
        EXPECT_EQ(win.text_size, 20);
        EXPECT_EQ(Point({win.page.pen_x, win.page.pen_y}), Point({30, 380}));
        EXPECT_EQ(win.ah_list, Sjis("、"));
        EXPECT_EQ(win.wc_list, Sjis("…"));
        if (c.kind == CTextWin::kFramePicture) {
            EXPECT_EQ(win.frame_rect, (Rect{0, 360, 640, 480}));
            PicturePtr frame = lzw.Pictures().GetCachedPicture(1);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->y, 360);
        }
    }
}

}  // namespace
