/*
 * Each glyph layer starts with a Lookup in its own cache. On a miss the pair is drawn in one
 * colour on a surface filled with that colour's complement, and the pixels that match the colour
 * become the mask; a hit skips the drawing. Both render methods run in the same order, darkening,
 * then outline or shadow, then the main glyph, so that later layers land on top. They share
 * surface_ as scratch space, so a mask must be built before the next fill.
 */
#include "windows/glyph_renderer.h"

#include <algorithm>

#include "windows/glyph_masks.h"

namespace {

bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Differs from the colour in all 24 bits, so a background pixel cannot match it: 0x00FFFFFF gives
// 0, and 0 gives 0x00FFFFFF.
uint32_t Complement(uint32_t colour) { return ~colour & 0x00FFFFFF; }

// The cached mask of `code`, or null after making a fresh entry in `entry` that the caller
// fills. An entry of another cell size (a size change the caches were not emptied for) is
// rebuilt rather than used.
GlyphMask* Lookup(GlyphCache& cache, int32_t code, int32_t width, int32_t height, GlyphMask*& entry) {
    GlyphMask* found = cache.Find(code);
    if (found && found->width == width && found->height == height) return found;
    if (found) {
        // A negative size is held at 0, because converted to size_t it would ask for a huge mask.
        found->width = std::max(width, 0);
        found->height = std::max(height, 0);
        found->mask.assign(size_t(found->width) * size_t(found->height), 0);
        entry = found;
    } else {
        entry = &cache.Insert(code, width, height);
    }
    return nullptr;
}

}  // namespace

void DrawSjisPair(FontFace& face, Surface& surface, int32_t x, int32_t y, uint8_t b0, uint8_t b1,
                  uint32_t colour) {
    if (IsLeadByte(b0)) {
        face.DrawChar(surface, x, y, uint32_t(b0) << 8 | b1, colour);
        return;
    }
    // A zero first byte ends the pair: b1 is not drawn even when it is non-zero.
    if (b0 == 0) return;
    face.DrawChar(surface, x, y, b0, colour);
    // The sum is made in 64 bits, so a large x cannot overflow a signed 32-bit addition.
    if (b1 != 0) face.DrawChar(surface, int32_t(int64_t(x) + face.CharAdvance(b0)), y, b1, colour);
}

void GlyphRenderer::ClearGlyphCaches() {
    // Lookup compares only the code and the cell size, so after a font change that keeps the size,
    // old masks are replaced only if this has run.
    for (GlyphCache& c : caches_) c.Clear();
}

void GlyphRenderer::RenderGlyphPlain(Surface& frame, Point cell, uint8_t b0, uint8_t b1,
                                     const GlyphFontSet& fonts, const GlyphStyle& style) {
    const int32_t code = int32_t(b0) << 8 | b1;
    FontFace* font = fonts.plain[GlyphCharClass(uint32_t(code))].get();
    if (!font) return;
    const int32_t n = style.stroke_count;
    const int32_t w = style.advance;
    const int32_t h = style.line_height;
    const int32_t cell_w = n + w;

    if (style.darken) DarkenCell(frame, Rect::FromSize(cell.x, cell.y, style.pitch + w, h));

    if (style.outline || style.shadow) {
        const uint32_t colour = style.shadow_colour;
        // Outline wins when both flags are set. The two have separate caches because their masks
        // for one code differ.
        GlyphCache& cache = Cache(style.outline ? GlyphCacheKind::PlainOutline : GlyphCacheKind::PlainShadow);
        GlyphMask* entry = nullptr;
        GlyphMask* mask = Lookup(cache, code, cell_w, h, entry);
        if (!mask) {
            FillGlyphCell(surface_, cell_w, h, Complement(colour));
            if (style.outline) {
                const Point around[4] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
                for (Point d : around) DrawSjisPair(*font, surface_, d.x, d.y, b0, b1, colour);
            } else {
                // The shadow starts n pixels right and down of the main glyph: with n = 2 its
                // passes fall at x = 2 and 3, y = 2, against x = 0 and 1, y = 0.
                for (int32_t g = 0; g < n; ++g) DrawSjisPair(*font, surface_, n + g, n, b0, b1, colour);
            }
            BuildGlyphMask(surface_, colour, *entry);
            mask = entry;
        }
        BlitGlyphMask(frame, cell.x, cell.y, *mask, colour, false);
    }

    const uint32_t colour = style.text_colour;
    GlyphMask* entry = nullptr;
    GlyphMask* mask = Lookup(Cache(GlyphCacheKind::PlainMain), code, cell_w, h, entry);
    if (!mask) {
        FillGlyphCell(surface_, cell_w, h, Complement(colour));
        for (int32_t g = 0; g < n; ++g) DrawSjisPair(*font, surface_, g, 0, b0, b1, colour);
        BuildGlyphMask(surface_, colour, *entry);
        mask = entry;
    }
    BlitGlyphMask(frame, cell.x, cell.y, *mask, colour, true);
}

void GlyphRenderer::RenderGlyphSmooth(Surface& frame, Point cell, uint8_t b0, uint8_t b1,
                                      const GlyphFontSet& fonts, const GlyphStyle& style,
                                      const ColourStepTables& tables) {
    const int32_t code = int32_t(b0) << 8 | b1;
    FontFace* font = fonts.large[GlyphCharClass(uint32_t(code))].get();
    if (!font) return;
    const int32_t n = style.stroke_count;
    const int32_t w = style.advance;
    const int32_t h = style.line_height;
    const int32_t cell_w = n + w;

    if (style.darken) DarkenCell(frame, Rect::FromSize(cell.x, cell.y, style.pitch + w, h));

    if (style.outline || style.shadow) {
        const uint32_t colour = style.shadow_colour;
        GlyphCache& cache = Cache(style.outline ? GlyphCacheKind::SmoothOutline : GlyphCacheKind::SmoothShadow);
        GlyphMask* entry = nullptr;
        GlyphMask* mask = Lookup(cache, code, cell_w, h, entry);
        if (!mask) {
            // Four surface pixels stand for one frame pixel in each direction, while the cached
            // mask keeps the frame's cell size.
            FillGlyphCell(surface_, cell_w * 4, h * 4, Complement(colour));
            if (style.outline) {
                DrawSjisPair(*font, surface_, 5, 5, b0, b1, colour);
            } else {
                // Offsets are in quarter pixels of the frame: n = 2 draws at x = 4 and 5, y = 2,
                // which is 1 and 1.25 pixels right and half a pixel down.
                for (int32_t m = 0; m < n; ++m) DrawSjisPair(*font, surface_, n + m + 2, 2, b0, b1, colour);
            }
            BuildCoverageMask(surface_, colour, *entry);
            mask = entry;
        }
        BlendCoverageMask(frame, cell.x, cell.y, *mask, colour, 16, tables, StepTables::Shadow, false);
    }

    const uint32_t colour = style.text_colour;
    GlyphMask* entry = nullptr;
    GlyphMask* mask = Lookup(Cache(GlyphCacheKind::SmoothMain), code, cell_w, h, entry);
    if (!mask) {
        FillGlyphCell(surface_, cell_w * 4, h * 4, Complement(colour));
        for (int32_t m = 0; m < n; ++m) DrawSjisPair(*font, surface_, m, 0, b0, b1, colour);
        BuildCoverageMask(surface_, colour, *entry);
        mask = entry;
    }
    // The high byte is masked off both colours, so it cannot spoil the comparison. Without an
    // outline the highlight colour has no effect.
    const bool highlight = style.outline && (colour & 0x00FFFFFF) == (style.highlight_colour & 0x00FFFFFF);
    // Must come before the blend, which reads these tables. Pure white skips it, and gradient_
    // then still holds what the last other colour left.
    if (!IsPureWhite(colour)) gradient_.Prepare(colour, h);
    BlendCoverageMask(frame, cell.x, cell.y, *mask, colour, highlight ? 8 : 16, tables, StepTables::Text, true,
                      &gradient_);
}
