// CPicture: a decoded picture as the compositor draws it: a 24-bit colour plane with
// optional draw mask, blend mask and alpha plane, its placement on the screen and its
// drawing attributes.
//
// Plane layout (the same for every picture and for the frame buffer):
// - colour: 3 bytes per pixel, B, G, R; rows bottom-up (memory row 0 is the bottom row
//   of the picture), stride exactly width x 3;
// - alpha: 3 bytes per pixel (one straight alpha value per channel), same order;
// - draw mask and blend mask: 1 byte per pixel, same order, non-zero = set.
//
// Pictures read from the archive are shared through the picture cache
// (archive/picture_cache.h) and held by std::shared_ptr; the reference count field is
// the game's own use count and decides when the cache lets a picture go. A picture the
// cache has let go is discarded: its number becomes -1 and its planes are freed, so
// that anyone still holding it draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "archive/byte_buffer.h"
#include "platform/geometry.h"

class ImageDecoder;
class Window;

// Services that decoding a system-format image ('b') needs. Without an image decoder a
// 'b' entry fails as an image the system cannot read.
struct PictureDecodeServices {
    ImageDecoder* image_decoder = nullptr;
    // When set, a 'b' failure is shown in a message box (caption below, OK button)
    // before it is thrown.
    Window* window = nullptr;
    std::string caption;  // Shift-JIS
};

class CPicture {
public:
    // Format flag bits.
    static constexpr uint8_t kFlagMasks = 1;      // the picture has masks
    static constexpr uint8_t kFlagDrawMask = 2;   // draw mask present
    static constexpr uint8_t kFlagAlpha = 4;      // blend mask and alpha plane present

    // Picture numbers with a meaning of their own.
    static constexpr int32_t kNoPicture = -1;
    static constexpr int32_t kRuntimePicture = 9999;

    // The number-coding constants of the own picture format.
    static constexpr uint8_t kCodeBase = 233;
    static constexpr uint8_t kCodeEnd = 239;
    static constexpr uint8_t kCodeZero = 251;

    // Empty planes, empty screen rectangle, number -1, every other field 0.
    CPicture() = default;
    // Copies every field; the planes are copied, not shared.
    CPicture(const CPicture& other);
    // Assignment would change reference counts behind a plain `=`; the copy that takes a
    // reference is named (AssignTakingReference) and plain assignment does not exist.
    CPicture& operator=(const CPicture& other) = delete;
    // CopyFrom, then this picture's reference count + 1. Taking itself changes nothing.
    CPicture& AssignTakingReference(const CPicture& other);
    ~CPicture() = default;

    // Copies the sizes and byte counts, the four planes, the screen rectangle, x, y,
    // number, colour-only flag, flags, constant-alpha level, blend mode and
    // fixed-position flag; not the reference count nor the coding constants.
    void CopyFrom(const CPicture& other);
    // As AssignTakingReference, and returns a copy of the result.
    CPicture AssignCopy(const CPicture& other);

    // Copies the rectangle (left, top, right, bottom; columns and memory rows) of the
    // colour and alpha planes and of both masks into `target`, whose planes are exactly
    // rectangle-wide (right - left pixels per row) and filled row after row; prepare it
    // with Allocate. Pixels outside this picture, and bytes beyond either side's plane,
    // are skipped: nothing is read or written out of bounds.
    void CopyRectOut(CPicture& target, const Rect& rect) const;
    // The reverse: the packed planes of `source` (rectangle-wide, row after row) are
    // written into the rectangle of this picture, with the same bounds.
    void CopyRectIn(const CPicture& source, const Rect& rect);

    // Decodes a picture entry ('a' own format, 'b' system image, 'c' PNG) into this
    // picture's planes, sizes and flags. Throws ScriptException on damaged or
    // unreadable data; on a throw the picture is left empty. A first byte other than
    // 'a', 'b', 'c' leaves the picture empty without an error.
    void Decode(const uint8_t* data, size_t length, const PictureDecodeServices& services = {});

    // Frees the planes, sets the sizes to 0 and the number to -1: what is left of a
    // picture that its owner has deleted while someone else still holds it.
    void Discard();

    // Frees the four planes and sets the byte counts (not width and height) to 0.
    void FreePlanes();

    // Gives the picture the size `w` x `h` and the format `flags` with zeroed planes at
    // their final sizes: colour always, the masks when bit 1 is set, the alpha plane
    // when bit 2 is also set. Throws ScriptException when the picture passes the picture
    // limit (CheckSize); negative sizes count as 0.
    void Allocate(int32_t w, int32_t h, uint8_t format_flags);
    // Bytes per pixel of a picture of the format: 3 colour, +2 masks, +3 alpha.
    static int64_t BytesPerPixel(uint8_t format_flags);
    // Throws "画像が大きすぎます (w x h)" when a `w` x `h` picture of the format, with
    // `decoder_bytes` of the decoder's own on top, would pass the picture limit of
    // platform/picture_limits.h. Every decoder calls it before it allocates.
    static void CheckSize(int64_t w, int64_t h, uint8_t format_flags, int64_t decoder_bytes = 0);

    bool HasMasks() const { return (flags & kFlagMasks) != 0; }
    bool HasDrawMask() const { return (flags & kFlagDrawMask) != 0; }
    bool HasAlpha() const { return (flags & kFlagAlpha) != 0; }
    // Pixel count (64-bit: width and height come from data).
    int64_t PixelCount() const { return int64_t(width) * int64_t(height); }
    // Memory row `row` (0 = bottom) of the colour plane; width x 3 bytes.
    uint8_t* ColorRow(int32_t row) { return color.Data() + size_t(row) * size_t(width) * 3; }
    const uint8_t* ColorRow(int32_t row) const {
        return color.Data() + size_t(row) * size_t(width) * 3;
    }

    int32_t height = 0;
    int32_t width = 0;

    int32_t color_size = 0;  // colour plane byte count
    int32_t alpha_size = 0;  // alpha plane byte count
    int32_t mask_size = 0;   // byte count of each mask

    Rect screen_rect;                // where the picture stands on the screen
    int32_t screen_extra[3] = {};    // travel with the screen rectangle; nothing reads them

    int32_t has_draw_rect = 0;  // the clip of the current draw, set by the compositor
    Rect draw_rect;

    ByteBuffer draw_mask;   // 1 byte per pixel: non-zero = drawn as is
    ByteBuffer blend_mask;  // 1 byte per pixel: non-zero = blended by its alpha
    ByteBuffer alpha;       // 3 bytes per pixel, straight alpha
    ByteBuffer color;       // 3 bytes per pixel, B G R, rows bottom-up

    int32_t number = kNoPicture;  // -1 none, 9999 made at run time, else entry number
    int32_t x = 0;
    int32_t y = 0;
    int32_t ref_count = 0;
    int32_t color_only = 0;  // non-zero for screen captures: copies keep only the colour
    uint8_t flags = 0;
    uint8_t alpha_level = 0;  // constant-alpha level
    int32_t blend_mode = 0;
    uint8_t code_base = 0;
    uint8_t code_end = 0;
    uint8_t code_zero = 0;
    int32_t fixed_position = 0;  // non-zero: keeps its own position when placed

private:
    void DecodeOwnFormat(const uint8_t* data, size_t length);
    void DecodeSystemImage(const uint8_t* data, size_t length, const PictureDecodeServices& services);
    void DecodePng(const uint8_t* data, size_t length);
};

using PicturePtr = std::shared_ptr<CPicture>;

// Makes a picture for decoding archive data: constructed, with the coding constants
// 233, 239, 251.
PicturePtr NewPicture();
