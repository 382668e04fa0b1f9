#include "windows/selectpop_window.h"

#include <algorithm>

SelectpopWindow::SelectpopWindow() = default;
SelectpopWindow::~SelectpopWindow() = default;

void SelectpopWindow::Assign(const SelectpopWindow& other) {
    if (&other == this) return;
    SelectpopLayoutFields::operator=(other);
    AssignListFields(other);
}

void SelectpopWindow::PlaceFrame() {
    if (!list_picture) return;
    list_picture->number = CPicture::kRuntimePicture;
    list_picture->flags = 7;
    list_picture->x = x;
    list_picture->y = y;
    list_picture->screen_rect = Rect{x, y, x + list_picture->width, y + list_picture->height};
}

std::vector<Rect> SelectpopWindow::RowRects(int32_t x, int32_t y, int32_t w, int32_t row_h, int32_t count) {
    std::vector<Rect> rects;
    const int64_t pitch = int64_t(row_h) + 10;
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    for (int32_t i = 0; i < count; ++i) {
        const int64_t top = int64_t(y) + pitch * i;
        rects.push_back(Rect{x, clamp(top), clamp(int64_t(x) + w), clamp(top + row_h)});
    }
    return rects;
}

void SelectpopWindow::SaveBoxState() {
    ResetState();
    for (int32_t v : {reserved1, reserved2, list_left, list_top, list_right, list_bottom, measured, x, y, row_pitch,
                      count})
        WriteInt(v);
}

void SelectpopWindow::LoadBoxState() {
    for (int32_t* f : {&reserved1, &reserved2, &list_left, &list_top, &list_right, &list_bottom, &measured, &x, &y,
                       &row_pitch, &count})
        ReadInt(*f);
}
