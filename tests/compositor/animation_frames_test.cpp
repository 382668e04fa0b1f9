// Frame-list animations: the entry's base-254 frame records, the advance by the pass
// time, and the cache by number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/picture_cache.h"
#include "compositor/animation.h"
#include "gamedata/animation_builder.h"
#include "gamedata/picture_builder.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class SquareSource : public PictureEntrySource {
public:
    std::vector<uint8_t> ReadPictureEntry(int32_t n) override {
        ++reads;
        OwnPicture p(3 + n, 2, 0);
        const std::string bytes = BuildOwnPictureEntry(p);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    int reads = 0;
};

}  // namespace

TEST(FrameListAnimation, RecordsAreBase254WithAnEmptyHighDigit) {
    // 01 05 xx 00 C8 xx: picture 259, 200 ms; FF 07 xx FF 32 xx: picture 7, 50 ms.
    const std::string entry("\x02\x00\x00\x00" "\x01\x05\x99\x00\xC8\x99" "\xFF\x07\x99\xFF\x32\x99", 16);
    CAnimation a;
    a.ParseFrames(Bytes(entry));
    ASSERT_EQ(a.frames.size(), 2u);
    EXPECT_EQ(a.frames[0].picture, 259);
    EXPECT_EQ(a.frames[0].duration, 200);
    EXPECT_EQ(a.frames[1].picture, 7);
    EXPECT_EQ(a.frames[1].duration, 50);
    // The builder writes the same form.
    CAnimation b;
    b.ParseFrames(Bytes(BuildFrameListAnimation({{259, 200}, {7, 50}})));
    ASSERT_EQ(b.frames.size(), 2u);
    EXPECT_EQ(b.frames[0].picture, 259);
    EXPECT_EQ(b.frames[1].duration, 50);
}

TEST(FrameListAnimation, OnlyWholeRecordsAreRead) {
    const std::string full = BuildFrameListAnimation({{1, 10}, {2, 20}, {3, 30}}, 200);
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        CAnimation a;
        a.ParseFrames(Bytes(full.substr(0, cut)));
        EXPECT_EQ(a.frames.size(), cut < 4 ? 0u : (cut - 4) / 6);
    }
}

TEST(FrameListAnimation, AdvanceChangesOnceTheDurationHasPassed) {
    CAnimation a;
    a.ParseFrames(Bytes(BuildFrameListAnimation({{1, 100}, {2, 100}, {3, 100}})));
    EXPECT_EQ(a.Start(), 3);
    std::vector<int32_t> changes;
    for (int pass = 1; pass <= 12; ++pass)
        if (a.Advance(30)) changes.push_back(pass * 100 + a.picture);
    // Elapsed 120 >= 100 at the fourth pass; the remainder is dropped; the list loops.
    EXPECT_EQ(changes, (std::vector<int32_t>{402, 803, 1201}));
    EXPECT_EQ(a.previous_picture, 3);
    // A frame of 0 ms changes at every advance.
    CAnimation z;
    z.ParseFrames(Bytes(BuildFrameListAnimation({{1, 0}, {2, 0}})));
    z.Start();
    EXPECT_EQ(z.Advance(0), 1);
    EXPECT_EQ(z.Advance(0), 1);
    EXPECT_EQ(z.picture, 1);
}

TEST(FrameListAnimation, CacheLoadsOnceAndKeepsNothingEmpty) {
    PictureCache cache;
    cache.Reset(8);
    SquareSource source;
    AnimationCache animations;
    const std::vector<uint8_t> entry = Bytes(BuildFrameListAnimation({{1, 100}, {2, 100}}));
    EXPECT_EQ(animations.LoadAnimationFromBytes(4, 10, 20, entry, cache, source), 1);
    CAnimation* a = animations.Find(4);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 4);  // frame 0's picture
    EXPECT_EQ(a->height, 2);
    EXPECT_EQ(cache.GetCachedPicture(2)->ref_count, 1);
    // Loading it again moves it and reads nothing.
    EXPECT_EQ(animations.LoadAnimationFromBytes(4, 30, 40, entry, cache, source), 0);
    EXPECT_EQ(a->x, 30);
    EXPECT_EQ(source.reads, 2);
    // An entry without frames is not cached.
    EXPECT_EQ(animations.LoadAnimationFromBytes(5, 0, 0, Bytes(BuildFrameListAnimation({})), cache, source), 0);
    EXPECT_EQ(animations.Find(5), nullptr);
    EXPECT_EQ(animations.Size(), 1u);
    animations.ReleaseAnimation(4);
    EXPECT_EQ(animations.Find(4), nullptr);
    animations.ReleaseAnimation(4);  // nothing cached: nothing happens
}
