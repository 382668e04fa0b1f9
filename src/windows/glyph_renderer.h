// GlyphRenderer: draws one character of the message window into the frame buffer. The
// character is drawn unsmoothed into a private glyph surface, turned into a mask by colour
// match, cached by its code, and written (plain path) or blended by 4 x 4 coverage (smooth
// path) into the frame buffer, with an optional outline or shadow and darkened cell, and the
// vertical gradient on the main glyph.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/fonts.h"
#include "platform/geometry.h"
#include "platform/surface.h"
#include "windows/glyph_cache.h"
#include "windows/glyph_masks.h"
#include "windows/glyph_tables.h"

// The seven fonts of the message window: plain and 4x-height per character class, ruby.
struct GlyphFontSet {
    std::unique_ptr<FontFace> plain[3];
    std::unique_ptr<FontFace> large[3];
    std::unique_ptr<FontFace> ruby;
};

// What the window's fields say about the character being drawn.
struct GlyphStyle {
    int32_t stroke_count = 0;  // N: passes one pixel apart; the cell is N wider
    int32_t advance = 0;       // w
    int32_t line_height = 0;   // h
    int32_t pitch = 0;         // p
    bool shadow = false;
    bool outline = true;
    bool darken = false;
    uint32_t text_colour = 0x00FFFFFF;
    uint32_t shadow_colour = 0;
    uint32_t highlight_colour = 0;
};

enum class GlyphCacheKind { SmoothMain, SmoothShadow, SmoothOutline, PlainMain, PlainShadow, PlainOutline };

// Draws a two-byte text pair as text output of two bytes does: one character when the first
// byte leads a two-byte character, else each non-zero byte as a one-byte character, the
// second after the first's advance.
void DrawSjisPair(FontFace& face, Surface& surface, int32_t x, int32_t y, uint8_t b0, uint8_t b1,
                  uint32_t colour);

class GlyphRenderer {
public:
    // The glyph surface: the frame buffer's size.
    void SetSurfaceSize(int32_t width, int32_t height) { surface_.Resize(width, height); }
    Surface& GlyphSurface() { return surface_; }

    // The character pair (plain bytes) with the top-left of its cell at `cell` of the frame.
    // Without a font for the pair's class nothing is drawn.
    void RenderGlyphPlain(Surface& frame, Point cell, uint8_t b0, uint8_t b1, const GlyphFontSet& fonts,
                          const GlyphStyle& style);
    void RenderGlyphSmooth(Surface& frame, Point cell, uint8_t b0, uint8_t b1, const GlyphFontSet& fonts,
                           const GlyphStyle& style, const ColourStepTables& tables);

    GlyphCache& Cache(GlyphCacheKind kind) { return caches_[int(kind)]; }
    // Empties the six caches (their masks depend on the fonts and sizes in use).
    void ClearGlyphCaches();

private:
    Surface surface_;
    GlyphCache caches_[6];
    GradientTables gradient_;
};
