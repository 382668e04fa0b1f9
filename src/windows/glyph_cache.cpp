/*
 * Keeps codes and masks in two parallel vectors that share one recency order, so each lookup,
 * insertion and eviction has to change both alike. Insert does not look for an existing entry, so
 * Find comes first for a code that may already be held.
 */
#include "windows/glyph_cache.h"

#include <algorithm>

GlyphMask* GlyphCache::Find(int32_t code) {
    auto it = std::find(codes_.begin(), codes_.end(), code);
    if (it == codes_.end()) return nullptr;
    size_t i = size_t(it - codes_.begin());
    // Slides the hit to the front and the entries before it back by one: a hit on C turns A B C D
    // into C A B D.
    std::rotate(codes_.begin(), it, it + 1);
    std::rotate(entries_.begin(), entries_.begin() + ptrdiff_t(i), entries_.begin() + ptrdiff_t(i) + 1);
    return entries_.front().get();
}

GlyphMask& GlyphCache::Insert(int32_t code, int32_t width, int32_t height) {
    std::unique_ptr<GlyphMask> entry;
    if (entries_.size() >= kMaxEntries) {
        entry = std::move(entries_.back());
        entries_.pop_back();
        codes_.pop_back();
    } else {
        entry = std::make_unique<GlyphMask>();
        if (entries_.capacity() < kMaxEntries) {
            entries_.reserve(kMaxEntries);
            codes_.reserve(kMaxEntries);
        }
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    entry->flag = 0;
    entry->code = code;
    entry->width = width;
    entry->height = height;
    entry->mask.assign(size_t(width) * size_t(height), 0);
    entries_.insert(entries_.begin(), std::move(entry));
    codes_.insert(codes_.begin(), code);
    return *entries_.front();
}

void GlyphCache::Clear() {
    entries_.clear();
    codes_.clear();
}
