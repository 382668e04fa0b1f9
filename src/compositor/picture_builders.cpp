/*
 * Composes new pictures out of ones already loaded, which are only read. Each builder allocates a
 * zeroed picture, copies its cells in and then sets the masks for sources that lack them; that
 * last step must follow the copy, since it overwrites mask bytes in the copied rows. Input that
 * cannot be used gives a 0 x 0 picture instead of null, except a frame cell of 0, which throws.
 */
#include "compositor/picture_builders.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "archive/script_exception.h"

namespace {

constexpr uint8_t kAllPlanes = CPicture::kFlagMasks | CPicture::kFlagDrawMask | CPicture::kFlagAlpha;

// Negative sizes become 0 and products too large for int32 stop at its maximum.
int32_t ClampInt(int64_t v) { return int32_t(std::clamp<int64_t>(v, 0, INT32_MAX)); }

// The masks of memory rows [row0, row1), columns [0, w) after `part` was copied there: a
// part without a draw mask is drawn as it is, one without an alpha plane not blended.
void TakeMasksOf(CPicture& picture, const CPicture& part, int32_t row0, int32_t row1, int32_t w) {
    // A cell may reach outside the picture: one with top -10 and bottom 20 touches rows 0 to 19
    // only.
    row0 = std::max(row0, 0);
    row1 = std::min(row1, picture.height);
    w = std::min(w, picture.width);
    const bool drawn = !part.HasDrawMask() && picture.draw_mask.Data();
    const bool unblended = !part.HasAlpha() && picture.blend_mask.Data();
    if (!drawn && !unblended) return;
    for (int32_t row = row0; row < row1; ++row) {
        const size_t at = size_t(row) * size_t(picture.width);
        if (drawn) std::memset(picture.draw_mask.Data() + at, 1, size_t(std::max(w, 0)));
        if (unblended) std::memset(picture.blend_mask.Data() + at, 0, size_t(std::max(w, 0)));
    }
}

// A picture of the given size at (0, 0) with every plane present and zeroed.
PicturePtr CreateBuiltPicture(int32_t width, int32_t height, uint8_t flags) {
    PicturePtr picture = NewPicture();
    // All planes are allocated whatever `flags` says; the argument only replaces the flags
    // recorded on the picture.
    picture->Allocate(width, height, CPicture::kFlagMasks | CPicture::kFlagDrawMask | CPicture::kFlagAlpha);
    picture->flags = flags;
    picture->x = 0;
    picture->y = 0;
    picture->screen_rect = Rect{0, 0, picture->width, picture->height};
    return picture;
}

}  // namespace

PicturePtr BuildFramePicture(int32_t width, int32_t height, int32_t cell, const std::vector<PicturePtr>& parts) {
    if (cell == 0) throw ScriptException("Create Sepalate Pict Cude=0\n");
    // The size is tested first, so the search never runs past a short list. Parts after the ninth
    // are ignored.
    if (cell < 0 || parts.size() < 9 || std::any_of(parts.begin(), parts.begin() + 9, [](const PicturePtr& p) { return !p; }))
        return CreateBuiltPicture(0, 0, kAllPlanes);
    // With a cell of 32, a width of 100 leaves 4 and gives 3 columns, while 116 leaves 20, more
    // than 16, and gives 4.
    const int32_t columns = std::max(width, 0) / cell + (std::max(width, 0) % cell > cell / 2 ? 1 : 0);
    const int32_t rows = std::max(height, 0) / cell + (std::max(height, 0) % cell > cell / 2 ? 1 : 0) + 1;
    PicturePtr box = CreateBuiltPicture(ClampInt(int64_t(columns) * cell), ClampInt(int64_t(rows) * cell), 0);
    for (int32_t e = 0; e < rows; ++e) {
        // The first row's rule comes first: a one-row picture uses parts 0, 1 and 2.
        const int32_t row_class = e == 0 ? 0 : (e == rows - 1 ? 2 : 1);
        for (int32_t i = 0; i < columns; ++i) {
            const int32_t column_class = i == 0 ? 0 : (i == columns - 1 ? 2 : 1);
            // In a middle row the last column takes part 3 * 1 + 2 = 5. A single column counts as
            // the first.
            const CPicture& part = *parts[3 * size_t(row_class) + size_t(column_class)];
            box->CopyRectIn(part, Rect{i * cell, e * cell, i * cell + cell, e * cell + cell});
            TakeMasksOf(*box, part, e * cell, e * cell + cell, box->width);
        }
    }
    return box;
}

PicturePtr BuildStackedListPicture(int32_t width, int32_t height, int32_t count, int32_t highlighted,
                                   const CPicture* highlighted_picture, const CPicture* normal_picture,
                                   std::vector<Rect>* cells) {
    if (count <= 0 || !highlighted_picture || !normal_picture) return CreateBuiltPicture(0, 0, kAllPlanes);
    // Transparent wherever no cell is copied.
    PicturePtr list = CreateBuiltPicture(width, height, 0);
    // The remainder is left over: a height of 100 with 3 items gives cells of 33, and memory row
    // 99 belongs to none.
    const int32_t cell_height = list->height / count;
    // The highlighted picture's size is used for both kinds of cell.
    const int32_t pw = highlighted_picture->width, ph = highlighted_picture->height;
    for (int32_t j = 0; j < count; ++j) {
        // Cells count from the bottom, items from the top.
        const bool lit = highlighted != -1 && j == count - highlighted - 1;
        // With 4 items, item 0 is lit at j = 3. A highlighted index of 4 or more matches no cell.
        const CPicture& source = lit ? *highlighted_picture : *normal_picture;
        const int32_t bottom = cell_height * (j + 1);
        const Rect cell{0, bottom - ph, pw, bottom};
        list->CopyRectIn(source, cell);
        TakeMasksOf(*list, source, cell.top, cell.bottom, pw);
        // Appended in memory order, so the last item's rectangle comes first, and not clipped to
        // the picture.
        if (cells) cells->push_back(cell);
    }
    return list;
}

PicturePtr BuildNumberPicture(const CPicture& strip, int32_t value) {
    const int32_t digit_width = strip.width / 10;
    // Zero and negative values both show a single 0.
    const std::string digits = std::to_string(value > 0 ? value : 0);
    if (digit_width <= 0 || strip.height <= 0) return CreateBuiltPicture(0, 0, kAllPlanes);
    PicturePtr number = CreateBuiltPicture(int32_t(digits.size()) * digit_width, strip.height, kAllPlanes);
    CPicture piece;
    piece.Allocate(digit_width, strip.height, kAllPlanes);
    for (size_t k = 0; k < digits.size(); ++k) {
        // With digits 20 wide, the 5 of 305 is cut from columns 100 to 119 and lands at 40 to 59.
        const int32_t d = digits[k] - '0';
        strip.CopyRectOut(piece, Rect{d * digit_width, 0, d * digit_width + digit_width, strip.height});
        const int32_t left = int32_t(k) * digit_width;
        number->CopyRectIn(piece, Rect{left, 0, left + digit_width, strip.height});
    }
    // Once is enough, as every digit comes from the same strip.
    TakeMasksOf(*number, strip, 0, number->height, number->width);
    return number;
}
