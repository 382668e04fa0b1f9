// Button-set definitions (script archive category e, and the system file's two blobs of
// the message window's sets) and region-group definitions (category d): little-endian
// int32 words in reading order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// (frame index, pose) pairs of one look.
using ButtonLookSpec = std::vector<std::pair<int32_t, int32_t>>;

struct ButtonSpec {
    int32_t slot = -1;
    // The hit rectangle; with a colour-index picture `top` is the button's colour index.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    ButtonLookSpec hover, normal, pressed, auto_look;
    int32_t value = -1;
    int32_t script = -1;
    int32_t save_snapshot = 0;
    int32_t not_during_choice = 0;
    int32_t default_flag = 0;
    int32_t hover_sound = -1;
    int32_t auto_visibility = 0;
};

struct ButtonSetSpec {
    int32_t base_slot = -1;
    std::vector<int32_t> idle_slots, idle_frames, idle_poses;
    std::vector<ButtonSpec> buttons;
    std::vector<int32_t> extra_slots;
    int32_t cancel_value = -1;
    int32_t wheel_away_value = -1;
    int32_t wheel_toward_value = -1;
    int32_t colour_picture = -1;  // category-o picture for hit testing, -1 rectangles
};

std::string BuildButtonSetDefinition(const ButtonSetSpec& spec);

struct RegionPlacedSpec {
    int32_t picture = 0, x = 0, y = 0;
};

struct PictureGroupSpec {
    std::vector<RegionPlacedSpec> first;
    std::vector<int32_t> first_values;  // one per first entry (0 where missing)
    std::vector<RegionPlacedSpec> second;
    std::vector<std::vector<int32_t>> rects;  // left, top, right, bottom each
    std::vector<RegionPlacedSpec> third;
};

struct RegionGroupSpec {
    std::vector<RegionPlacedSpec> items;
    int32_t header_picture = -1, header_value1 = 0, header_value2 = 0;
    std::vector<PictureGroupSpec> groups;
};

std::string BuildRegionGroupDefinition(const RegionGroupSpec& spec);

// The item-list panel's definition (script archive category v): the pair count, then
// each (kind, value) pair as two int32 LE.
std::string BuildItemPanelDefinition(const std::vector<std::pair<int32_t, int32_t>>& pairs);
