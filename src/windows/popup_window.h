// PopupWindow: the pop-up choice box. Its frame is cut from one frame picture into nine
// square tiles (corners, edges, centre) that are stretched to the box's size; the choices
// are drawn into the text rectangle inside the frame.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/picture.h"
#include "windows/select_win.h"

// The box's fields that a kept copy takes over as a whole: the frame picture and its
// number, the tile side and whether the tiles are built, the box and text rectangles,
// whether it is measured, the place and the centring (not the tiles and the box picture).
struct PopupBoxFields {
    int32_t frame_picture_number = -1;
    PicturePtr frame_picture;
    int32_t tile_side = 0;
    int32_t tiles_built = 0;
    int32_t box_width = 0;
    int32_t box_height = 0;
    int32_t text_left = 0;
    int32_t text_top = 0;
    int32_t text_right = 0;
    int32_t text_bottom = 0;
    int32_t measured = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t centred = 0;
};

class PopupWindow : public CSelectWin, public PopupBoxFields {
public:
    PopupWindow();
    ~PopupWindow() override;

    // Frame picture number, frame picture, tile side through centred (not the tiles and
    // the box picture), texts, values and the ints from pending value to cancel value.
    void Assign(const PopupWindow& other);

    // Cuts the frame picture into the nine tiles once (side = width / 3).
    void BuildFrameTiles();
    // Measures the choices with character width a and line height b: the box and text
    // rectangle; the number of lines counted, or -1 when already measured.
    int32_t MeasureChoices(int32_t a, int32_t b);
    // The box picture at (x, y).
    void PlaceFrame();
    // Drops the box picture and the tiles.
    void FreePictures();
    // Box block: box width, box height, text left, top, right, bottom, measured, x, y,
    // row pitch, centred.
    void SaveBoxState();
    void LoadBoxState();

    // Tiles are shared between the live box and the kept copy: whoever holds them last
    // frees them.
    std::vector<PicturePtr> tiles;
    PicturePtr box_picture;
};
