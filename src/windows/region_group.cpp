#include "windows/region_group.h"

#include "archive/le_bytes.h"
#include "archive/lzw.h"

namespace {

// k entries of (picture, x, y[, value]) appended to the lists; false when the data ended.
bool ReadPlaced(LeReader& r, std::vector<int32_t>& pictures, std::vector<GroupPosition>& positions,
                std::vector<int32_t>& placed, int32_t* value) {
    int32_t k = 0;
    if (!r.Int(k)) return false;
    for (int32_t i = 0; i < k; ++i) {
        int32_t picture = 0, v = 0;
        GroupPosition at;
        if (!r.Int(picture) || !r.Int(at.x) || !r.Int(at.y) || (value && !r.Int(v))) return false;
        pictures.push_back(picture);
        positions.push_back(at);
        placed.push_back(picture);
        if (value) *value = v;
    }
    return true;
}

}  // namespace

void RegionGroup::Reset() {
    groups.clear();
    item_pictures.clear();
    item_positions.clear();
    placed_pictures.clear();
    header_picture = -1;
    loader_value = -1;
    reserved1 = 9999;
    reserved2 = 1;
    source_index = -1;
}

void RegionGroup::Parse(const uint8_t* data, size_t size) {
    LeReader r(data, size);
    if (!ReadPlaced(r, item_pictures, item_positions, placed_pictures, nullptr)) return;
    if (!r.Int(header_picture)) return;
    placed_pictures.push_back(header_picture);
    if (!r.Int(header_value1) || !r.Int(header_value2)) return;
    int32_t m = 0;
    if (!r.Int(m)) return;
    for (int32_t g = 0; g < m; ++g) {
        // A group that ends early is kept with what it read.
        groups.emplace_back();
        PictureGroup& pg = groups.back();
        if (!ReadPlaced(r, pg.first_pictures, pg.first_positions, placed_pictures, &pg.value)) return;
        if (!ReadPlaced(r, pg.second_pictures, pg.second_positions, placed_pictures, nullptr)) return;
        int32_t k3 = 0;
        if (!r.Int(k3)) return;
        for (int32_t i = 0; i < k3; ++i) {
            Rect rc;
            if (!r.Int(rc.left) || !r.Int(rc.top) || !r.Int(rc.right) || !r.Int(rc.bottom)) return;
            pg.rects.push_back(rc);
            regions.Add(rc);
        }
        if (!ReadPlaced(r, pg.third_pictures, pg.third_positions, placed_pictures, nullptr)) return;
    }
}

int32_t LoadRegionGroup(LZW& lzw, int32_t n, int32_t loader_value, RegionGroup& group) {
    if (n < 0 || n >= lzw.EntryCount('d')) return 0;
    group.source_index = n;
    std::vector<uint8_t> bytes;
    if (!lzw.ReadCategoryEntry('d', n, bytes)) return 0;
    group.Parse(bytes.data(), bytes.size());
    group.loader_value = loader_value;
    for (const PictureGroup& pg : group.groups) {
        for (size_t i = 0; i < pg.first_pictures.size(); ++i)
            lzw.LoadPicture(pg.first_pictures[i], pg.first_positions[i].x, pg.first_positions[i].y);
        for (size_t i = 0; i < pg.second_pictures.size(); ++i)
            lzw.LoadPicture(pg.second_pictures[i], pg.second_positions[i].x, pg.second_positions[i].y);
    }
    for (size_t i = 0; i < group.item_pictures.size(); ++i)
        lzw.LoadPicture(group.item_pictures[i], group.item_positions[i].x, group.item_positions[i].y);
    return 1;
}
