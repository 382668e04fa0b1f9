// The picture blits and the constant-alpha family: each works out its BlitWindow once,
// checks that the picture's planes cover it, and runs one row kernel per visible row.
#include <algorithm>
#include <cstring>

#include "compositor/blend_functions.h"
#include "compositor/cdraw.h"

// Start addresses of the planes one blit reads, borrowed from the picture, so they last only as
// long as its buffers. A plane left null was not asked for; RunRows hands it to the kernel as
// null.
struct CDraw::BlitPlanes {
    const uint8_t* color = nullptr;
    const uint8_t* draw_mask = nullptr;
    const uint8_t* blend_mask = nullptr;
    const uint8_t* alpha = nullptr;
};

namespace {

// A plane that was never allocated fails even when 0 bytes are needed. The sizes are compared in
// 64 bits, so a large pixel count times 3 does not wrap.
bool Covers(const ByteBuffer& plane, int64_t bytes) {
    return plane.Data() != nullptr && int64_t(plane.Size()) >= bytes;
}

}  // namespace

BlitWindow CDraw::ComputeDrawClip(const CPicture& picture) const {
    return ::ComputeDrawClip(picture.x, picture.y, picture.width, picture.height, width_, height_);
}

// Uses up the picture's draw rectangle: unless the position is fixed, has_draw_rect is cleared
// here and the next draw falls back to the plain clip. Asking twice for one draw can therefore
// give two different windows.
BlitWindow CDraw::ComputeDrawClipRect(CPicture& picture) {
    const BlitWindow w = ::ComputeDrawClipRect(picture.draw_rect, picture.x, picture.y,
                                               picture.width, picture.height, width_, height_);
    if (!picture.fixed_position) picture.has_draw_rect = 0;
    return w;
}

// Call this once per draw, because it may clear has_draw_rect. The window also stays in blit_
// after the draw.
BlitWindow CDraw::WindowFor(CPicture& picture) {
    blit_ = picture.has_draw_rect ? ComputeDrawClipRect(picture) : ComputeDrawClip(picture);
    return blit_;
}

// A picture whose planes are smaller than its size says (or a frame buffer that was
// never made) draws nothing.
bool CDraw::PreparePlanes(const CPicture& picture, const BlitWindow& w, bool masks, bool alpha,
                          BlitPlanes& out) const {
    // A false return can leave `out` partly filled, so callers must not run rows with it.
    if (w.IsEmpty() || frame_.Data() == nullptr) return false;
    const int64_t pixels = picture.PixelCount();
    // Colour and alpha hold three bytes per pixel, the two masks one.
    if (!Covers(picture.color, pixels * 3)) return false;
    out.color = picture.color.Data();
    if (masks) {
        if (!Covers(picture.draw_mask, pixels)) return false;
        out.draw_mask = picture.draw_mask.Data();
    }
    if (alpha) {
        if (!Covers(picture.blend_mask, pixels) || !Covers(picture.alpha, pixels * 3)) return false;
        out.blend_mask = picture.blend_mask.Data();
        out.alpha = picture.alpha.Data();
    }
    return true;
}

void CDraw::RunRows(const BlitPlanes& p, const BlitWindow& w, RowKernel kernel, int32_t level) {
    const int32_t columns = w.Columns();
    // A step leads from the start of one visible row to the start of the next: the visible bytes
    // plus the skipped ones. With 100 columns and a dst_row_skip of 1620, it is 300 + 1620 = 1920
    // bytes. The masks step in pixels, so their columns are not multiplied by 3.
    const size_t dst_step = size_t(columns) * 3 + size_t(w.dst_row_skip);
    const size_t src_step = size_t(columns) * 3 + size_t(w.src_row_skip_bytes);
    const size_t mask_step = size_t(columns) + size_t(w.src_row_skip_pixels);
    BlitRow row;
    row.pixels = columns;
    row.level = level;
    uint8_t* dst = frame_.Data() + w.dst_offset;
    const uint8_t* src = p.color + w.src_offset;
    // The masks start at the pixel index, colour and alpha at the byte offset. An absent plane
    // stays null and is never advanced.
    const uint8_t* draw = p.draw_mask ? p.draw_mask + w.src_index : nullptr;
    const uint8_t* blend = p.blend_mask ? p.blend_mask + w.src_index : nullptr;
    const uint8_t* alpha = p.alpha ? p.alpha + w.src_offset : nullptr;
    for (int32_t r = w.row_start; r < w.row_end; ++r) {
        row.dst = dst;
        row.src = src;
        row.draw_mask = draw;
        row.blend_mask = blend;
        row.alpha = alpha;
        kernel(row);
        if (r + 1 == w.row_end) break;  // no pointer past the planes
        dst += dst_step;
        src += src_step;
        if (draw) draw += mask_step;
        if (blend) blend += mask_step;
        if (alpha) alpha += src_step;
    }
}

// Without masks the picture is copied opaque; with a draw mask, the alpha flag chooses between
// masked and keyed. A picture that has masks but no draw mask is not drawn at all.
void CDraw::DrawPictureByFlags(CPicture& picture) {
    if (picture.number == CPicture::kNoPicture) return;
    if (!picture.HasMasks()) {
        DrawPictureOpaque(picture);
    } else if (picture.HasDrawMask()) {
        if (picture.HasAlpha())
            DrawPictureMasked(picture);
        else
            DrawPictureKeyed(picture);
    }
}

// Sets draw_rect and has_draw_rect, which WindowFor then reads in the draw call below. Does
// nothing while clip_flag_ is off or when the screen rectangle is all zeros.
void CDraw::DrawPictureClipped(CPicture& picture) {
    if (!clip_flag_ || picture.screen_rect == Rect{}) return;
    // A fixed picture is limited by its own screen rectangle, not by clip_rect_.
    if (picture.fixed_position) {
        picture.draw_rect = picture.screen_rect;
    } else {
        picture.draw_rect = ::IntersectClipRects(clip_rect_, picture.screen_rect);
        if (picture.draw_rect == Rect{}) {
            // Without this, a rectangle set earlier would still limit the picture's next draw.
            picture.has_draw_rect = 0;
            return;
        }
    }
    picture.has_draw_rect = 1;
    DrawPictureByFlags(picture);
}

void CDraw::DrawPictureOpaque(CPicture& picture) {
    const BlitWindow w = WindowFor(picture);
    BlitPlanes p;
    if (!PreparePlanes(picture, w, false, false, p)) return;
    // Grey takes precedence over the blend mode.
    RunRows(p, w, grey_flag_ ? kernels_->opaque_grey : kernels_->opaque[PictureBlendOrCopy(picture.blend_mode)], 0);
}

void CDraw::DrawPictureKeyed(CPicture& picture) {
    const BlitWindow w = WindowFor(picture);
    BlitPlanes p;
    if (!PreparePlanes(picture, w, true, false, p)) return;
    RunRows(p, w, grey_flag_ ? kernels_->keyed_grey : kernels_->keyed[PictureBlendOrCopy(picture.blend_mode)], 0);
}

void CDraw::DrawPictureMasked(CPicture& picture) {
    const BlitWindow w = WindowFor(picture);
    BlitPlanes p;
    if (!PreparePlanes(picture, w, true, true, p)) return;
    RowKernel kernel;
    // The order decides: grey comes before alpha_level, and a nonzero alpha_level before the blend
    // mode. The level is passed on whichever kernel is chosen.
    if (grey_flag_)
        kernel = kernels_->masked_grey;
    else if (picture.alpha_level != 0)
        kernel = kernels_->masked_level;
    else
        kernel = kernels_->masked[PictureBlendOrCopy(picture.blend_mode)];
    RunRows(p, w, kernel, picture.alpha_level);
}

// An alpha of 0 or less, or a mode outside 0 to 3, draws nothing.
void CDraw::DrawPictureBlended(CPicture& picture, int32_t alpha, int32_t mode) {
    if (alpha <= 0) return;
    switch (mode) {
        case 0:
            // Full strength in mode 0 is an ordinary draw, which follows the grey flag, the blend
            // mode and the draw rectangle; the constant-alpha path uses none of these. Modes 1 to
            // 3 have no such shortcut: an alpha of 300 reaches DrawFamilyAlpha and is clamped to
            // 255.
            if (alpha >= 255)
                DrawPictureByFlags(picture);
            else
                DrawPictureAlpha(picture, alpha);
            break;
        case 1: DrawPictureAlphaMode1(picture, alpha); break;
        case 2: DrawPictureAlphaMode2(picture, alpha); break;
        case 3: DrawPictureAlphaMode3(picture, alpha); break;
        default: break;
    }
}

void CDraw::DrawPictureAlpha(CPicture& picture, int32_t alpha) { DrawFamilyAlpha(picture, alpha, kFadeCopy); }
void CDraw::DrawPictureAlphaMode1(CPicture& picture, int32_t alpha) { DrawFamilyAlpha(picture, alpha, kFadeScreen); }
void CDraw::DrawPictureAlphaMode2(CPicture& picture, int32_t alpha) { DrawFamilyAlpha(picture, alpha, kFadeMultiply); }
void CDraw::DrawPictureAlphaMode3(CPicture& picture, int32_t alpha) {
    DrawFamilyAlpha(picture, alpha, kFadeThresholdDodge);
}

// Shared by the four modes; `fn` picks the entry in each fade table. The window comes from the
// plain clip, so a draw rectangle is neither applied nor used up here.
void CDraw::DrawFamilyAlpha(CPicture& picture, int32_t alpha, int32_t fn) {
    // Written before the test for 0, so the screen rectangle follows the placement even when
    // nothing is drawn.
    picture.screen_rect = PlacementRect(picture.x, picture.y, picture.width, picture.height);
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == 0) return;  // mixing by 0 leaves every byte as it is
    blit_ = ComputeDrawClip(picture);
    BlitPlanes p;
    if (!picture.HasMasks()) {
        if (PreparePlanes(picture, blit_, false, false, p)) RunRows(p, blit_, kernels_->fade[fn], alpha);
    } else if (picture.HasDrawMask()) {
        // The alpha planes are required only when the alpha flag is set, and the same test chooses
        // the kernel table, so a masked kernel gets all its planes.
        const bool masked = picture.HasAlpha();
        if (!PreparePlanes(picture, blit_, true, masked, p)) return;
        RunRows(p, blit_, masked ? kernels_->fade_masked[fn] : kernels_->fade_keyed[fn], alpha);
    }
}
