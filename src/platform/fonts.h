// Fonts: the Japanese faces the game draws its text with. The game holds text as
// Shift-JIS and does its own smoothing, so a face here only has to put one character's
// pixels, unsmoothed, in one exact colour into a Surface; the game turns those pixels into
// masks by colour match.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Surface;

// One face at one size. A face may not outlive the Fonts that created it.
class FontFace {
public:
    virtual ~FontFace() = default;

    // Cell height (ascent plus descent) and ascent, in pixels.
    virtual int32_t CellHeight() const = 0;
    virtual int32_t Ascent() const = 0;

    // Draws one Shift-JIS character: `code` below 0x100 is a one-byte character, otherwise
    // lead byte x 256 + trail byte. (x, y) is the top-left of the character cell in screen
    // coordinates of the surface (y downward); the baseline lies Ascent() rows below y.
    // Monochrome, no anti-aliasing, transparent background, clipped to the surface.
    // `colour` is 0x00BBGGRR. A code that is not a CP932 character, or one the face has no
    // glyph for, draws nothing.
    virtual void DrawChar(Surface& surface, int32_t x, int32_t y, uint32_t code, uint32_t colour) = 0;

    // Advance width of one character in pixels (0 for a code that is not a character).
    virtual int32_t CharAdvance(uint32_t code) = 0;
    // Width of Shift-JIS text: the sum of its characters' advances. A lead byte at the end
    // counts for nothing.
    virtual int32_t MeasureText(std::string_view sjis) = 0;
};

class Fonts {
public:
    virtual ~Fonts() = default;

    // The faces that cover Japanese: one entry per family, in a stable sorted order, names in
    // Shift-JIS of at most 31 bytes (never a half character).
    virtual std::vector<std::string> JapaneseFaces() = 0;

    // Creates `face_name` (Shift-JIS) at `height`: a positive height is the cell height
    // (ascent plus descent), a negative one the character height (the em, cell height less
    // the internal leading), 0 a default size. A face the machine lacks is replaced by the
    // best Japanese face. Null only when no Japanese face exists at all.
    virtual std::unique_ptr<FontFace> CreateFace(const std::string& face_name, int32_t height) = 0;

    // The entry of JapaneseFaces() that CreateFace(face_name) would use for a face the
    // machine lacks; empty when the backend cannot tell.
    virtual std::string MatchFace(const std::string& face_name) {
        (void)face_name;
        return {};
    }
};
