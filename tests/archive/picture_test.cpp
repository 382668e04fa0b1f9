#include "archive/picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> Plane(const ByteBuffer& b) {
    return b.Data() ? std::vector<uint8_t>(b.Data(), b.Data() + b.Size()) : std::vector<uint8_t>{};
}

// A 4 x 3 picture with every plane, each byte numbered by its plane and offset.
CPicture MakeFullPicture() {
    CPicture p;
    p.Allocate(4, 3, 7);
    for (int32_t i = 0; i < p.color_size; ++i) {
        p.color.Data()[i] = uint8_t(i);
        p.alpha.Data()[i] = uint8_t(100 + i);
    }
    for (int32_t i = 0; i < p.mask_size; ++i) {
        p.draw_mask.Data()[i] = uint8_t(200 + i);
        p.blend_mask.Data()[i] = uint8_t(220 + i);
    }
    p.number = 12;
    p.x = 5;
    p.y = 6;
    p.screen_rect = {5, 6, 9, 9};
    p.ref_count = 3;
    p.color_only = 1;
    p.alpha_level = 77;
    p.blend_mode = 2;
    p.fixed_position = 1;
    p.code_base = 233;
    return p;
}

}  // namespace

TEST(PictureTest, NewPictureIsEmptyWithTheCodingConstants) {
    PicturePtr p = NewPicture();
    EXPECT_EQ(p->number, -1);
    EXPECT_EQ(p->ref_count, 0);
    EXPECT_TRUE(p->screen_rect.IsEmpty());
    EXPECT_EQ(p->color.Data(), nullptr);
    EXPECT_EQ(p->code_base, 233);
    EXPECT_EQ(p->code_end, 239);
    EXPECT_EQ(p->code_zero, 251);
    EXPECT_EQ(CPicture().code_base, 0);
}

TEST(PictureTest, CopiesDuplicatePlanesAndAssignmentCountsAReference) {
    const CPicture source = MakeFullPicture();

    CPicture copy(source);  // every field, planes copied not shared
    EXPECT_EQ(copy.ref_count, 3);
    EXPECT_EQ(copy.code_base, 233);
    EXPECT_NE(copy.color.Data(), source.color.Data());
    EXPECT_EQ(Plane(copy.alpha), Plane(source.alpha));
    copy.color.Data()[0] = 99;
    EXPECT_EQ(source.color.Data()[0], 0);

    CPicture target;
    target.ref_count = 10;
    target.code_base = 1;
    target.AssignTakingReference(source);  // CopyFrom, then one more reference of the target
    EXPECT_EQ(target.ref_count, 11);
    EXPECT_EQ(target.code_base, 1);
    EXPECT_EQ(target.number, 12);
    EXPECT_EQ(target.screen_rect, source.screen_rect);
    EXPECT_EQ(target.alpha_level, 77);
    EXPECT_EQ(target.blend_mode, 2);
    EXPECT_EQ(target.fixed_position, 1);
    EXPECT_EQ(target.color_only, 1);
    EXPECT_EQ(target.flags, 7);
    EXPECT_EQ(Plane(target.color), Plane(source.color));
    EXPECT_EQ(Plane(target.draw_mask), Plane(source.draw_mask));
    EXPECT_EQ(Plane(target.blend_mask), Plane(source.blend_mask));

    CPicture result = target.AssignCopy(source);
    EXPECT_EQ(target.ref_count, 12);
    EXPECT_EQ(result.ref_count, 12);
    EXPECT_EQ(Plane(result.color), Plane(source.color));
    // Taking itself neither copies nor counts.
    target.AssignTakingReference(target);
    EXPECT_EQ(target.ref_count, 12);
    EXPECT_EQ(Plane(target.color), Plane(source.color));

    // Copying a picture without planes frees the target's.
    target.CopyFrom(CPicture());
    EXPECT_EQ(target.color.Data(), nullptr);
    EXPECT_EQ(target.number, -1);
}

TEST(PictureTest, RectanglesCopyOutPackedAndBackInsideBothPictures) {
    const CPicture source = MakeFullPicture();
    // Columns 1..3, memory rows 1..2: 3 x 2 pixels packed row after row.
    CPicture part;
    part.Allocate(3, 2, 7);
    source.CopyRectOut(part, {1, 1, 4, 3});
    EXPECT_EQ(Plane(part.draw_mask), (std::vector<uint8_t>{205, 206, 207, 209, 210, 211}));
    EXPECT_EQ(Plane(part.blend_mask), (std::vector<uint8_t>{225, 226, 227, 229, 230, 231}));
    EXPECT_EQ(part.color.Data()[0], 15);  // pixel (1, 1) = index 5
    EXPECT_EQ(part.alpha.Data()[9], 100 + 27);  // pixel (1, 2) = index 9

    CPicture target;
    target.Allocate(4, 3, 7);
    target.CopyRectIn(part, {1, 1, 4, 3});
    for (int32_t k = 0; k < 12; ++k) {
        const bool inside = k % 4 >= 1 && k / 4 >= 1;
        EXPECT_EQ(target.draw_mask.Data()[k], inside ? source.draw_mask.Data()[k] : 0) << k;
        EXPECT_EQ(target.color.Data()[k * 3 + 2], inside ? source.color.Data()[k * 3 + 2] : 0) << k;
    }

    // A rectangle reaching past the picture copies only the pixels inside it, at their
    // places in the rectangle-wide target; nothing is read or written out of bounds.
    CPicture wide;
    wide.Allocate(4, 2, 3);
    source.CopyRectOut(wide, {-1, 2, 3, 4});
    EXPECT_EQ(Plane(wide.draw_mask), (std::vector<uint8_t>{0, 208, 209, 210, 0, 0, 0, 0}));
    CPicture small;
    small.Allocate(1, 1, 3);
    source.CopyRectOut(small, {0, 0, 4, 3});  // target planes shorter than the rectangle
    EXPECT_EQ(Plane(small.draw_mask), (std::vector<uint8_t>{200}));
    target.CopyRectIn(small, {2, 2, 6, 5});
    EXPECT_EQ(target.draw_mask.Data()[10], 200);
}
