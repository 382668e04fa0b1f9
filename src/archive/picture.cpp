/*
 * Manages the memory of a picture's planes: sizing, whole copies, rectangle copies and release.
 * Rectangle copies in both directions go through ForEachRowSpan, which does the clipping, so the
 * four planes differ only in bytes per pixel. The plane buffers and their byte counts must change
 * together, which Allocate and FreePlanes take care of. Whole copies come in two kinds, the copy
 * constructor and CopyFrom, which differ in whether the use count travels along.
 */
#include "archive/picture.h"

#include <algorithm>
#include <cstring>

#include "archive/script_exception.h"
#include "platform/cp932.h"
#include "platform/picture_limits.h"

namespace {

// Calls copy(plane offset, packed offset, byte count) for each row of the intersection
// of `rect` with a `w` x `h` plane of `bpp` bytes per pixel, where the packed buffer is
// rectangle-wide; every span lies inside both buffers.
template <typename Copy>
void ForEachRowSpan(int32_t plane_size, int32_t w, int32_t h, int32_t packed_size,
                    const Rect& rect, int bpp, Copy copy) {
    if (plane_size <= 0 || packed_size <= 0) return;
    // Widened to 64 bits because right - left can overflow 32 bits for extreme coordinates.
    const int64_t rect_w = int64_t(rect.right) - rect.left;
    if (rect_w <= 0) return;
    const int32_t left = std::max(rect.left, 0);
    const int32_t right = std::min(rect.right, w);
    const int32_t top = std::max(rect.top, 0);
    const int32_t bottom = std::min(rect.bottom, h);
    if (left >= right || top >= bottom) return;
    for (int32_t row = top; row < bottom; ++row) {
        // The packed offset counts from the unclipped rectangle corner, so clipped pixels still
        // keep their place there. With left -1, right 3, top 0, a plane 4 wide and bpp 3, row 0
        // copies 9 bytes from plane offset 0 to packed offset 3.
        const int64_t plane_at = (int64_t(row) * w + left) * bpp;
        const int64_t packed_at =
            ((int64_t(row) - rect.top) * rect_w + (int64_t(left) - rect.left)) * bpp;
        int64_t n = int64_t(right - left) * bpp;
        // Either buffer may be shorter than its dimensions suggest; the span is cut to what both
        // hold, and a negative rest is skipped.
        n = std::min({n, int64_t(plane_size) - plane_at, int64_t(packed_size) - packed_at});
        if (n > 0) copy(size_t(plane_at), size_t(packed_at), size_t(n));
    }
}

void PlaneToPacked(const ByteBuffer& plane, int32_t w, int32_t h, ByteBuffer& packed,
                   const Rect& rect, int bpp) {
    // A plane that either side lacks is skipped, so pictures of different formats can be combined.
    if (!plane.Data() || !packed.Data()) return;
    ForEachRowSpan(plane.Size(), w, h, packed.Size(), rect, bpp,
                   [&](size_t plane_at, size_t packed_at, size_t n) {
                       std::memcpy(packed.Data() + packed_at, plane.Data() + plane_at, n);
                   });
}

void PackedToPlane(ByteBuffer& plane, int32_t w, int32_t h, const ByteBuffer& packed,
                   const Rect& rect, int bpp) {
    if (!plane.Data() || !packed.Data()) return;
    ForEachRowSpan(plane.Size(), w, h, packed.Size(), rect, bpp,
                   [&](size_t plane_at, size_t packed_at, size_t n) {
                       std::memcpy(plane.Data() + plane_at, packed.Data() + packed_at, n);
                   });
}

// An empty source frees the target, so no plane of the target's earlier content survives the copy.
void CopyPlane(ByteBuffer& to, const ByteBuffer& from) {
    if (from.Size() == 0 || from.Data() == nullptr) {
        to.Free();
    } else {
        to.Assign(from);
    }
}

}  // namespace

// Unlike CopyFrom, this also takes over the use count, the current clip and the coding constants,
// so the copy starts with the same count as its source.
CPicture::CPicture(const CPicture& other)
    : height(other.height),
      width(other.width),
      color_size(other.color_size),
      alpha_size(other.alpha_size),
      mask_size(other.mask_size),
      screen_rect(other.screen_rect),
      has_draw_rect(other.has_draw_rect),
      draw_rect(other.draw_rect),
      number(other.number),
      x(other.x),
      y(other.y),
      ref_count(other.ref_count),
      color_only(other.color_only),
      flags(other.flags),
      alpha_level(other.alpha_level),
      blend_mode(other.blend_mode),
      code_base(other.code_base),
      code_end(other.code_end),
      code_zero(other.code_zero),
      fixed_position(other.fixed_position) {
    std::copy(std::begin(other.screen_extra), std::end(other.screen_extra), screen_extra);
    CopyPlane(draw_mask, other.draw_mask);
    CopyPlane(blend_mask, other.blend_mask);
    CopyPlane(alpha, other.alpha);
    CopyPlane(color, other.color);
}

// The count raised is this picture's own, since CopyFrom leaves it alone: a target at 2 ends at 3,
// whatever the source holds. Self-assignment returns before the increment.
CPicture& CPicture::AssignTakingReference(const CPicture& other) {
    if (this == &other) return *this;
    CopyFrom(other);
    ++ref_count;
    return *this;
}

// The result is made by the copy constructor, so it has planes of its own and carries the already
// raised count.
CPicture CPicture::AssignCopy(const CPicture& other) {
    AssignTakingReference(other);
    return *this;
}

// The clip of the current draw and screen_extra also keep their old values here.
void CPicture::CopyFrom(const CPicture& other) {
    if (this == &other) return;
    height = other.height;
    width = other.width;
    color_size = other.color_size;
    alpha_size = other.alpha_size;
    mask_size = other.mask_size;
    CopyPlane(draw_mask, other.draw_mask);
    CopyPlane(blend_mask, other.blend_mask);
    CopyPlane(alpha, other.alpha);
    CopyPlane(color, other.color);
    screen_rect = other.screen_rect;
    x = other.x;
    y = other.y;
    number = other.number;
    color_only = other.color_only;
    flags = other.flags;
    alpha_level = other.alpha_level;
    blend_mode = other.blend_mode;
    fixed_position = other.fixed_position;
}

// The target's width and height are not consulted; only the rectangle and the target's buffer
// sizes decide where rows land. A target allocated with another width would get its rows sheared.
void CPicture::CopyRectOut(CPicture& target, const Rect& rect) const {
    PlaneToPacked(color, width, height, target.color, rect, 3);
    PlaneToPacked(alpha, width, height, target.alpha, rect, 3);
    PlaneToPacked(draw_mask, width, height, target.draw_mask, rect, 1);
    PlaneToPacked(blend_mask, width, height, target.blend_mask, rect, 1);
}

void CPicture::CopyRectIn(const CPicture& source, const Rect& rect) {
    PackedToPlane(color, width, height, source.color, rect, 3);
    PackedToPlane(alpha, width, height, source.alpha, rect, 3);
    PackedToPlane(draw_mask, width, height, source.draw_mask, rect, 1);
    PackedToPlane(blend_mask, width, height, source.blend_mask, rect, 1);
}

void CPicture::FreePlanes() {
    draw_mask.Free();
    blend_mask.Free();
    alpha.Free();
    color.Free();
    color_size = 0;
    alpha_size = 0;
    mask_size = 0;
}

// Clearing the flags makes the mask and alpha queries answer false, in step with the freed planes.
// Position and use count stay.
void CPicture::Discard() {
    FreePlanes();
    width = 0;
    height = 0;
    flags = 0;
    number = kNoPicture;
}

// The alpha bit counts only together with the draw mask bit, as in Allocate: flags 6 give 8 bytes,
// flags 4 alone give 3.
int64_t CPicture::BytesPerPixel(uint8_t format_flags) {
    if (!(format_flags & kFlagDrawMask)) return 3;
    return format_flags & kFlagAlpha ? 8 : 5;
}

void CPicture::CheckSize(int64_t w, int64_t h, uint8_t format_flags, int64_t decoder_bytes) {
    if (PictureFitsLimit(w, h, BytesPerPixel(format_flags), decoder_bytes)) return;
    static const std::string kTooLarge = Sjis("画像が大きすぎます (%lld x %lld)");
    throw FormatScriptException(kTooLarge.c_str(), static_cast<long long>(w), static_cast<long long>(h));
}

// The size check comes before anything is freed, so a throw leaves the old picture intact. For 10
// x 4 with flags 6, colour and alpha take 120 bytes each and the two masks 40 each, 320 in all,
// matching 8 bytes per pixel.
void CPicture::Allocate(int32_t w, int32_t h, uint8_t format_flags) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    CheckSize(w, h, format_flags);
    const int64_t pixels = int64_t(w) * h;
    // Also resets the mask and alpha byte counts, which are not set again below when the new
    // format lacks those planes.
    FreePlanes();
    width = w;
    height = h;
    flags = format_flags;
    color_size = int32_t(pixels * 3);
    color.ResizeExact(color_size);
    if (format_flags & kFlagDrawMask) {
        mask_size = int32_t(pixels);
        draw_mask.ResizeExact(mask_size);
        blend_mask.ResizeExact(mask_size);
        if (format_flags & kFlagAlpha) {
            alpha_size = color_size;
            alpha.ResizeExact(alpha_size);
        }
    }
}

// A default-constructed picture has zero coding constants and CopyFrom does not pass them on, so
// they are set here.
PicturePtr NewPicture() {
    auto picture = std::make_shared<CPicture>();
    picture->code_base = CPicture::kCodeBase;
    picture->code_end = CPicture::kCodeEnd;
    picture->code_zero = CPicture::kCodeZero;
    return picture;
}
