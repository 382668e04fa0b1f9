// RegionGroup: a set of pictures placed at positions on the screen, grouped into picture
// groups, with rectangles gathered into one RectRegion. Every group of the archive's
// region-group category is parsed at start-up and its pictures made resident in the
// picture cache; the executive's staging group is filled only by restoring a save and
// emptied by the clear instruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/rect_region.h"
#include "platform/geometry.h"

class LZW;

struct GroupPosition {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const GroupPosition&) const = default;
};

class PictureGroup {
public:
    void Clear() { *this = PictureGroup{}; }

    std::vector<int32_t> first_pictures;
    std::vector<int32_t> second_pictures;
    std::vector<int32_t> third_pictures;
    std::vector<GroupPosition> first_positions;
    std::vector<GroupPosition> second_positions;
    std::vector<GroupPosition> third_positions;
    std::vector<Rect> rects;
    int32_t value = 0;  // the value word of the last first-group entry
    int32_t reserved = 0;
};

class RegionGroup {
public:
    // Empties the picture groups, the items and the placed pictures and sets the header
    // picture, loader value and source index to -1; the rectangles and the two header
    // values stay.
    void Reset();
    // Fills the group from a definition (little-endian int32 words); a definition that
    // ends early stops the parse at its last whole word.
    void Parse(const uint8_t* data, size_t size);

    RectRegion regions;
    std::vector<PictureGroup> groups;
    std::vector<int32_t> item_pictures;
    std::vector<GroupPosition> item_positions;
    int32_t header_picture = -1;
    int32_t header_value1 = 0;
    int32_t header_value2 = 0;
    int32_t loader_value = -1;
    int32_t reserved1 = 9999;
    int32_t reserved2 = 1;
    std::vector<int32_t> placed_pictures;  // every picture the definition names, in reading order
    int32_t source_index = -1;
};

// Region-group entry n (read raw) into `group`: source index n, parsed, loader value set,
// and the pictures of the items and of each picture group's first and second lists made
// resident at their positions. 0 when there is no such entry or it cannot be read
// (nothing changes then), else 1.
int32_t LoadRegionGroup(LZW& lzw, int32_t n, int32_t loader_value, RegionGroup& group);
