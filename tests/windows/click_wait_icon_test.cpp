// The click-wait icon: a frame-list animation stepped on the top layer after the last
// character while the window waits, and taken off when the wait ends.
#include "windows/message_instructions_fixture.h"

#include "gamedata/animation_builder.h"
#include "gamedata/picture_builder.h"

namespace {

std::string Solid(int32_t size, uint8_t r, uint8_t g, uint8_t b) {
    RgbaImage image(size, size);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) image.Set(x, y, r, g, b);
    return BuildPngPictureEntry(EncodePng(image));
}

// Pictures 0 (red) and 1 (green); animation 0 shows them 100 ms each.
void AddIcon(GameBuilder& b) {
    b.AddEntry('b', Solid(8, 255, 0, 0));
    b.AddEntry('b', Solid(8, 0, 255, 0));
    b.AddEntry('c', BuildFrameListAnimation({{0, 100}, {1, 100}}));
}

const char* const kPage = "ShowMessageWindow\n> あ\nPageBreak\nLet $g1 1\nend:\nGotoLine @end\n";

}  // namespace

TEST(ClickWaitIcon, StepsOnTheTopLayerAfterTheTextAndGoesWithTheClick) {
    MessageGame g(kPage, 0, {{"C", 0}, {"L", 4}}, {}, AddIcon);
    ASSERT_TRUE(g.UntilWait());
    const Point at = g.Win().icon_position;
    EXPECT_EQ(at, (Point{40 + 2 + 23 + 2, 320}));  // after the character: pen + p + w + 2N
    // Frame 1 after 100 ms, frame 0 again after 100 more, always at the icon's place.
    struct Step {
        int32_t ms;
        int32_t picture;  // shown, -1 none
    } steps[] = {{60, -1}, {60, 1}, {60, 1}, {60, 0}};
    for (const Step& s : steps) {
        g.Pass(s.ms);
        for (int32_t p : {0, 1}) {
            const DisplayEntry e = g.Ex().Draw().FindDisplayEntry(p, DisplayEntry::kNoSlot);
            EXPECT_EQ(e.picture != nullptr, p == s.picture) << "picture " << p;
            if (e.picture) {
                EXPECT_EQ(e.layer, 3);
                EXPECT_EQ((Point{e.x, e.y}), at);
            }
        }
    }
    g.Click();
    EXPECT_EQ(g.Win().page.wait_for_click, 0);
    for (int32_t p : {0, 1}) EXPECT_FALSE(g.Ex().Draw().FindDisplayEntry(p, DisplayEntry::kNoSlot).picture);
}

TEST(ClickWaitIcon, ADisabledIconIsNotShown) {
    MessageGame g(std::string("DisableClickWaitIcon\n") + kPage, 0, {{"C", 0}, {"L", 4}}, {}, AddIcon);
    ASSERT_TRUE(g.UntilWait());
    g.Passes(10, 60);
    for (int32_t p : {0, 1}) EXPECT_FALSE(g.Ex().Draw().FindDisplayEntry(p, DisplayEntry::kNoSlot).picture);
    EXPECT_EQ(g.Win().page.wait_for_click, 1);
}
