// Button-set and region-group definitions: parsing what the builder writes, definitions
// cut short, the two hit tests and the reset after a pick.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gamedata/button_set_builder.h"
#include "windows/clickable_map.h"
#include "windows/region_group.h"

namespace {

ButtonSetSpec TwoButtonSet() {
    ButtonSetSpec s;
    s.base_slot = 4;
    s.idle_slots = {7, 8};
    s.idle_frames = {2, 3};
    s.idle_poses = {1, 0};
    ButtonSpec a;
    a.slot = 5;
    a.left = 10, a.top = 20, a.right = 50, a.bottom = 40;
    a.hover = {{2, 0}};
    a.normal = {{1, 0}, {3, 1}};
    a.pressed = {{4, 0}};
    a.value = 11, a.script = 30, a.save_snapshot = 1, a.hover_sound = 5, a.auto_visibility = 2;
    ButtonSpec b;
    b.slot = 6;
    b.left = 10, b.top = 60, b.right = 50, b.bottom = 80;
    b.normal = {{1, 0}};
    b.auto_look = {{9, 2}};
    b.value = 22, b.not_during_choice = 1, b.default_flag = 1;
    s.buttons = {a, b};
    s.extra_slots = {12};
    s.cancel_value = 99, s.wheel_away_value = 1, s.wheel_toward_value = 2;
    return s;
}

void Parse(GGClickableMap& set, const std::string& bytes) {
    set.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(ButtonSetDefinition, EveryFieldComesBackFromTheBuiltDefinition) {
    GGClickableMap set;
    Parse(set, BuildButtonSetDefinition(TwoButtonSet()));
    EXPECT_EQ(set.base_slot, 4);
    EXPECT_EQ(set.idle_slots, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(set.idle_frames, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(set.idle_poses, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(set.extra_slots, (std::vector<int32_t>{12}));
    EXPECT_EQ(set.cancel_value, 99);
    EXPECT_EQ(set.wheel_away_value, 1);
    EXPECT_EQ(set.wheel_toward_value, 2);
    EXPECT_EQ(set.colour_picture_number, -1);
    ASSERT_EQ(set.ButtonCount(), 2);
    const BottonGG& a = *set.Button(0);
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(a.slot, 5);
    EXPECT_EQ(a.rect, (Rect{10, 20, 50, 40}));
    EXPECT_EQ(a.looks[BottonGG::kNormal].frames, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(a.looks[BottonGG::kNormal].poses, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(a.looks[BottonGG::kHover].frames, (std::vector<int32_t>{2}));
    EXPECT_EQ(a.looks[BottonGG::kPressed].frames, (std::vector<int32_t>{4}));
    EXPECT_TRUE(a.looks[BottonGG::kAutoLook].Empty());
    EXPECT_EQ(a.value, 11);
    EXPECT_EQ(a.script, 30);
    EXPECT_EQ(a.save_snapshot, 1);
    EXPECT_EQ(a.hover_sound, 5);
    EXPECT_EQ(a.auto_visibility, 2);
    EXPECT_EQ(a.state, BottonGG::kNormal);
    const BottonGG& b = *set.Button(1);
    EXPECT_EQ(b.index, 1);
    EXPECT_EQ(b.not_during_choice, 1);
    EXPECT_EQ(b.looks[BottonGG::kAutoLook].frames, (std::vector<int32_t>{9}));
    EXPECT_EQ(b.looks[BottonGG::kAutoLook].poses, (std::vector<int32_t>{2}));
    // The default button starts pressed and is held.
    EXPECT_EQ(b.state, BottonGG::kPressed);
    EXPECT_EQ(set.held_button, 1);
    // The state lists follow the state.
    EXPECT_EQ(b.CopyStateList1(), b.looks[BottonGG::kPressed].frames);
    EXPECT_EQ(a.CopyStateList2(), (std::vector<int32_t>{0, 1}));
    ASSERT_EQ(set.button_rects.Rects().size(), 2u);
    EXPECT_EQ(set.button_rects.Rects()[1], (Rect{10, 60, 50, 80}));
}

TEST(ButtonSetDefinition, ADefinitionCutShortKeepsOnlyWholeButtons) {
    const std::string full = BuildButtonSetDefinition(TwoButtonSet());
    // Words: 1 base, 3 + 3 + 3 idle lists, 1 count; button 0 is 5 + 3 + 5 + 3 + 1 + 7 = 24
    // words, button 1 is 5 + 1 + 3 + 1 + 3 + 7 = 20.
    const size_t button0_end = 4 * (1 + 9 + 1 + 24), button1_end = button0_end + 4 * 20;
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        GGClickableMap set;
        Parse(set, full.substr(0, cut));
        const int32_t expected = cut >= button1_end ? 2 : cut >= button0_end ? 1 : 0;
        ASSERT_EQ(set.ButtonCount(), expected) << "cut at " << cut;
        EXPECT_EQ(set.button_rects.Rects().size(), size_t(expected));
        if (cut < full.size()) {
            EXPECT_EQ(set.colour_picture_number, -1) << "cut at " << cut;
        }
    }
    // A count far beyond the data reads nothing past its end.
    std::string huge(4, '\0');
    huge += std::string("\xFF\xFF\xFF\x7F", 4);
    GGClickableMap set;
    Parse(set, huge);
    EXPECT_TRUE(set.idle_slots.empty());
}

TEST(ButtonSetHitTest, RectanglesTakeTheFirstHitAndColourIndexesTheFirstMatch) {
    ButtonSetSpec spec;
    for (int32_t i = 0; i < 3; ++i) {
        ButtonSpec b;
        b.left = 10 * i, b.top = 0, b.right = 10 * i + 15, b.bottom = 10;  // overlapping
        spec.buttons.push_back(b);
    }
    GGClickableMap rects;
    Parse(rects, BuildButtonSetDefinition(spec));
    EXPECT_EQ(rects.HitTest(12, 5, false), 0);
    EXPECT_EQ(rects.HitTest(16, 5, false), 1);
    EXPECT_EQ(rects.HitTest(36, 5, false), -1);

    // A 4 x 3 index picture: byte (height - y) x width + x, rows bottom-up.
    spec.colour_picture = 0;
    spec.buttons[0].top = 7;
    spec.buttons[1].top = 9;
    spec.buttons[2].top = 9;  // shares button 1's index
    GGClickableMap colours;
    Parse(colours, BuildButtonSetDefinition(spec));
    ASSERT_TRUE(colours.UsesColourMap());
    EXPECT_EQ(colours.HitTest(1, 1, false), -1);  // no picture loaded: nothing is hit
    colours.colour_picture = std::make_shared<CPicture>();
    colours.colour_picture->Allocate(4, 3, 0);
    uint8_t* plane = colours.colour_picture->color.Data();
    plane[(3 - 1) * 4 + 2] = 7;  // (2, 1)
    plane[(3 - 3) * 4 + 1] = 9;  // (1, 3)
    plane[(3 - 2) * 4 + 0] = 9;  // (0, 2)
    EXPECT_EQ(colours.HitTest(2, 1, false), 0);
    EXPECT_EQ(colours.HitTest(1, 3, false), 1);  // the first button with index 9
    EXPECT_EQ(colours.HitTest(0, 0, false), -1);  // y = 0 is never testable
    EXPECT_EQ(colours.HitTest(3, 2, false), -1);  // index 0 names no button
    EXPECT_EQ(colours.HitTest(4, 1, false), -1);  // outside the picture
    EXPECT_EQ(colours.HitTest(0, 4, false), -1);
    EXPECT_EQ(colours.HitTest(-1, 2, false), -1);
    // Enabled only: disabled buttons are passed over.
    EXPECT_EQ(colours.HitTest(0, 2, true), -1);
    colours.Button(2)->enabled = 1;
    EXPECT_EQ(colours.HitTest(0, 2, true), 2);
}

TEST(ButtonSetState, ResetButtonsPressesTheDefaultAgainAndClearsEnabledFlags) {
    GGClickableMap set;
    Parse(set, BuildButtonSetDefinition(TwoButtonSet()));
    set.Button(0)->state = BottonGG::kHover;
    set.Button(0)->enabled = 1;
    set.Button(1)->state = BottonGG::kNormal;
    set.Button(1)->enabled = 1;
    set.held_button = -1;
    set.transition = 5;
    set.colour_picture = std::make_shared<CPicture>();
    set.ResetButtons();
    EXPECT_EQ(set.Button(0)->state, BottonGG::kNormal);
    EXPECT_EQ(set.Button(1)->state, BottonGG::kPressed);
    EXPECT_EQ(set.held_button, 1);
    EXPECT_EQ(set.Button(0)->enabled, 0);
    EXPECT_EQ(set.Button(1)->enabled, 0);
    EXPECT_EQ(set.transition, 0);
    EXPECT_FALSE(set.colour_picture);
    // Assign copies everything but the drawn flag.
    BottonGG copy;
    copy.drawn = 1;
    set.Button(0)->drawn = 0;
    copy.Assign(*set.Button(0));
    EXPECT_EQ(copy.value, 11);
    EXPECT_EQ(copy.looks[BottonGG::kNormal].frames, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(copy.drawn, 1);
}

TEST(RegionGroupDefinition, PicturesRectanglesAndAnEarlyEnd) {
    {
        RegionGroup g;
        const std::string bytes = BuildRegionGroupDefinition({{}, 7, 0, 0, {}});
        g.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_TRUE(g.item_pictures.empty());
        EXPECT_TRUE(g.groups.empty());
        EXPECT_EQ(g.placed_pictures, (std::vector<int32_t>{7}));
    }
    RegionGroupSpec spec;
    spec.items = {{3, 1, 2}};
    spec.header_picture = 4, spec.header_value1 = 8, spec.header_value2 = 9;
    PictureGroupSpec a;
    a.first = {{10, 5, 6}, {11, 7, 8}};
    a.first_values = {40, 41};
    a.second = {{12, 0, 0}};
    a.rects = {{0, 0, 10, 10}, {20, 0, 30, 10}};
    a.third = {{13, 1, 1}};
    PictureGroupSpec b;
    b.rects = {{5, 5, 15, 15}};
    spec.groups = {a, b};
    const std::string bytes = BuildRegionGroupDefinition(spec);
    RegionGroup g;
    g.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(g.item_pictures, (std::vector<int32_t>{3}));
    EXPECT_EQ(g.item_positions[0], (GroupPosition{1, 2}));
    EXPECT_EQ(g.header_value2, 9);
    ASSERT_EQ(g.groups.size(), 2u);
    EXPECT_EQ(g.groups[0].value, 41);  // the last first-group entry's value
    EXPECT_EQ(g.groups[0].third_pictures, (std::vector<int32_t>{13}));
    EXPECT_EQ(g.placed_pictures, (std::vector<int32_t>{3, 4, 10, 11, 12, 13}));
    // Every group's rectangles land in the one region, in reading order.
    ASSERT_EQ(g.regions.Rects().size(), 3u);
    EXPECT_EQ(g.regions.Rects()[2], (Rect{5, 5, 15, 15}));
    EXPECT_EQ(g.regions.HitTest(Point{25, 5}), 1);
    // Reset keeps the rectangles and the header values, empties the rest.
    g.Reset();
    EXPECT_TRUE(g.placed_pictures.empty());
    EXPECT_EQ(g.header_picture, -1);
    EXPECT_EQ(g.header_value1, 8);
    EXPECT_EQ(g.regions.Rects().size(), 3u);
    // Cut anywhere, the parse stops at the end without reading past it.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        RegionGroup c;
        const std::string part = bytes.substr(0, cut);
        c.Parse(reinterpret_cast<const uint8_t*>(part.data()), part.size());
        EXPECT_LE(c.placed_pictures.size(), 6u);
        EXPECT_LE(c.regions.Rects().size(), 3u);
    }
}
