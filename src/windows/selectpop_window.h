// SelectpopWindow: the button-row choice window. Each choice is a row picture in a column
// centred on the screen; the row under the mouse shows the highlighted row picture.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/picture.h"
#include "platform/geometry.h"
#include "windows/select_win.h"

// The window's fields that a kept copy takes over as a whole: the two picture numbers,
// the row picture, the reserved ints, the list rectangle, the place and the row count
// (not the highlighted and list pictures, nor whether it is measured).
struct SelectpopLayoutFields {
    int32_t row_picture_number = -1;
    int32_t highlighted_picture_number = -1;
    PicturePtr row_picture;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t list_left = 0;
    int32_t list_top = 0;
    int32_t list_right = 0;
    int32_t list_bottom = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t count = 0;
};

class SelectpopWindow : public CSelectWin, public SelectpopLayoutFields {
public:
    SelectpopWindow();
    ~SelectpopWindow() override;

    // The two picture numbers, the row picture, the reserved ints, the list rectangle, x,
    // y, count, texts, values and the ints from pending value to cancel value.
    void Assign(const SelectpopWindow& other);

    // The list picture at (x, y).
    void PlaceFrame();
    // The screen rectangles of the rows of a column of `count` rows of pitch `row_h` + 10
    // whose highlighted picture is `w` wide and `row_h` high, starting at (x, y).
    static std::vector<Rect> RowRects(int32_t x, int32_t y, int32_t w, int32_t row_h, int32_t count);
    // Box block: reserved 1, reserved 2, list left, top, right, bottom, measured, x, y,
    // row pitch, count.
    void SaveBoxState();
    void LoadBoxState();

    PicturePtr highlighted_picture;
    PicturePtr list_picture;
    int32_t measured = 0;
};
