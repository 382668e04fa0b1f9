// A picture frame stays under the window's text and icon whatever redraws the screen
// under it: the click-wait icon's steps redraw their area from the display list, and the
// frame must come back with it rather than leave a hole of bare background.
#include "windows/message_instructions_fixture.h"

#include "gamedata/animation_builder.h"
#include "gamedata/picture_builder.h"

namespace {

// Picture 0: the frame, a blue band 640 x 200 (it stands at y 280). Pictures 1 and 2: the
// icon's two frames, 16 x 16, a red or green dot in a transparent square.
void AddFrameAndIcon(GameBuilder& b) {
    RgbaImage band(640, 200);
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 640; ++x) band.Set(x, y, 0, 0, 255);
    b.AddEntry('b', BuildPngPictureEntry(EncodePng(band)));
    for (uint8_t red : {uint8_t(255), uint8_t(0)}) {
        RgbaImage dot(16, 16);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                const bool inner = x >= 6 && x < 10 && y >= 6 && y < 10;
                dot.Set(x, y, red, uint8_t(255 - red), 0, inner ? 255 : 0);
            }
        b.AddEntry('b', BuildPngPictureEntry(EncodePng(dot, {PngColor::Rgba, 8, false})));
    }
    b.AddEntry('c', BuildFrameListAnimation({{1, 100}, {2, 100}}));
}

constexpr uint32_t kBlue = 0x0000FFu;  // 0x00RRGGBB as the surface reports it

}  // namespace

TEST(TextFixFrame, TheIconStepsOverTheFrameAndAHiddenWindowTakesTheFrameAlong) {
    MessageGame g("ShowMessageWindow\n> あ\nPageBreak\n> い\nHideMessageWindow\nRedrawAll\nClearMessage\nLet $g1 1\n"
                  "end:\nGotoLine @end\n",
                  0,
                  {{"T", 0}, {"C", 0}, {"L", 4}}, {}, AddFrameAndIcon);
    ASSERT_TRUE(g.UntilWait());
    ASSERT_EQ(g.Win().frame_kind, CTextWin::kFramePicture);
    const Surface& frame = g.Ex().Draw().FrameBuffer();
    const Point at = g.Win().icon_position;
    // Several steps of the icon, each redrawing its square from the display list.
    for (int i = 0; i < 4; ++i) {
        g.Pass(60);
        SCOPED_TRACE(i);
        EXPECT_EQ(frame.PixelAt(at.x + 1, at.y + 1), kBlue) << "the icon's transparent corner shows the frame";
        EXPECT_EQ(frame.PixelAt(at.x + 14, at.y + 14), kBlue);
    }
    const uint32_t dot = frame.PixelAt(at.x + 7, at.y + 7);
    EXPECT_TRUE(dot == 0xFF0000u || dot == 0x00FF00u) << std::hex << dot;
    // The frame is shown once, however often the window is shown again.
    auto frame_entries = [&] {
        int n = 0;
        for (const auto& [layer, e] : g.Ex().Draw().Entries()) n += e.number == 0 && e.slot == DisplayEntry::kFrameExtra;
        return n;
    };
    EXPECT_EQ(frame_entries(), 1);
    g.Click();
    EXPECT_EQ(frame_entries(), 1);
    EXPECT_EQ(frame.PixelAt(at.x + 1, at.y + 1), kBlue) << "the finished page leaves the bare frame";
    // Hiding the window takes the frame off the display list: a later redraw of the
    // screen, or an instruction that shows the window's frame again, does not bring it back
    // while the window is hidden.
    for (int i = 0; i < 10 && g.G(1) == 0; ++i) g.Pass();
    ASSERT_EQ(g.G(1), 1);
    EXPECT_EQ(frame_entries(), 0);
    g.Ex().Draw().RedrawAll();
    EXPECT_EQ(frame.PixelAt(5, 470), 0xFFFFFFu);
}
