// PictureCache: the pictures read from the archive, under their picture number (the
// entry number in category b), shared through their reference count.
//
// The cache holds each picture by std::shared_ptr and so may anyone who draws it (the
// display list, slots). When the game's reference count says a picture is deleted, the
// cache discards it (number -1, planes freed) and clears its slot: a holder that still
// has it draws nothing, and never touches freed memory.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "archive/picture.h"

// Where the cache reads picture entries from (the archive manager).
class PictureEntrySource {
public:
    virtual ~PictureEntrySource() = default;
    // The unpacked bytes of picture entry n, 0 <= n < the cache's count, with the patch
    // rule for pictures. Throws ScriptException when the entry cannot be read.
    virtual std::vector<uint8_t> ReadPictureEntry(int32_t n) = 0;
    // Called when picture n has been read from the archive, before it is decoded (the
    // picture seen flags).
    virtual void OnPictureRead(int32_t /*n*/) {}
};

class PictureCache {
public:
    PictureCache() = default;
    // Deletes every cached picture.
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Deletes every cached picture and makes the keys 0 to count - 1, with no picture.
    void Reset(int32_t count);
    // The number of category-b entries given to Reset.
    int32_t Count() const { return count_; }

    // Services for decoding (image decoder, message-box window).
    void SetDecodeServices(const PictureDecodeServices& services) { services_ = services; }

    // Returns 1 when picture n was read and decoded now, 0 otherwise:
    // - cached (and not discarded): its x, y and screen rectangle (x, y, x + width,
    //   y + height) are set, one reference is added, 0;
    // - n outside 0..count - 1: nothing happens, 0;
    // - else the entry is read and decoded into a new picture at x, y (screen
    //   rectangle empty) with number n and reference count 1, cached under n, 1.
    // A read or decoding error throws ScriptException; nothing is cached then.
    int LoadPicture(int32_t n, int32_t x, int32_t y, PictureEntrySource& source);

    // Whether LoadPicture(n) would succeed: true for a cached picture and for n outside
    // 0..count - 1 (nothing to load); otherwise the entry is read and decoded into a
    // picture that is thrown away (nothing is cached).
    bool Loads(int32_t n, PictureEntrySource& source) const;

    // The cached picture n, or null.
    PicturePtr GetCachedPicture(int32_t n) const;
    // Stores `picture` under n (null clears the slot; the old picture is not deleted).
    void SetCachedPicture(int32_t n, PicturePtr picture);

    // Deletes the cached picture n at once, whatever its reference count, and clears
    // its slot (the key stays). Nothing cached: nothing happens.
    void ReleasePicture(int32_t n);
    // Subtracts `count` from the reference count of the cached picture n; at 0 or below
    // the picture is deleted and its slot cleared. Returns true when it was deleted.
    bool ReleaseReferences(int32_t n, int32_t count = 1);
    // Deletes every cached picture; the keys stay (restoring a save).
    void ReleaseAll();

    // The picture releases of an animation slot. `pictures` is the slot's picture list
    // (numbers, -1 none) and `use_counts` the slot's use count of each element.
    // Nothing happens while `shown` is set. Otherwise, from the second element on,
    // elements that are -1 or have a negative use count are skipped; for the others the
    // use count is subtracted from the picture's reference count (deleted at 0 or
    // below) and set to 0. Then the pictures under `extra_numbers` (not -1) and under
    // every number of `extra_list` are deleted outright.
    void ReleaseSlotPictures(bool shown, std::span<const int32_t> pictures,
                             std::span<int32_t> use_counts,
                             std::span<const int32_t> extra_numbers,
                             std::span<const int32_t> extra_list);
    // The same loop, shown or not, skipping the element at `current_index`; then, while
    // `shown` is clear, the pictures under the first two of `extra_numbers` are deleted
    // outright.
    void ReleaseSlotPicturesKeepCurrent(bool shown, std::span<const int32_t> pictures,
                                        std::span<int32_t> use_counts, int32_t current_index,
                                        std::span<const int32_t> extra_numbers);

    // Every key with its picture (null where none), in number order.
    const std::map<int32_t, PicturePtr>& Entries() const { return pictures_; }

private:
    void DeleteSlot(int32_t n);
    void ReleaseListReferences(std::span<const int32_t> pictures, std::span<int32_t> use_counts,
                               int32_t skip_index);

    std::map<int32_t, PicturePtr> pictures_;
    int32_t count_ = 0;
    PictureDecodeServices services_;
};
