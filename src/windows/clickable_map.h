// GGClickableMap: a button set. A group of buttons (BottonGG) drawn with animation slots:
// a background slot, extra slots, idle pictures (slots with a fixed frame and pose shown
// while no button is under the mouse) and one slot per button. Archive sets come from
// the script archive's button-set category; the message window has two sets of its own
// from the system data. The compositor draws a set (button_set_drawing.cpp); this class
// holds its definition, its state and its hit tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "archive/cdata.h"
#include "archive/picture.h"
#include "archive/rect_region.h"
#include "platform/geometry.h"
#include "windows/botton_gg.h"

class GGClickableMap : public CData {
public:
    GGClickableMap() { Reset(); }
    ~GGClickableMap() override = default;

    // Save block: result variable, own index.
    void SaveState() override;
    void LoadState() override;

    // Builds the set from a definition (little-endian int32 words), appending to its
    // lists. A definition that ends early stops the parse at its last whole word.
    void Parse(const uint8_t* data, size_t size);
    // Deletes the buttons and the colour-index picture, empties the bounds, the button
    // rectangles and the extra slots, and sets every other field to its default; the
    // idle-picture lists stay.
    void Reset();
    // After a pick, cancel or hide: enabled flags 0, each button normal (or pressed when it
    // is the default button), the held button the last default one, the colour-index
    // picture dropped, transition 0.
    void ResetButtons();

    // The button index at (x, y) by the colour-index picture (only enabled buttons with
    // `enabled_only`); -1 when none.
    int32_t HitTestColourMap(int32_t x, int32_t y, bool enabled_only) const;
    // The button index at (x, y): by the colour-index picture when the set names one,
    // else by the button rectangles.
    int32_t HitTest(int32_t x, int32_t y, bool enabled_only) const;
    bool UsesColourMap() const { return colour_picture_number != -1; }

    BottonGG* Button(int32_t i) {
        return i >= 0 && size_t(i) < buttons.size() ? buttons[size_t(i)].get() : nullptr;
    }
    int32_t ButtonCount() const { return int32_t(buttons.size()); }

    int32_t base_slot = -1;
    std::vector<std::unique_ptr<BottonGG>> buttons;
    std::vector<int32_t> idle_slots;
    std::vector<int32_t> idle_poses;
    std::vector<int32_t> idle_frames;
    Rect bounds;
    RectRegion button_rects;
    int32_t reserved = -1;
    int32_t own_index = -1;
    int32_t result_variable = -1;
    int32_t last_index = -1;
    int32_t transition = 0;
    int32_t redraw_request = 1;
    int32_t held_button = -1;
    int32_t frozen = 0;
    int32_t cancel_value = -1;
    int32_t wheel_away_value = -1;
    int32_t wheel_toward_value = -1;
    std::vector<int32_t> extra_slots;
    int32_t window_set = 0;
    int32_t colour_picture_number = -1;
    PicturePtr colour_picture;
    uint8_t window_alpha = 0;
};
