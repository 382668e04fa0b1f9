/*
 * Maps picture numbers to shared pictures and counts how many uses each one has. Reset lays out
 * empty slots, LoadPicture fills a slot or adds a reference to it, and the release methods lower
 * the count or empty the slot directly. Discarding marks the shared object itself, so other
 * holders see the deletion too. Reset has to come before loading, since with a count of zero
 * LoadPicture reads nothing.
 */
#include "archive/picture_cache.h"

#include <utility>

#include "archive/script_exception.h"

PictureCache::~PictureCache() { ReleaseAll(); }

void PictureCache::Reset(int32_t count) {
    ReleaseAll();
    pictures_.clear();
    count_ = count > 0 ? count : 0;
    for (int32_t n = 0; n < count_; ++n) pictures_.emplace_hint(pictures_.end(), n, nullptr);
}

int PictureCache::LoadPicture(int32_t n, int32_t x, int32_t y, PictureEntrySource& source) {
    auto it = pictures_.find(n);
    // A discarded picture may still sit in its slot; it counts as absent here, so the entry is
    // read again and replaces it.
    if (it != pictures_.end() && it->second && it->second->number != CPicture::kNoPicture) {
        CPicture& cached = *it->second;
        cached.x = x;
        cached.y = y;
        cached.screen_rect = Rect::FromSize(x, y, cached.width, cached.height);
        ++cached.ref_count;
        return 0;
    }
    // Tested after the lookup, so a picture stored by SetCachedPicture under a number outside this
    // range is still found.
    if (n < 0 || n >= count_) return 0;

    const std::vector<uint8_t> entry = source.ReadPictureEntry(n);
    PicturePtr picture = NewPicture();
    picture->x = x;
    picture->y = y;
    source.OnPictureRead(n);
    picture->number = n;
    picture->Decode(entry.data(), entry.size(), services_);
    picture->ref_count = 1;
    // Stored last: if reading or decoding throws, the slot is left as it was.
    SetCachedPicture(n, std::move(picture));
    return 1;
}

bool PictureCache::Loads(int32_t n, PictureEntrySource& source) const {
    auto it = pictures_.find(n);
    if (it != pictures_.end() && it->second && it->second->number != CPicture::kNoPicture) return true;
    if (n < 0 || n >= count_) return true;
    // OnPictureRead is not called, so a trial load is not reported as a read. Exceptions other
    // than ScriptException pass through to the caller.
    try {
        const std::vector<uint8_t> entry = source.ReadPictureEntry(n);
        PicturePtr scratch = NewPicture();
        scratch->Decode(entry.data(), entry.size(), services_);
    } catch (const ScriptException&) {
        return false;
    }
    return true;
}

PicturePtr PictureCache::GetCachedPicture(int32_t n) const {
    auto it = pictures_.find(n);
    return it == pictures_.end() ? nullptr : it->second;
}

void PictureCache::SetCachedPicture(int32_t n, PicturePtr picture) {
    pictures_[n] = std::move(picture);
}

void PictureCache::DeleteSlot(int32_t n) {
    auto it = pictures_.find(n);
    if (it == pictures_.end() || !it->second) return;
    // The slot is emptied first, while the local pointer keeps the picture alive for Discard.
    PicturePtr picture = std::exchange(it->second, nullptr);
    picture->Discard();
}

void PictureCache::ReleasePicture(int32_t n) { DeleteSlot(n); }

bool PictureCache::ReleaseReferences(int32_t n, int32_t count) {
    auto it = pictures_.find(n);
    if (it == pictures_.end() || !it->second) return false;
    CPicture& picture = *it->second;
    // Computed in 64 bits and held at INT32_MIN so that a large count cannot wrap to a positive
    // value. With 3 references and a count of 5 the result is -2, and the picture is deleted.
    picture.ref_count = int32_t(int64_t(picture.ref_count) - count < INT32_MIN
                                    ? INT32_MIN
                                    : int64_t(picture.ref_count) - count);
    if (picture.ref_count > 0) return false;
    DeleteSlot(n);
    return true;
}

void PictureCache::ReleaseAll() {
    for (auto& [n, picture] : pictures_) {
        if (picture) std::exchange(picture, nullptr)->Discard();
    }
}

void PictureCache::ReleaseListReferences(std::span<const int32_t> pictures,
                                         std::span<int32_t> use_counts, int32_t skip_index) {
    const size_t n = pictures.size() < use_counts.size() ? pictures.size() : use_counts.size();
    // Element 0 is never released here. An index of -1 skips nothing.
    for (size_t i = 1; i < n; ++i) {
        if (int64_t(i) == skip_index) continue;
        if (pictures[i] == -1 || use_counts[i] < 0) continue;
        ReleaseReferences(pictures[i], use_counts[i]);
        // Zeroed so a repeated call does not subtract the same uses twice.
        use_counts[i] = 0;
    }
}

void PictureCache::ReleaseSlotPictures(bool shown, std::span<const int32_t> pictures,
                                       std::span<int32_t> use_counts,
                                       std::span<const int32_t> extra_numbers,
                                       std::span<const int32_t> extra_list) {
    if (shown) return;
    ReleaseListReferences(pictures, use_counts, -1);
    for (int32_t number : extra_numbers) {
        if (number != -1) DeleteSlot(number);
    }
    for (int32_t number : extra_list) DeleteSlot(number);
}

void PictureCache::ReleaseSlotPicturesKeepCurrent(bool shown, std::span<const int32_t> pictures,
                                                  std::span<int32_t> use_counts,
                                                  int32_t current_index,
                                                  std::span<const int32_t> extra_numbers) {
    ReleaseListReferences(pictures, use_counts, current_index);
    if (shown) return;
    for (size_t i = 0; i < extra_numbers.size() && i < 2; ++i) {
        if (extra_numbers[i] != -1) DeleteSlot(extra_numbers[i]);
    }
}
