// The display list: order of drawing, slot entries, commit states, hidden and grey
// layers, removals with repaint, stale pictures and the save block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "archive/picture_cache.h"
#include "compositor/cdraw.h"
#include "compositor/compositor_test_support.h"
#include "gamedata/picture_builder.h"

namespace {

// Picture n: a 4 x 4 opaque square of the colour kColors[n] (0x00RRGGBB).
const uint32_t kColors[] = {0x102030, 0xC08040, 0x20E060, 0x4050F0, 0x90A0B0, 0x7F0000, 0x00FF7F, 0x333333};

class SquareSource : public PictureEntrySource {
public:
    std::vector<uint8_t> ReadPictureEntry(int32_t n) override {
        ++reads;
        OwnPicture p(4, 4, 0);
        for (int i = 0; i < 16; ++i) {
            p.bgr[3 * i] = uint8_t(kColors[n]);
            p.bgr[3 * i + 1] = uint8_t(kColors[n] >> 8);
            p.bgr[3 * i + 2] = uint8_t(kColors[n] >> 16);
        }
        const std::string bytes = BuildOwnPictureEntry(p);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    int reads = 0;
};

class DisplayListTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache.Reset(8);
        draw.InitDrawSurface(16, 12, 5);
    }
    DisplayEntry Add(int32_t number, int32_t x, int32_t y, int32_t layer, int32_t slot = -1,
                     int32_t visible = 1, int32_t state = -1) {
        return draw.AddDisplayEntry(cache, source, number, Point{x, y}, layer, slot, visible, state, -1);
    }
    // Picture numbers of the list in its order, as "layer:number" words.
    std::string Order() const {
        std::string s;
        for (const auto& [layer, e] : draw.Entries()) {
            if (!s.empty()) s += ' ';
            s += std::to_string(layer);
            s += ':';
            s += std::to_string(e.number);
        }
        return s;
    }
    uint32_t At(int32_t x, int32_t y) const { return draw.FrameBuffer().PixelAt(x, y); }

    PictureCache cache;
    SquareSource source;
    CDraw draw;
};

}  // namespace

TEST_F(DisplayListTest, LayersDrawBottomUpAndLaterEntriesOnTop) {
    Add(1, 0, 0, 2);
    Add(2, 0, 0, 0);
    Add(3, 2, 0, 1);
    Add(4, 3, 0, 1);  // same layer, added later: over picture 3
    Add(5, 0, 0, 7);  // beyond the layer count: kept, never drawn
    EXPECT_EQ(Order(), "0:2 1:3 1:4 2:1 7:5");
    draw.RedrawAll();
    EXPECT_EQ(At(1, 1), kColors[1]);  // layer 2 over layer 0
    EXPECT_EQ(At(5, 1), kColors[4]);  // picture 4 over picture 3 in layer 1
    EXPECT_EQ(At(4, 1), kColors[4]);
    EXPECT_EQ(At(6, 1), kColors[4]);
    EXPECT_EQ(At(8, 1), 0xFFFFFFu);   // background
    EXPECT_EQ(draw.IsPictureNotShown(5), 1);
    EXPECT_EQ(draw.IsPictureNotShown(3), 0);
}

TEST_F(DisplayListTest, ReferenceCountsOfEntriesNotTiedToASlot) {
    Add(1, 0, 0, 0);
    EXPECT_EQ(cache.GetCachedPicture(1)->ref_count, -1);  // loaded at 1, lowered by 2
    Add(1, 5, 5, 1);
    EXPECT_EQ(cache.GetCachedPicture(1)->ref_count, -2);
    EXPECT_EQ(source.reads, 1);
    // A number outside the cache: an entry without a picture, skipped by the walks.
    const DisplayEntry none = Add(99, 0, 0, 0);
    EXPECT_EQ(none.picture, nullptr);
    draw.RedrawAll();
}

TEST_F(DisplayListTest, ASlotHasOneEntryPerLayer) {
    Add(1, 0, 0, 2, 3);
    Add(2, 0, 0, 5 - 1);  // layer 4: another entry first
    Add(4, 0, 0, 4, 3);   // slot 3 on layer 4: the layer-2 entry goes
    EXPECT_EQ(Order(), "4:2 4:4");
    Add(5, 1, 1, 4, 3);   // again on layer 4: overwritten in place
    EXPECT_EQ(Order(), "4:2 4:5");
    EXPECT_EQ(draw.FindDisplayEntry(5, 3).x, 1);
    EXPECT_NE(draw.FindDisplayEntry(5, 3).picture, nullptr);
    EXPECT_EQ(draw.FindDisplayEntry(4, 3).picture, nullptr);  // none
    // The position just after slot 3's entry of layer 4 is the layer's end.
    EXPECT_EQ(draw.FindSlotEntryInLayer(3, 4), draw.Entries().end());
    EXPECT_EQ(draw.FindSlotEntryInLayer(-1, 4)->second.number, 5);
}

TEST_F(DisplayListTest, CommitAppliesPendingChangesOfLayersNotHidden) {
    Add(1, 0, 0, 0, -1, 0, DisplayEntry::kPendingAdd);
    Add(2, 4, 0, 1, -1, 0, DisplayEntry::kPendingAdd);
    Add(3, 8, 0, 0);
    EXPECT_EQ(draw.PendingFlag(), 1);
    Add(6, 12, 0, 1);
    draw.SetHiddenLayers({1});
    draw.SetHiddenLayerSwitch(1);
    draw.CommitDisplayList(1);
    for (const auto& [layer, e] : draw.Entries())
        EXPECT_EQ(e.state, layer == 1 && e.number == 2 ? DisplayEntry::kPendingAdd : DisplayEntry::kCommitted)
            << e.number;
    EXPECT_EQ(At(1, 1), kColors[1]);
    EXPECT_EQ(At(5, 1), 0xFFFFFFu);  // hidden layer: not drawn
    // With the switch off a later commit applies what stayed pending.
    draw.SetHiddenLayerSwitch(0);
    draw.CommitDisplayList(1);
    EXPECT_EQ(draw.FindDisplayEntry(2, -1).state, DisplayEntry::kCommitted);
    EXPECT_EQ(At(5, 1), kColors[2]);

    EXPECT_EQ(draw.SetAllEntriesPendingRemoval(), 1);
    Add(7, 0, 4, 2, -1, 0, DisplayEntry::kPendingAdd);
    draw.CommitDisplayList(1);
    EXPECT_EQ(Order(), "2:7");
    EXPECT_EQ(draw.Entries().begin()->second.visible, 1);
    EXPECT_EQ(At(1, 5), kColors[7]);
    EXPECT_EQ(At(1, 1), 0xFFFFFFu);
    draw.ClearDisplayList();
    EXPECT_EQ(draw.SetAllEntriesPendingRemoval(), 0);
}

TEST_F(DisplayListTest, GreyLayersUpToTheLimit) {
    for (int layer = 0; layer < 5; ++layer) Add(layer + 1, layer * 3, 0, layer);
    draw.SetGreyscaleLayerLimit(2);
    draw.RedrawAll();
    for (int layer = 0; layer < 5; ++layer) {
        const uint32_t c = kColors[layer + 1];
        const uint32_t g = (((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255)) / 3;
        const uint32_t grey = g << 16 | g << 8 | g;
        // Later pictures overlap the last column of the one before.
        EXPECT_EQ(At(layer * 3 + 1, 2), layer <= 2 ? grey : c) << layer;
    }
    EXPECT_EQ(draw.GreyscaleFlag(), 0);  // set for layer 4
}

TEST_F(DisplayListTest, HiddenEntriesAndAreaRedraws) {
    Add(1, 0, 0, 0, -1, 0);  // committed but not visible
    Add(2, 6, 6, 1);
    draw.RedrawAll();
    EXPECT_EQ(At(1, 1), 0xFFFFFFu);
    EXPECT_EQ(draw.IsPictureNotShown(1), 0);

    // An area redraw repaints its rectangle only.
    draw.FrameBuffer().Fill(0);
    draw.RedrawRect(Rect{7, 7, 9, 9});
    EXPECT_EQ(At(7, 7), kColors[2]);
    EXPECT_EQ(At(8, 8), kColors[2]);
    EXPECT_EQ(At(6, 6), 0u);
    EXPECT_EQ(At(9, 9), 0u);
    EXPECT_EQ(draw.ClipFlag(), 0);
}

TEST_F(DisplayListTest, RemovingWithRepaint) {
    Add(3, 2, 2, 0);
    Add(1, 4, 4, 1);
    Add(1, 4, 4, 3);
    draw.RedrawAll();
    PicturePtr shown = cache.GetCachedPicture(1);
    // Both entries of picture 1 at its place go; the later layer is returned.
    EXPECT_EQ(draw.RemoveEntryAndRepaint(*shown), 3);
    EXPECT_EQ(Order(), "0:3");
    EXPECT_EQ(At(5, 5), kColors[3]);   // repainted from below
    EXPECT_EQ(At(7, 7), 0xFFFFFFu);

    const DisplayEntry e = Add(2, 0, 0, 2, 4);
    draw.RedrawAll();
    EXPECT_EQ(draw.RemoveDisplayEntryAndRepaint(e), 2);
    EXPECT_EQ(At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(At(2, 2), kColors[3]);
    EXPECT_EQ(draw.RemoveDisplayEntryAndRepaint(DisplayEntry{}), -1);
    draw.RemoveDisplayEntry(3, -1);
    EXPECT_EQ(Order(), "");
}

TEST_F(DisplayListTest, AStaleEntryDrawsNothing) {
    Add(1, 0, 0, 0);
    Add(2, 8, 0, 0);
    cache.ReleasePicture(1);  // the cache lets the picture go; the entry still holds it
    draw.RedrawAll();
    EXPECT_EQ(At(1, 1), 0xFFFFFFu);
    EXPECT_EQ(At(9, 1), kColors[2]);
    // Reloading gives entries without pictures a new one and drops pending removals.
    Add(3, 0, 8, 1, -1, 1, DisplayEntry::kPendingRemove);
    draw.ClearDisplayList();
    Add(4, 0, 0, 0);
    draw.ReloadDisplayListPictures(cache, source);
    EXPECT_EQ(Order(), "0:4");
}

TEST_F(DisplayListTest, SaveBlockRoundTrip) {
    Add(1, 3, 4, 0);
    Add(2, -5, 6, 2, 7, 0);
    Add(3, 1, 1, 2, DisplayEntry::kFrameExtra);  // never saved
    Add(4, 0, 0, 1, -1, 1, DisplayEntry::kPendingAdd);
    Add(5, 0, 0, 9);  // beyond the layer count: not saved
    draw.AnimationLayers().emplace(1, 40);
    draw.AnimationLayers().emplace(6, 41);
    draw.SetBackgroundColor(0x00123456);
    draw.SaveState();
    ASSERT_EQ(draw.StateSize(), 4 + 3 * 28 + 4 + 8 + 4 + 4);
    int32_t n = 0;
    std::memcpy(&n, draw.StateData(), 4);
    EXPECT_EQ(n, 3);

    CDraw loaded;
    loaded.InitDrawSurface(16, 12, 5);
    loaded.SetStateBlock(draw.StateData(), draw.StateSize());
    loaded.LoadState();
    EXPECT_EQ(loaded.BackgroundColor(), 0x00123456u);
    std::string order;
    for (const auto& [layer, e] : loaded.Entries()) {
        order += std::to_string(layer) + ":" + std::to_string(e.number) + "@" + std::to_string(e.x) + "," +
                 std::to_string(e.y) + "/s" + std::to_string(e.slot) + "/v" + std::to_string(e.visible) + " ";
        EXPECT_EQ(e.picture, nullptr);
        EXPECT_EQ(e.state, DisplayEntry::kCommitted);
        EXPECT_EQ(e.extra, -1);
    }
    EXPECT_EQ(order, "0:1@3,4/s-1/v1 1:4@0,0/s-1/v1 2:2@-5,6/s7/v0 ");
    EXPECT_EQ(loaded.AnimationLayers().size(), 1u);
    EXPECT_EQ(loaded.IsAnimationNotShown(40), 0);
    loaded.AttachCachedPictures(cache);
    EXPECT_EQ(loaded.FindDisplayEntry(1, -1).picture, cache.GetCachedPicture(1));
}

TEST_F(DisplayListTest, ShortAndEmptySaveBlocks) {
    Add(1, 0, 0, 0);
    const int32_t empty[] = {0, 0, 0, 0x00ABCDEF};
    draw.SetStateBlock(empty, sizeof empty);
    draw.LoadState();
    EXPECT_TRUE(draw.Entries().empty());
    EXPECT_EQ(draw.BackgroundColor(), 0x00ABCDEFu);
    // Counts far beyond the bytes present end the lists; nothing else is read.
    const int32_t lying[] = {1000000000, 0, 1, 2, 3, -1, 0, 1, 0x7FFFFFFF};
    draw.SetStateBlock(lying, sizeof lying);
    draw.LoadState();
    EXPECT_EQ(draw.Entries().size(), 1u);
    EXPECT_EQ(draw.BackgroundColor(), 0x00ABCDEFu);
}

TEST(DisplayEntry, SerializeWritesEightLittleEndianWords) {
    DisplayEntry e;
    e.slot = -1;
    e.number = 258;
    e.x = 3;
    e.y = -2;
    e.layer = 4;
    e.visible = 1;
    e.extra = -1;
    e.state = 0;
    e.Serialize();
    e.Serialize();  // cleared first
    ASSERT_EQ(e.buffer.Length(), 32);
    const uint8_t want[32] = {0xFF, 0xFF, 0xFF, 0xFF, 2, 1, 0, 0, 3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF,
                              4, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(e.buffer.Data(), want, 32));
    const DisplayEntry copy = e;
    EXPECT_EQ(copy.buffer.Length(), 0);
    EXPECT_EQ(copy.number, 258);
}
