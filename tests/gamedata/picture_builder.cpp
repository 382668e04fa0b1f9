/*
 * Builds picture entries and image files in memory as test input, from RgbaImage or OwnPicture
 * pixels. The encoders return the file bytes as a string, and Prefixed wraps such bytes in a kind
 * letter and a length; the own format is assembled directly with its header numbers. PNG goes
 * through libpng, except for the blank one, which is put together from chunks and zlib so that its
 * size can be huge. RgbaImage rows run top-down, so code that produces bottom-up data flips them.
 * An empty string reports a picture that cannot be encoded.
 */
#include "gamedata/picture_builder.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <map>

namespace {

void PutBigEndian32(std::string& out, uint32_t v) {
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

void PutLittle16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void PutLittle32(std::string& out, uint32_t v) {
    PutLittle16(out, v & 0xFFFF);
    PutLittle16(out, v >> 16);
}

// The length counts the payload only, not the five bytes in front: 300 bytes of PNG give 'c' 00 00
// 01 2C and then the data.
std::string Prefixed(char kind, const std::string& bytes) {
    std::string out(1, kind);
    PutBigEndian32(out, uint32_t(bytes.size()));
    return out + bytes;
}

// Packs one 0/1 per pixel into bytes, least significant bit first.
std::string PackBits(const std::vector<uint8_t>& bits, size_t plane_bytes) {
    // Bits run on across rows without padding: in a picture 7 pixels wide, the first pixel of the
    // second row is bit 7 of byte 0. Pixels beyond plane_bytes are dropped, so a size of 0 gives
    // an empty plane.
    std::string out(plane_bytes, '\0');
    for (size_t k = 0; k < bits.size() && k / 8 < plane_bytes; ++k) {
        if (bits[k]) out[k / 8] = char(uint8_t(out[k / 8]) | (1u << (k % 8)));
    }
    return out;
}

// ---- PNG writing: libpng's longjmp stays inside WritePngRows, which owns no C++ objects.

struct PngWriteJob {
    // The pointers are borrowed: EncodePng owns everything they refer to and must keep it alive
    // until WritePngRows returns. Of the two transparency forms, trns holds one alpha per palette
    // entry and trns_color a single key colour.
    std::string* out = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    int bit_depth = 8;
    int color_type = 0;
    int interlace = PNG_INTERLACE_NONE;
    const png_color* palette = nullptr;
    int palette_size = 0;
    const uint8_t* trns = nullptr;
    int trns_count = 0;
    const png_color_16* trns_color = nullptr;
    png_bytep* rows = nullptr;
};

void WriteToString(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), n);
}

// Passed explicitly because libpng would otherwise fall back to its stdio flush, which treats the
// I/O pointer as a FILE.
void FlushNothing(png_structp) {}

// A libpng error handler must not return; this one jumps to the setjmp in WritePngRows and prints
// nothing.
void QuietPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietPngWarning(png_structp, png_const_charp) {}

bool WritePngRows(PngWriteJob* job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietPngError,
                                              QuietPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Both png and info are assigned before setjmp and not changed until the end, so they still
    // hold usable values when an error jumps back here.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, job->out, WriteToString, FlushNothing);
    png_set_IHDR(png, info, job->width, job->height, job->bit_depth, job->color_type,
                 job->interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job->palette) png_set_PLTE(png, info, job->palette, job->palette_size);
    if (job->trns || job->trns_color) {
        png_set_tRNS(png, info, job->trns, job->trns_count, job->trns_color);
    }
    png_write_info(png, info);
    // Takes full-size rows even for Adam7; libpng picks out the pixels of each pass itself.
    png_write_image(png, job->rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Writes `value` (bits wide) at sample index i of a packed row, most significant first.
void PutSample(std::vector<uint8_t>& row, size_t i, int bits, uint32_t value) {
    if (bits == 16) {
        row[i * 2] = uint8_t(value >> 8);
        row[i * 2 + 1] = uint8_t(value);
    } else if (bits == 8) {
        row[i] = uint8_t(value);
    } else {
        // Samples narrower than a byte are ORed in, so the row must start zeroed, each index be
        // written once and the value fit in its bits. With 2 bits, sample 5 starts at bit 10: byte
        // 1, shift 8 - 2 - 2 = 4.
        const size_t bit = i * size_t(bits);
        const int shift = 8 - bits - int(bit % 8);
        row[bit / 8] = uint8_t(row[bit / 8] | (value << shift));
    }
}

uint32_t Reduce(uint8_t v, int bits) {
    // Multiplying by 257 repeats the byte, 0xAB becoming 0xABAB, so 255 maps to the full 65535.
    // Narrower depths keep the top bits: 0xAB at 4 bits is 0xA.
    if (bits == 16) return uint32_t(v) * 257;
    return uint32_t(v) >> (8 - bits);
}

// Leaves the top byte zero, so EncodePng can shift the key left by 8 and add alpha without losing
// colour bits.
uint32_t RgbKey(const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }

// ---- GIF writing.

class BitWriter {
public:
    // Codes are packed from the lowest bit up, as GIF requires. Put(256, 9) then Put(5, 9) emits
    // 00 0B and keeps two bits. The code is not masked, so it must fit in the given width; fewer
    // than 8 bits stay pending between calls.
    void Put(uint32_t code, int bits) {
        acc_ |= uint64_t(code) << count_;
        count_ += bits;
        while (count_ >= 8) {
            bytes_ += char(acc_ & 0xFF);
            acc_ >>= 8;
            count_ -= 8;
        }
    }
    std::string Finish() {
        // Flushes the last partial byte with zero padding but does not reset the state, so it
        // belongs after the final Put.
        if (count_ > 0) bytes_ += char(acc_ & 0xFF);
        return bytes_;
    }

private:
    std::string bytes_;
    uint64_t acc_ = 0;
    int count_ = 0;
};

// LZW image data with minimum code size 8 made of literals only: a clear code every
// 250 literals keeps the codes 9 bits wide.
std::string GifLzw(const std::vector<uint8_t>& indexes) {
    constexpr uint32_t kClear = 256;
    constexpr uint32_t kEnd = 257;
    BitWriter bits;
    for (size_t i = 0; i < indexes.size(); ++i) {
        // A decoder adds one table entry per literal after the first, starting at 258. After 250
        // literals the highest is 506, still below 512, where codes would grow to 10 bits.
        if (i % 250 == 0) bits.Put(kClear, 9);
        bits.Put(indexes[i], 9);
    }
    bits.Put(kEnd, 9);
    const std::string data = bits.Finish();
    std::string out(1, char(8));
    // GIF splits the data into sub-blocks of at most 255 bytes, each led by its length: 600 bytes
    // become 255, 255 and 90. The zero byte after the loop ends the list.
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        out += char(n);
        out += data.substr(at, n);
    }
    out += '\0';
    return out;
}

}  // namespace

RgbaImage MakeNoiseImage(int32_t width, int32_t height, uint32_t seed, bool with_alpha) {
    RgbaImage image(width, height);
    uint32_t s = seed * 2654435761u + 1;
    for (size_t i = 0; i < image.rgba.size(); ++i) {
        s = s * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of a generator modulo 2^32 repeat after short
        // periods.
        image.rgba[i] = uint8_t(s >> 24);
        // The generator has already stepped for this alpha byte, so one seed gives the same
        // colours with and without alpha.
        if (i % 4 == 3 && !with_alpha) image.rgba[i] = 255;
    }
    return image;
}

// The value equals first + 233 * second + 233 * 233 * fillers, where each filler is a byte 233. A
// zero second digit is written as 251, and 239 ends the number. So 1000 gives 68 4 239, and 100000
// gives 43 233 196 239. Length grows with the value: 0xFFFFFFFF needs 79113 fillers.
std::string EncodePictureNumber(uint32_t value) {
    std::string out;
    out += char(value % 233);
    for (uint32_t c = value / (233 * 233); c > 0; --c) out += char(233);
    const uint32_t d1 = (value / 233) % 233;
    out += char(d1 == 0 ? 251 : d1);
    out += char(239);
    return out;
}

// The buffers get their full size whatever the flags are, so BuildOwnPictureEntry can index them
// by pixel number. The casts need non-negative dimensions.
OwnPicture::OwnPicture(int32_t w, int32_t h, uint32_t f)
    : width(w),
      height(h),
      flags(f),
      plane1(size_t(w) * size_t(h), 0),
      plane2(size_t(w) * size_t(h), 0),
      bgr(size_t(w) * size_t(h) * 3, 0),
      alpha3(size_t(w) * size_t(h) * 3, 0) {}

// Writes 'a', a zero byte, seven coded numbers, then plane 1, plane 2, alphas and colours. The
// blocks are gathered first because their sizes go into the header. Flag value 4 has an effect
// only together with 2: without masking no alphas are collected and the planes are empty.
std::string BuildOwnPictureEntry(const OwnPicture& picture, const OwnPictureSizes& sizes) {
    const size_t pixels = size_t(picture.width) * size_t(picture.height);
    const bool masked = (picture.flags & 2) != 0;
    const bool with_alpha = (picture.flags & 4) != 0;
    std::string colors;
    std::string alphas;
    if (!masked) {
        colors.assign(picture.bgr.begin(), picture.bgr.end());
    } else {
        for (size_t k = 0; k < pixels; ++k) {
            const bool in1 = picture.plane1[k] != 0;
            const bool in2 = picture.plane2[k] != 0;
            // Plane 2 takes precedence: a pixel set in both planes gets colour and alpha when
            // alpha is on, and no bytes at all when it is off.
            if ((in1 && !in2) || (with_alpha && in2)) {
                colors.append(reinterpret_cast<const char*>(&picture.bgr[k * 3]), 3);
            }
            if (with_alpha && in2) {
                alphas.append(reinterpret_cast<const char*>(&picture.alpha3[k * 3]), 3);
            }
        }
    }
    // Rounds up to whole bytes, so 7 x 5 = 35 pixels need 5 bytes per plane.
    const size_t plane_bytes = masked ? (pixels + 7) / 8 : 0;
    std::string out = "a";
    out += '\0';
    // An override changes only the number in the header; the blocks that follow keep their real
    // length.
    auto size_or = [](int64_t given, size_t real) {
        return uint32_t(given >= 0 ? uint64_t(given) : real);
    };
    out += EncodePictureNumber(size_or(sizes.color_block, colors.size()));
    out += EncodePictureNumber(size_or(sizes.plane, plane_bytes));
    out += EncodePictureNumber(picture.flags);
    out += EncodePictureNumber(size_or(sizes.alpha_block, alphas.size()));
    out += EncodePictureNumber(uint32_t(picture.width));
    out += EncodePictureNumber(uint32_t(picture.height));
    out += EncodePictureNumber(0);
    out += PackBits(picture.plane1, plane_bytes);
    out += PackBits(picture.plane2, plane_bytes);
    if (with_alpha) out += alphas;
    out += colors;
    return out;
}

// Chooses the libpng colour type, builds a palette or colour key if the form needs one, packs the
// rows at the requested depth and hands them to WritePngRows. Depth and colour type are not
// checked against each other here; libpng rejects combinations that PNG forbids.
std::string EncodePng(const RgbaImage& image, const PngForm& form) {
    PngWriteJob job;
    std::string out;
    job.out = &out;
    job.width = uint32_t(image.width);
    job.height = uint32_t(image.height);
    job.bit_depth = form.bit_depth;
    job.interlace = form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
    const int bits = form.bit_depth;

    std::vector<png_color> palette;
    std::vector<uint8_t> trns;
    std::map<uint32_t, uint8_t> palette_index;  // RGBA -> index
    png_color_16 key{};
    bool have_key = false;
    int samples = 3;
    switch (form.color) {
        case PngColor::Rgb:
        case PngColor::RgbKeyed: job.color_type = PNG_COLOR_TYPE_RGB; samples = 3; break;
        case PngColor::Rgba: job.color_type = PNG_COLOR_TYPE_RGBA; samples = 4; break;
        case PngColor::Grey: job.color_type = PNG_COLOR_TYPE_GRAY; samples = 1; break;
        case PngColor::GreyAlpha: job.color_type = PNG_COLOR_TYPE_GRAY_ALPHA; samples = 2; break;
        case PngColor::Palette: job.color_type = PNG_COLOR_TYPE_PALETTE; samples = 1; break;
    }
    if (form.color == PngColor::Palette) {
        bool any_alpha = false;
        for (int32_t y = 0; y < image.height; ++y) {
            for (int32_t x = 0; x < image.width; ++x) {
                const uint8_t* p = image.At(x, y);
                // Alpha is part of the key, so one colour with two alphas takes two palette
                // entries.
                const uint32_t rgba = (RgbKey(p) << 8) | p[3];
                if (palette_index.count(rgba)) continue;
                // Gives up when a new colour would not fit the index width, such as the 17th at 4
                // bits. The cap at 8 keeps indexes within a byte.
                if (palette.size() >= (1u << std::min(bits, 8))) return {};
                palette_index[rgba] = uint8_t(palette.size());
                palette.push_back(png_color{p[0], p[1], p[2]});
                trns.push_back(p[3]);
                any_alpha = any_alpha || p[3] != 255;
            }
        }
        // Taken only after the loop, since push_back may move the vector's storage.
        job.palette = palette.data();
        job.palette_size = int(palette.size());
        if (any_alpha) {
            job.trns = trns.data();
            job.trns_count = int(trns.size());
        }
    }
    // The first pixel with alpha 0, in row order, supplies the key. PNG matches by colour alone,
    // so callers should give all transparent pixels one colour and use it for no opaque pixel.
    // With no such pixel, no tRNS chunk is written.
    if (form.color == PngColor::RgbKeyed) {
        for (int32_t y = 0; y < image.height && !have_key; ++y) {
            for (int32_t x = 0; x < image.width; ++x) {
                const uint8_t* p = image.At(x, y);
                if (p[3] == 0) {
                    // The key is reduced exactly like the samples; otherwise they would not
                    // compare equal at other depths.
                    key.red = png_uint_16(Reduce(p[0], bits));
                    key.green = png_uint_16(Reduce(p[1], bits));
                    key.blue = png_uint_16(Reduce(p[2], bits));
                    have_key = true;
                    break;
                }
            }
        }
        if (have_key) job.trns_color = &key;
    }

    // Rows are padded to whole bytes: 9 grey pixels at 2 bits are 18 bits, so 3 bytes.
    const size_t row_bytes = (size_t(image.width) * size_t(samples) * size_t(bits) + 7) / 8;
    std::vector<std::vector<uint8_t>> rows(size_t(image.height), std::vector<uint8_t>(row_bytes, 0));
    std::vector<png_bytep> row_pointers;
    for (int32_t y = 0; y < image.height; ++y) {
        std::vector<uint8_t>& row = rows[size_t(y)];
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            const size_t i = size_t(x) * size_t(samples);
            switch (form.color) {
                case PngColor::Rgb:
                case PngColor::RgbKeyed:
                case PngColor::Rgba:
                    for (int c = 0; c < samples; ++c) PutSample(row, i + size_t(c), bits, Reduce(p[c], bits));
                    break;
                case PngColor::Grey: PutSample(row, i, bits, Reduce(p[0], bits)); break;
                case PngColor::GreyAlpha:
                    PutSample(row, i, bits, Reduce(p[0], bits));
                    PutSample(row, i + 1, bits, Reduce(p[3], bits));
                    break;
                case PngColor::Palette:
                    // The lookup finds an entry because the palette pass has visited the same
                    // pixels.
                    PutSample(row, i, bits, palette_index[(RgbKey(p) << 8) | p[3]]);
                    break;
            }
        }
        // The pointers stay valid because rows already has its final size.
        row_pointers.push_back(row.data());
    }
    job.rows = row_pointers.data();
    // On failure, out may hold part of a file, so it is discarded.
    if (!WritePngRows(&job)) return {};
    return out;
}

std::string BuildPngPictureEntry(const std::string& png) { return Prefixed('c', png); }

std::string EncodeBmp24(const RgbaImage& image) {
    // Rounds the row up to a multiple of 4: width 9 gives 27 bytes, padded to 28.
    const uint32_t row_bytes = (uint32_t(image.width) * 3 + 3) & ~3u;
    const uint32_t pixel_bytes = row_bytes * uint32_t(image.height);
    std::string out = "BM";
    PutLittle32(out, 14 + 40 + pixel_bytes);
    PutLittle32(out, 0);
    // Pixel data starts right after the 14-byte file header and the 40-byte info header, as there
    // is no colour table.
    PutLittle32(out, 14 + 40);
    PutLittle32(out, 40);
    PutLittle32(out, uint32_t(image.width));
    PutLittle32(out, uint32_t(image.height));  // positive: bottom-up
    PutLittle16(out, 1);
    PutLittle16(out, 24);
    PutLittle32(out, 0);  // BI_RGB
    PutLittle32(out, pixel_bytes);
    PutLittle32(out, 2835);
    PutLittle32(out, 2835);
    PutLittle32(out, 0);
    PutLittle32(out, 0);
    for (int32_t row = 0; row < image.height; ++row) {
        // The file's first row is the image's bottom row, matching the positive height.
        const int32_t y = image.height - 1 - row;
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            out += char(p[2]);
            out += char(p[1]);
            out += char(p[0]);
        }
        out.append(row_bytes - uint32_t(image.width) * 3, '\0');
    }
    return out;
}

// One pass over all frames collects a shared colour table, and a second writes each frame against
// it. The first frame sets the size, and At does no bounds check, so the others must have the same
// dimensions. Only alpha 0 matters; other alphas count as opaque.
std::string EncodeGif(const std::vector<RgbaImage>& frames) {
    if (frames.empty()) return {};
    const int32_t w = frames[0].width;
    const int32_t h = frames[0].height;
    constexpr uint8_t kTransparent = 255;
    std::map<uint32_t, uint8_t> index;
    std::vector<uint32_t> colors;
    for (const RgbaImage& frame : frames) {
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t* p = frame.At(x, y);
                if (p[3] == 0 || index.count(RgbKey(p))) continue;
                // Index 255 is kept for transparency, leaving 0 to 254 for colours. Transparent
                // pixels take no entry.
                if (colors.size() >= 255) return {};
                index[RgbKey(p)] = uint8_t(colors.size());
                colors.push_back(RgbKey(p));
            }
        }
    }
    std::string out = "GIF89a";
    PutLittle16(out, uint32_t(w));
    PutLittle16(out, uint32_t(h));
    out += char(0xF7);  // global table of 256 entries, 8-bit colour resolution
    out += '\0';        // background index
    out += '\0';        // aspect
    for (size_t i = 0; i < 256; ++i) {
        // The header promises 256 entries, so unused ones are filled with black.
        const uint32_t c = i < colors.size() ? colors[i] : 0;
        out += char(c >> 16);
        out += char(c >> 8);
        out += char(c);
    }
    for (const RgbaImage& frame : frames) {
        bool transparent = false;
        std::vector<uint8_t> indexes;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t* p = frame.At(x, y);
                transparent = transparent || p[3] == 0;
                indexes.push_back(p[3] == 0 ? kTransparent : index[RgbKey(p)]);
            }
        }
        // The control extension precedes only frames that contain a transparent pixel. Its flag
        // byte 1 enables the transparent index, and the delay of 10 is in hundredths of a second.
        if (transparent) {
            out += "\x21\xF9\x04";
            out += char(0x01);
            PutLittle16(out, 10);
            out += char(kTransparent);
            out += '\0';
        }
        out += char(0x2C);
        PutLittle16(out, 0);
        PutLittle16(out, 0);
        PutLittle16(out, uint32_t(w));
        PutLittle16(out, uint32_t(h));
        // Zero flags mean no local colour table and no interlace.
        out += '\0';
        out += GifLzw(indexes);
    }
    out += char(0x3B);
    return out;
}

std::string BuildSystemPictureEntry(const std::string& image_bytes) {
    return Prefixed('b', image_bytes);
}

std::vector<uint8_t> ExpectedColorPlane(const RgbaImage& image) {
    std::vector<uint8_t> plane;
    plane.reserve(size_t(image.width) * size_t(image.height) * 3);
    for (int32_t row = 0; row < image.height; ++row) {
        // Same row order and channel order as EncodeBmp24, but without padding between rows.
        const int32_t y = image.height - 1 - row;
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            plane.push_back(p[2]);
            plane.push_back(p[1]);
            plane.push_back(p[0]);
        }
    }
    return plane;
}

std::vector<std::string> PictureFuzzSeeds() {
    std::vector<std::string> seeds;
    // The builder takes 0 as flat, 3 as masked without alpha and 7 as masked with alpha.
    for (uint32_t flags : {0u, 3u, 7u}) {
        OwnPicture own(7, 5, flags);
        for (size_t k = 0; k < own.plane1.size(); ++k) {
            // The two patterns produce all four plane combinations: pixel 0 is in neither, 1 in
            // plane 1 only, 2 in both and 12 in plane 2 only.
            own.plane1[k] = (k % 3) != 0;
            own.plane2[k] = (k % 5) == 2;
        }
        for (size_t i = 0; i < own.bgr.size(); ++i) {
            own.bgr[i] = uint8_t(i * 13);
            own.alpha3[i] = uint8_t(i * 7);
        }
        seeds.push_back(BuildOwnPictureEntry(own));
    }
    const RgbaImage opaque = MakeNoiseImage(9, 6, 11, false);
    RgbaImage few(9, 6);
    for (int32_t y = 0; y < 6; ++y) {
        // Four reds times two alphas make at most 8 palette entries, within the 16 of a 4-bit
        // palette. The reds 0, 85, 170 and 255 also stay distinct at 2 bits, as 0 to 3.
        for (int32_t x = 0; x < 9; ++x) few.Set(x, y, uint8_t((x % 4) * 85), 170, 85, (x + y) % 3 ? 255 : 0);
    }
    const RgbaImage with_alpha = MakeNoiseImage(9, 6, 12, true);
    const std::pair<const RgbaImage*, PngForm> pngs[] = {
        {&opaque, {PngColor::Rgb, 8, false}},
        {&with_alpha, {PngColor::Rgba, 8, false}},
        {&with_alpha, {PngColor::Rgba, 16, true}},
        {&few, {PngColor::Palette, 4, false}},
        {&few, {PngColor::Grey, 2, true}},
        {&few, {PngColor::GreyAlpha, 8, false}},
        {&few, {PngColor::RgbKeyed, 8, false}},
    };
    for (const auto& [image, form] : pngs) {
        const std::string png = EncodePng(*image, form);
        if (!png.empty()) seeds.push_back(BuildPngPictureEntry(png));
    }
    seeds.push_back(BuildSystemPictureEntry(EncodeBmp24(opaque)));
    return seeds;
}

std::string BuildOwnPictureHeaderEntry(uint32_t width, uint32_t height, uint32_t flags,
                                       uint32_t color_block, const std::string& body) {
    // The numbers must keep the order used by BuildOwnPictureEntry. Plane and alpha sizes are
    // written as 0, whatever the flags say.
    std::string out = "a";
    out += '\0';
    out += EncodePictureNumber(color_block);
    out += EncodePictureNumber(0);
    out += EncodePictureNumber(flags);
    out += EncodePictureNumber(0);
    out += EncodePictureNumber(width);
    out += EncodePictureNumber(height);
    out += EncodePictureNumber(0);
    return out + body;
}

namespace {

// The length covers the data alone, while the CRC covers type and data. The type must have four
// characters.
void PutPngChunk(std::string& out, const char* type, const std::string& data) {
    PutBigEndian32(out, uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutBigEndian32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

}  // namespace

std::string EncodeBlankPng(uint32_t width, uint32_t height, int bit_depth, int color_type,
                           bool interlaced, bool transparency) {
    // Samples per pixel, indexed by PNG colour type; the zeros sit at 1 and 5, which PNG does not
    // define.
    static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const uint64_t bits = uint64_t(kChannels[color_type & 7]) * uint64_t(bit_depth);
    // The filtered scanlines' length: one filter byte per row of every pass.
    auto pass_bytes = [&](uint64_t w, uint64_t h) { return w == 0 || h == 0 ? 0 : h * (1 + (w * bits + 7) / 8); };
    // Counted in 64 bits because the dimensions may be huge. A 100 x 10 image at 1 bit takes 10 *
    // (1 + 13) = 140 bytes.
    uint64_t total = 0;
    if (!interlaced) {
        total = pass_bytes(width, height);
    } else {
        // Adam7 offsets and steps as x, y pairs. For width 9, pass 1 has (9 + 7) / 8 = 2 columns
        // and pass 2 has (9 - 4 + 7) / 8 = 1.
        static const int kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
        static const int kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
        for (int p = 0; p < 7; ++p) {
            // The comparison keeps the unsigned subtraction from wrapping when the image is too
            // narrow for the pass.
            const uint64_t w = width > uint32_t(kStart[p][0]) ? (width - kStart[p][0] + kStep[p][0] - 1) / kStep[p][0] : 0;
            const uint64_t h = height > uint32_t(kStart[p][1]) ? (height - kStart[p][1] + kStep[p][1] - 1) / kStep[p][1] : 0;
            total += pass_bytes(w, h);
        }
    }
    // Deflate the zeros in pieces.
    std::string idat;
    // Filter type 0 and zero samples are both zero bytes, so the stream depends only on its total
    // length and one zero buffer can be fed repeatedly.
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<uint8_t> zeros(1 << 16, 0), piece(1 << 16);
    uint64_t left = total;
    int flush = Z_NO_FLUSH;
    do {
        const uInt n = uInt(std::min<uint64_t>(left, zeros.size()));
        left -= n;
        // Z_FINISH goes with the last piece: 100000 bytes are fed as 65536 and then 34464. A total
        // of 0 still makes one finishing round, which yields a valid empty stream.
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = zeros.data();
        z.avail_in = n;
        // A completely filled output buffer may mean that more is pending, so deflate is called
        // again until it leaves room.
        do {
            z.next_out = piece.data();
            z.avail_out = uInt(piece.size());
            deflate(&z, flush);
            idat.append(reinterpret_cast<const char*>(piece.data()), piece.size() - z.avail_out);
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBigEndian32(header, width);
    PutBigEndian32(header, height);
    header += char(bit_depth);
    header += char(color_type);
    // Compression and filter method, both 0, followed by the interlace byte, where 1 is Adam7.
    header += '\0';
    header += '\0';
    header += char(interlaced ? 1 : 0);
    PutPngChunk(out, "IHDR", header);
    // Two bytes are the grey form of tRNS. Grey 0 is every pixel's value here, so a grey image
    // becomes fully transparent. The chunk has to come before IDAT.
    if (transparency) PutPngChunk(out, "tRNS", std::string(2, '\0'));
    PutPngChunk(out, "IDAT", idat);
    PutPngChunk(out, "IEND", "");
    return out;
}

std::string EncodeGifOnCanvas(uint16_t width, uint16_t height) {
    std::string out = "GIF89a";
    out += char(width & 0xFF);
    out += char(width >> 8);
    out += char(height & 0xFF);
    out += char(height >> 8);
    out += "\x80";                    // a global table of 2 colours
    out += std::string(2, '\0');      // background index, aspect
    // The explicit length is needed because the literal contains zero bytes, at which a plain
    // conversion would stop.
    out += std::string("\0\0\0\xFF\xFF\xFF", 6);
    // One 1 x 1 image at (0, 0): LZW minimum code size 2, the codes clear, 0, end.
    out += std::string("\x2C\0\0\0\0\x01\0\x01\0\0", 10);
    // Codes are 3 bits wide: clear is 4, the pixel 0 and end 5, packed as 4 + (0 << 3) + (5 << 6)
    // = 0x144, hence the bytes 44 01.
    out += std::string("\x02\x02\x44\x01\0", 5);
    out += ';';
    return out;
}
