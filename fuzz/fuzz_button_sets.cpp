// Button-set and region-group definitions on arbitrary bytes: the parse stays inside the
// data, every kept button is whole, and the hit tests answer for any point.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "windows/clickable_map.h"
#include "windows/region_group.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GGClickableMap set;
    set.Parse(data, size);
    if (set.button_rects.Rects().size() != set.buttons.size()) std::abort();
    for (size_t i = 0; i < set.buttons.size(); ++i) {
        const BottonGG& b = *set.buttons[i];
        if (b.index != int32_t(i)) std::abort();
        for (const BottonGG::Look& look : b.looks)
            if (look.frames.size() != look.poses.size()) std::abort();
    }
    // A small index picture from the data itself when the set asks for one.
    if (set.UsesColourMap() && size >= 2) {
        set.colour_picture = std::make_shared<CPicture>();
        const int32_t w = 1 + data[0] % 8, h = 1 + data[1] % 8;
        set.colour_picture->Allocate(w, h, 0);
        uint8_t* plane = set.colour_picture->color.Data();
        for (int32_t i = 0; i < w * h * 3; ++i) plane[i] = data[size_t(i) % size];
    }
    for (int32_t y = -1; y <= 9; ++y)
        for (int32_t x = -1; x <= 9; ++x) {
            const int32_t hit = set.HitTest(x * 37 % 1300, y, (x & 1) != 0);
            if (hit < -1 || hit >= set.ButtonCount()) std::abort();
        }
    set.ResetButtons();
    if (set.held_button >= set.ButtonCount()) std::abort();

    RegionGroup group;
    group.Parse(data, size);
    for (const PictureGroup& g : group.groups)
        if (g.first_pictures.size() != g.first_positions.size() || g.second_pictures.size() != g.second_positions.size())
            std::abort();
    // Every placed picture took at least one word of the data.
    if (group.placed_pictures.size() > size / 4) std::abort();
    return 0;
}
