// HeadlessFonts: faces without font files, for tests. Every character is a filled box
// whose size depends on the code and the face, so a test can compute exactly which pixels
// a character sets.
#pragma once

#include <string>
#include <vector>

#include "platform/fonts.h"
#include "platform/geometry.h"

class HeadlessFonts : public Fonts {
public:
    // The face names (Shift-JIS) the list reports, in the given order; a face the game names
    // that is not among them falls back to the first. An empty list has no faces at all.
    HeadlessFonts();
    explicit HeadlessFonts(std::vector<std::string> faces) : faces_(std::move(faces)) {}

    std::vector<std::string> JapaneseFaces() override { return faces_; }
    std::unique_ptr<FontFace> CreateFace(const std::string& face_name, int32_t height) override;

    // Metrics of a face created at `height`: cell height and ascent.
    static int32_t CellFor(int32_t height);
    static int32_t AscentFor(int32_t cell) { return cell - cell / 8; }
    // Advance of a character: the cell height for a two-byte character, half of it for a
    // one-byte one, 0 for a code that is not a Shift-JIS character.
    static int32_t AdvanceFor(int32_t cell, uint32_t code);
    // The box a character fills, relative to the top-left of its cell; empty for spaces and
    // codes that are not characters. `face_index` is the face's place in the list.
    static Rect GlyphBox(int32_t face_index, int32_t cell, uint32_t code);

    // Every face created so far: its list index and height, in creation order.
    struct Created {
        int32_t face_index = 0;
        int32_t height = 0;
    };
    const std::vector<Created>& CreatedFaces() const { return created_; }

private:
    std::vector<std::string> faces_;
    std::vector<Created> created_;
};
