/*
 * Serialises button sets, region groups and item panels into flat strings of little-endian 32-bit
 * words. The small writers in the unnamed namespace append to one output string, and the three
 * builders call them in the order a reader must follow. The words carry no tags or offsets, only
 * counts before variable parts, so moving or dropping a single word shifts everything after it.
 */
#include "gamedata/button_set_builder.h"

namespace {

// The unsigned copy keeps the bit pattern of negative values: -1 becomes FF FF FF FF and 258
// becomes 02 01 00 00.
void Put(std::string& out, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) out.push_back(char((u >> (8 * i)) & 0xFF));
}

void PutList(std::string& out, const std::vector<int32_t>& list) {
    Put(out, int32_t(list.size()));
    for (int32_t v : list) Put(out, v);
}

void PutLook(std::string& out, const ButtonLookSpec& look) {
    Put(out, int32_t(look.size()));
    for (const auto& [frame, pose] : look) {
        Put(out, frame);
        Put(out, pose);
    }
}

// An entry takes three words, or four when `values` is given. Missing values become 0 and surplus
// ones are ignored, so the entry count alone fixes the size.
void PutPlaced(std::string& out, const std::vector<RegionPlacedSpec>& list, const std::vector<int32_t>* values) {
    Put(out, int32_t(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        Put(out, list[i].picture);
        Put(out, list[i].x);
        Put(out, list[i].y);
        if (values) Put(out, i < values->size() ? (*values)[i] : 0);
    }
}

}  // namespace

std::string BuildButtonSetDefinition(const ButtonSetSpec& spec) {
    std::string out;
    Put(out, spec.base_slot);
    // Each idle list has its own count, so their lengths may differ.
    PutList(out, spec.idle_slots);
    PutList(out, spec.idle_frames);
    PutList(out, spec.idle_poses);
    Put(out, int32_t(spec.buttons.size()));
    for (const ButtonSpec& b : spec.buttons) {
        // The rectangle is stored top, left, bottom, right.
        for (int32_t v : {b.slot, b.top, b.left, b.bottom, b.right}) Put(out, v);
        // A look without frames still writes its zero count, so a button takes at least 5 + 4 + 7
        // = 16 words.
        for (const ButtonLookSpec* look : {&b.hover, &b.normal, &b.pressed, &b.auto_look}) PutLook(out, *look);
        for (int32_t v : {b.value, b.script, b.save_snapshot, b.not_during_choice, b.default_flag, b.hover_sound,
                          b.auto_visibility})
            Put(out, v);
    }
    PutList(out, spec.extra_slots);
    for (int32_t v : {spec.cancel_value, spec.wheel_away_value, spec.wheel_toward_value, spec.colour_picture})
        Put(out, v);
    return out;
}

std::string BuildRegionGroupDefinition(const RegionGroupSpec& spec) {
    std::string out;
    PutPlaced(out, spec.items, nullptr);
    Put(out, spec.header_picture);
    Put(out, spec.header_value1);
    Put(out, spec.header_value2);
    Put(out, int32_t(spec.groups.size()));
    for (const PictureGroupSpec& g : spec.groups) {
        PutPlaced(out, g.first, &g.first_values);
        PutPlaced(out, g.second, nullptr);
        Put(out, int32_t(g.rects.size()));
        // A rectangle fills exactly four words: a short one is padded with 0 and a longer one is
        // cut.
        for (const auto& r : g.rects)
            for (size_t i = 0; i < 4; ++i) Put(out, i < r.size() ? r[i] : 0);
        PutPlaced(out, g.third, nullptr);
    }
    return out;
}

std::string BuildItemPanelDefinition(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
    std::string out;
    Put(out, int32_t(pairs.size()));
    for (const auto& [kind, value] : pairs) {
        Put(out, kind);
        Put(out, value);
    }
    return out;
}
