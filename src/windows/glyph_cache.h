// GlyphMask and GlyphCache: the masks of rendered characters, kept most recently used
// first, at most 500 per cache, found by the Shift-JIS code alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// One character cell's mask, one byte per pixel, rows from the bottom row of the cell
// upward: 0 or 1 for a plain glyph, the coverage 0..16 for a smooth one.
struct GlyphMask {
    int32_t flag = 0;  // 0: the cache owns the mask
    std::vector<uint8_t> mask;
    int32_t code = 0;
    int32_t width = 0;   // cell width in pixels
    int32_t height = 0;  // cell height in pixels

    uint8_t* Row(int32_t k) { return mask.data() + size_t(k) * size_t(width); }
    const uint8_t* Row(int32_t k) const { return mask.data() + size_t(k) * size_t(width); }
};

class GlyphCache {
public:
    static constexpr size_t kMaxEntries = 500;

    // The entry for `code`, moved to the front; null when there is none.
    GlyphMask* Find(int32_t code);
    // A new entry for `code` at the front with a zeroed mask of width x height; when the
    // cache is full the least recently used entry (at the back) makes room, and its storage
    // is reused.
    GlyphMask& Insert(int32_t code, int32_t width, int32_t height);
    void Clear();

    size_t Size() const { return entries_.size(); }
    // Entry i, 0 the most recently used.
    const GlyphMask& At(size_t i) const { return *entries_[i]; }

private:
    std::vector<int32_t> codes_;  // codes_[i] == entries_[i]->code
    std::vector<std::unique_ptr<GlyphMask>> entries_;
};
