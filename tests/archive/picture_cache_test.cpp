/*
 * Drives a picture cache through loads and releases against an in-memory source that logs its
 * calls. The fixture gives the source eight small entries and resets the cache to the same number,
 * so each test starts with nothing loaded. A first load reads, reports and decodes an entry, while
 * later loads of that number reuse the object and raise its reference count. Releases lower the
 * count or ignore it, and a deleted picture is emptied in place, which tests see through the
 * shared pointers they still hold.
 */
#include "archive/picture_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "archive/script_exception.h"
#include "gamedata/picture_builder.h"

namespace {

class FakeSource : public PictureEntrySource {
public:
    std::vector<uint8_t> ReadPictureEntry(int32_t n) override {
        reads.push_back(n);
        // at() throws for a number without an entry, so an unexpected read fails the test instead
        // of yielding empty bytes.
        const std::string& e = entries.at(n);
        return std::vector<uint8_t>(e.begin(), e.end());
    }
    void OnPictureRead(int32_t n) override { seen.push_back(n); }

    std::map<int32_t, std::string> entries;
    std::vector<int32_t> reads;
    std::vector<int32_t> seen;
};

std::string FlatEntry(int32_t w, int32_t h) {
    OwnPicture own(w, h, 0);
    return BuildOwnPictureEntry(own);
}

struct CacheFixture : ::testing::Test {
    CacheFixture() {
        // Widths run from 1 to 8 at height 2, so picture 3 is 4 x 2 and a rectangle can be traced
        // to its picture.
        for (int32_t n = 0; n < 8; ++n) source.entries[n] = FlatEntry(n + 1, 2);
        cache.Reset(8);
    }
    PicturePtr Load(int32_t n, int32_t times = 1) {
        // Each pass adds one reference, and only the first one for an uncached number reads the
        // source; Load(4, 2) therefore leaves a count of 2.
        for (int32_t i = 0; i < times; ++i) cache.LoadPicture(n, 0, 0, source);
        return cache.GetCachedPicture(n);
    }
    FakeSource source;
    PictureCache cache;
};

}  // namespace

TEST_F(CacheFixture, SecondLoadSharesThePictureAndMovesIt) {
    EXPECT_EQ(cache.LoadPicture(3, 10, 20, source), 1);
    PicturePtr first = cache.GetCachedPicture(3);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->number, 3);
    EXPECT_EQ(first->ref_count, 1);
    EXPECT_EQ(first->x, 10);
    // The first load stores the position but leaves the screen rectangle empty; the repeat load
    // below fills it, with 30 + 4 and 40 + 2 as its far corner.
    EXPECT_TRUE(first->screen_rect.IsEmpty());
    EXPECT_EQ(first->code_base, 233);

    EXPECT_EQ(cache.LoadPicture(3, 30, 40, source), 0);
    EXPECT_EQ(cache.GetCachedPicture(3), first);
    EXPECT_EQ(first->ref_count, 2);
    EXPECT_EQ(first->x, 30);
    EXPECT_EQ(first->y, 40);
    EXPECT_EQ(first->screen_rect, (Rect{30, 40, 34, 42}));
    EXPECT_EQ(source.reads, (std::vector<int32_t>{3}));
    EXPECT_EQ(source.seen, (std::vector<int32_t>{3}));
}

TEST_F(CacheFixture, NumbersOutsideTheCategoryLoadNothing) {
    for (int32_t n : {-1, 8, 9999}) {
        EXPECT_EQ(cache.LoadPicture(n, 0, 0, source), 0);
        EXPECT_EQ(cache.GetCachedPicture(n), nullptr);
    }
    EXPECT_TRUE(source.reads.empty());
    // A picture stored by hand under such a number is found and counted like any other.
    PicturePtr made = NewPicture();
    made->number = CPicture::kRuntimePicture;
    made->width = 2;
    made->height = 2;
    cache.SetCachedPicture(9999, made);
    // No read takes place, yet the load counts: the reference count goes from 0 to 1 and the
    // rectangle ends at 1 + 2 on both axes.
    EXPECT_EQ(cache.LoadPicture(9999, 1, 1, source), 0);
    EXPECT_EQ(made->ref_count, 1);
    EXPECT_EQ(made->screen_rect, (Rect{1, 1, 3, 3}));
}

TEST_F(CacheFixture, DecodeErrorsCacheNothing) {
    // A 4 x 4 picture needs 48 colour bytes, so 20 bytes in total cannot hold it.
    source.entries[2] = FlatEntry(4, 4).substr(0, 20);
    EXPECT_THROW(cache.LoadPicture(2, 0, 0, source), ScriptException);
    EXPECT_EQ(cache.GetCachedPicture(2), nullptr);
    source.entries[2] = FlatEntry(4, 4);
    EXPECT_EQ(cache.LoadPicture(2, 0, 0, source), 1);
    EXPECT_EQ(source.seen, (std::vector<int32_t>{2, 2}));  // read before decoding, both times
}

TEST_F(CacheFixture, DeletedPicturesGoStaleForTheirHolders) {
    PicturePtr held = Load(4, 2);
    ASSERT_EQ(held->ref_count, 2);
    EXPECT_FALSE(cache.ReleaseReferences(4));
    EXPECT_EQ(cache.GetCachedPicture(4), held);
    EXPECT_TRUE(cache.ReleaseReferences(4));
    EXPECT_EQ(cache.GetCachedPicture(4), nullptr);
    // The holder still has a valid object that draws nothing.
    EXPECT_EQ(held->number, -1);
    EXPECT_EQ(held->color.Data(), nullptr);
    EXPECT_EQ(held->width, 0);
    // Loading again makes a new picture; the stale one stays stale.
    PicturePtr again = Load(4);
    EXPECT_NE(again, held);
    EXPECT_EQ(again->ref_count, 1);
    // Deleting clears the pointer but keeps the key, so the map still has all eight entries.
    EXPECT_EQ(cache.Entries().size(), 8u);

    cache.ReleasePicture(4);  // whatever its count
    EXPECT_EQ(cache.GetCachedPicture(4), nullptr);
    EXPECT_EQ(again->number, -1);
    cache.ReleasePicture(5);  // nothing cached: nothing happens
    EXPECT_EQ(cache.Entries().count(4), 1u);

    PicturePtr a = Load(1);
    PicturePtr b = Load(2);
    cache.ReleaseAll();
    EXPECT_EQ(a->number, -1);
    EXPECT_EQ(b->number, -1);
    EXPECT_EQ(cache.Entries().size(), 8u);
}

TEST_F(CacheFixture, SlotReleasesFollowTheUseCounts) {
    // Pictures 0..5 with reference counts 3, 3, 2, 1, 1, 1.
    Load(0, 3);
    Load(1, 3);
    Load(2, 2);
    Load(3);
    Load(4);
    Load(5);
    const std::vector<int32_t> pictures = {0, 1, -1, 2, 3};
    std::vector<int32_t> uses = {3, 1, 5, -1, 1};
    const std::vector<int32_t> extras = {4, -1, -1};
    const std::vector<int32_t> extra_list = {5};

    cache.ReleaseSlotPictures(true, pictures, uses, extras, extra_list);  // shown: nothing
    EXPECT_EQ(uses, (std::vector<int32_t>{3, 1, 5, -1, 1}));
    EXPECT_EQ(cache.GetCachedPicture(4)->ref_count, 1);

    // Element 1 has picture 1 with 3 references and 1 use, leaving 2; element 4 takes picture 3
    // from 1 to 0. Both use counts are then zeroed, while the skipped elements keep theirs.
    cache.ReleaseSlotPictures(false, pictures, uses, extras, extra_list);
    EXPECT_EQ(cache.GetCachedPicture(0)->ref_count, 3);  // the first element is never touched
    EXPECT_EQ(cache.GetCachedPicture(1)->ref_count, 2);
    EXPECT_EQ(cache.GetCachedPicture(2)->ref_count, 2);  // negative use count: skipped
    EXPECT_EQ(cache.GetCachedPicture(3), nullptr);       // count reached 0
    EXPECT_EQ(cache.GetCachedPicture(4), nullptr);       // extra: deleted outright
    EXPECT_EQ(cache.GetCachedPicture(5), nullptr);       // extra list: deleted outright
    EXPECT_EQ(uses, (std::vector<int32_t>{3, 0, 5, -1, 0}));
}

TEST_F(CacheFixture, SlotReleaseKeepingTheCurrentFrame) {
    Load(1, 2);
    Load(2, 2);
    Load(6);
    Load(7);
    const std::vector<int32_t> pictures = {0, 1, 2};
    const std::vector<int32_t> extras = {6, 7, -1};
    std::vector<int32_t> uses = {0, 2, 2};
    // Shown: the loop still runs, the extras stay.
    cache.ReleaseSlotPicturesKeepCurrent(true, pictures, uses, 2, extras);
    // Picture 1 loses both of its 2 references; the argument 2 spares the last element, so its
    // picture and use count stay at 2.
    EXPECT_EQ(cache.GetCachedPicture(1), nullptr);
    EXPECT_EQ(cache.GetCachedPicture(2)->ref_count, 2);
    EXPECT_EQ(uses, (std::vector<int32_t>{0, 0, 2}));
    EXPECT_TRUE(cache.GetCachedPicture(6));
    cache.ReleaseSlotPicturesKeepCurrent(false, pictures, uses, 2, extras);
    EXPECT_EQ(cache.GetCachedPicture(6), nullptr);
    EXPECT_EQ(cache.GetCachedPicture(7), nullptr);
    EXPECT_EQ(cache.GetCachedPicture(2)->ref_count, 2);
}
