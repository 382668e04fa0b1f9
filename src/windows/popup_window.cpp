#include "windows/popup_window.h"

#include <algorithm>

PopupWindow::PopupWindow() = default;
PopupWindow::~PopupWindow() = default;

void PopupWindow::Assign(const PopupWindow& other) {
    if (&other == this) return;
    PopupBoxFields::operator=(other);
    AssignListFields(other);
    // The row pitch is part of the box's layout: a box taken back from the kept copy
    // draws its rows as far apart as before.
    row_pitch = other.row_pitch;
}

void PopupWindow::BuildFrameTiles() {
    if (tiles_built == 1) return;
    if (!frame_picture || frame_picture->width <= 0) return;
    tile_side = frame_picture->width / 3;
    if (tile_side <= 0) return;
    tiles.clear();
    for (int32_t i = 0; i < 3; ++i) {
        for (int32_t j = 0; j < 3; ++j) {
            PicturePtr tile = NewPicture();
            tile->Allocate(tile_side, tile_side, frame_picture->flags);
            tile->flags = frame_picture->flags;
            frame_picture->CopyRectOut(*tile, Rect{j * tile_side, i * tile_side, j * tile_side + tile_side,
                                                   i * tile_side + tile_side});
            tiles.push_back(std::move(tile));
        }
    }
    tiles_built = 1;
}

int32_t PopupWindow::MeasureChoices(int32_t a, int32_t b) {
    if (measured == 1) return -1;
    int64_t widest = 0;
    int64_t height = 0;
    int32_t lines = 0;
    for (const std::string& text : texts) {
        int64_t width = 0;
        for (size_t i = 0; i < text.size(); i += 2) {
            const bool end = text[i] == kChoiceEnd || (i + 1 < text.size() && text[i + 1] == kChoiceEnd);
            if (end) {
                height += b;
                ++lines;
                break;
            }
            width += a;
        }
        widest = std::max(widest, width);
    }
    const int64_t t = tile_side;
    if (continued == 1) height += b;
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    box_width = clamp(a + widest + 5 * t);
    box_height = clamp(t + height);
    text_left = clamp(int64_t(x) + t);
    text_top = clamp(int64_t(y) + t);
    text_right = clamp(int64_t(text_left) + widest + a);
    text_bottom = clamp(int64_t(y) + t + height);
    measured = 1;
    return lines;
}

void PopupWindow::PlaceFrame() {
    if (!box_picture) return;
    box_picture->number = CPicture::kRuntimePicture;
    box_picture->flags = 7;
    box_picture->x = x;
    box_picture->y = y;
    box_picture->screen_rect = Rect{x, y, x + box_picture->width, y + box_picture->height};
}

void PopupWindow::FreePictures() {
    tiles.clear();
    tiles_built = 0;
    box_picture.reset();
}

void PopupWindow::SaveBoxState() {
    ResetState();
    for (int32_t v : {box_width, box_height, text_left, text_top, text_right, text_bottom, measured, x, y,
                      row_pitch, centred})
        WriteInt(v);
}

void PopupWindow::LoadBoxState() {
    for (int32_t* f : {&box_width, &box_height, &text_left, &text_top, &text_right, &text_bottom, &measured, &x,
                       &y, &row_pitch, &centred})
        ReadInt(*f);
}
