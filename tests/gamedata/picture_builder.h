// Picture entries in the three stored forms: 'a' (the engine's own bit-plane format),
// 'b' (a system image: BMP or GIF written here by hand) and 'c' (PNG written by libpng
// in any colour type, bit depth and interlace).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A test image in screen order: row 0 is the top row; 4 bytes per pixel R, G, B, A.
struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;

    RgbaImage() = default;
    RgbaImage(int32_t w, int32_t h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
    uint8_t* At(int32_t x, int32_t y) { return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
    const uint8_t* At(int32_t x, int32_t y) const {
        return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    }
    void Set(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        uint8_t* p = At(x, y);
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
};

// An image of pseudo-random colours (and alphas when `with_alpha`), the same for a seed.
RgbaImage MakeNoiseImage(int32_t width, int32_t height, uint32_t seed, bool with_alpha);

// ---- 'a': the own format ----

// One coded number of the own format, in its shortest form (first digit, then as many
// base bytes as needed and the second digit, then the terminator).
std::string EncodePictureNumber(uint32_t value);

// The content of an own-format picture, pixel by pixel in memory order (rows bottom-up,
// left to right). The builder writes the colour and alpha bytes only for the pixels
// whose planes call for them: for keyed pictures (flags bit 1) the pixels with plane 1
// set and plane 2 clear; with alpha (flags bits 1 and 2) every pixel with either plane
// set gets a colour and every plane-2 pixel an alpha. Flags without bit 1: the whole
// colour block.
struct OwnPicture {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t flags = 0;
    std::vector<uint8_t> plane1;  // one 0/1 per pixel
    std::vector<uint8_t> plane2;  // one 0/1 per pixel
    std::vector<uint8_t> bgr;     // 3 per pixel
    std::vector<uint8_t> alpha3;  // 3 per pixel

    OwnPicture() = default;
    OwnPicture(int32_t w, int32_t h, uint32_t f);
};

// The entry's bytes. Sizes not given (-1) are the true ones; a given one is written as
// is, for entries whose header lies.
struct OwnPictureSizes {
    int64_t color_block = -1;
    int64_t plane = -1;
    int64_t alpha_block = -1;
};
std::string BuildOwnPictureEntry(const OwnPicture& picture, const OwnPictureSizes& sizes = {});

// An own-format entry with only the header's numbers and `body` after it (no planes of
// the size the header gives): for entries whose header announces a picture the bytes
// could never hold.
std::string BuildOwnPictureHeaderEntry(uint32_t width, uint32_t height, uint32_t flags,
                                       uint32_t color_block, const std::string& body);

// ---- 'c': PNG ----

enum class PngColor {
    Rgb,         // colour type 2
    Rgba,        // colour type 6
    Grey,        // colour type 0 (from the red channel)
    GreyAlpha,   // colour type 4
    Palette,     // colour type 3, a tRNS chunk when some alpha is not 255
    RgbKeyed,    // colour type 2 with a tRNS colour key: pixels with alpha 0 are the key
};

struct PngForm {
    PngColor color = PngColor::Rgb;
    int bit_depth = 8;  // 1, 2, 4 (grey, palette), 8, 16 (not palette)
    bool interlaced = false;
};

// A PNG file of the image. Values are reduced to the bit depth by their top bits; 16-bit
// samples are v x 257. Empty on a libpng error (a form PNG does not allow).
std::string EncodePng(const RgbaImage& image, const PngForm& form = {});
// A PNG of `width` x `height` whose pixels are all zero, written chunk by chunk without
// holding the image (so that the sizes may be huge): colour type `color_type`, the bit
// depth, Adam7 interlace when asked, and a tRNS chunk (grey 0) when `transparency`.
std::string EncodeBlankPng(uint32_t width, uint32_t height, int bit_depth, int color_type,
                           bool interlaced, bool transparency);
// 'c', the size big-endian, the PNG.
std::string BuildPngPictureEntry(const std::string& png);

// ---- 'b': system images ----

// A 24-bit bottom-up BMP file (rows padded to 4 bytes); alpha is ignored.
std::string EncodeBmp24(const RgbaImage& image);
// A GIF89a file with a 256-colour global table made of the frames' colours, one image
// per frame (all frames the same size). A pixel with alpha 0 is transparent (a graphic
// control extension with a transparent index). Empty when there are more than 255 colours.
std::string EncodeGif(const std::vector<RgbaImage>& frames);
// A GIF89a of one 1 x 1 image on a `width` x `height` logical screen (a canvas the
// decoder must make before it draws the image).
std::string EncodeGifOnCanvas(uint16_t width, uint16_t height);
// 'b', the size big-endian, the image bytes.
std::string BuildSystemPictureEntry(const std::string& image_bytes);

// The colour plane a decoder is expected to produce for `image` (B, G, R, rows
// bottom-up); alpha ignored.
std::vector<uint8_t> ExpectedColorPlane(const RgbaImage& image);

// Seeds for the picture decoder's fuzz target: small entries of every form ('a' flat,
// keyed and alpha; PNG in several colour types, depths and interlace; 'b' with a BMP).
std::vector<std::string> PictureFuzzSeeds();
