/*
 * Checks picture decoding by building entries in memory and comparing the resulting planes, sizes
 * and flags with known values. The first byte of an entry picks the path: the own coded format, a
 * PNG file or an image handed to a platform decoder; unknown values give an empty picture.
 * Successful cases go through DecodeEntry, whereas DecodeError turns a ScriptException into its
 * text and also checks that the failed picture was left empty. Several failure tests first decode
 * the intact entry, so that a later error can only come from the damage.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "archive/picture.h"
#include "archive/script_exception.h"
#include "gamedata/picture_builder.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_window.h"
#include "platform/image_decoder.h"

namespace {

std::vector<uint8_t> Plane(const ByteBuffer& b) {
    return b.Data() ? std::vector<uint8_t>(b.Data(), b.Data() + b.Size()) : std::vector<uint8_t>{};
}

PicturePtr DecodeEntry(const std::string& entry, const PictureDecodeServices& services = {}) {
    PicturePtr picture = NewPicture();
    picture->Decode(reinterpret_cast<const uint8_t*>(entry.data()), entry.size(), services);
    return picture;
}

// Returns the exception's text, or "<no error>" after a successful decode. Only ScriptException is
// caught, so any other exception type fails the calling test.
std::string DecodeError(const std::string& entry, const PictureDecodeServices& services = {}) {
    PicturePtr picture = NewPicture();
    try {
        picture->Decode(reinterpret_cast<const uint8_t*>(entry.data()), entry.size(), services);
    } catch (const ScriptException& e) {
        EXPECT_EQ(picture->color.Data(), nullptr) << "a failed decode leaves the picture empty";
        EXPECT_EQ(picture->width, 0);
        return e.Text();
    }
    return "<no error>";
}

// An own-format entry from hand-coded numbers and raw blocks.
std::string OwnEntry(const std::vector<std::string>& numbers, const std::string& blocks) {
    // The letter a selects the own format; the seven coded numbers and then the data blocks follow
    // the second byte.
    std::string out = "a";
    out += '\x7F';  // the unused byte
    for (const std::string& n : numbers) out += n;
    return out + blocks;
}

// These stay separate strings because a hex escape in a literal takes every hex digit that follows
// it, so text joined directly after one could change its value.
const std::string kT = "\xEF";  // terminator
const std::string kB = "\xE9";  // base
const std::string kZ = "\xFB";  // zero

}  // namespace

TEST(PictureDecodeTest, CodedNumbersAreReadDigitByDigit) {
    // A 1 x 1 picture without masks whose colour block size is the coded number under
    // test: the decode succeeds with exactly that many bytes and fails with one fewer.
    struct Case {
        std::string coded;
        int64_t value;
    };
    // The first byte counts units and the last digit before the terminator is multiplied by 233,
    // while two base bytes add 2 * 233 * 233. So 5, base, base, 7 gives 5 + 1631 + 108578 =
    // 110214, and 3, 9, 4 gives 3 + 932 = 935.
    const Case cases[] = {
        {"\x05" + kB + kB + "\x07" + kT, 5 + 233 * 7 + 233 * 233 * 2},  // 110214
        {std::string("\x03") + "\x09\x04" + kT, 3 + 233 * 4},           // the last digit wins
        {std::string("\x03") + "\x04" + kZ + kT, 3},                    // the zero byte clears it
        {kZ + "\x01" + kT, 233},
        {std::string("\x06") + kT, 6},
        {EncodePictureNumber(3), 3},
        {EncodePictureNumber(123456), 123456},
    };
    for (const Case& c : cases) {
        // The number under test comes first, as the size of the colour block; the two ones are the
        // width and height. The pixel uses 3 bytes, so every value in the table must be at least
        // 3, and larger blocks carry surplus bytes that are not copied.
        const std::vector<std::string> numbers = {c.coded, kZ + kT, kZ + kT, kZ + kT,
                                                  "\x01" + kT, "\x01" + kT, kZ + kT};
        std::string colours(size_t(c.value), '\0');
        colours[0] = 10;
        colours[1] = 20;
        colours[2] = 30;
        PicturePtr p = DecodeEntry(OwnEntry(numbers, colours));
        EXPECT_EQ(Plane(p->color), (std::vector<uint8_t>{10, 20, 30})) << c.value;
        colours.pop_back();
        EXPECT_NE(DecodeError(OwnEntry(numbers, colours)), "<no error>") << c.value;
    }
    // Zero width and height: an empty picture.
    PicturePtr empty = DecodeEntry(OwnEntry({kZ + kT, kZ + kT, kZ + kT, kZ + kT, kZ + kT, kZ + kT, kZ + kT}, ""));
    EXPECT_EQ(empty->width, 0);
    EXPECT_EQ(empty->color_size, 0);
}

TEST(PictureDecodeTest, OwnFormatExpandsKeyedAndAlphaPlanes) {
    // Kinds per pixel in memory order: 0 neither plane, 1 plane 1 only, 2 plane 2 only,
    // 3 both planes. 4 x 3 pixels (12, so the planes end inside a byte), and 8 x 3 with
    // whole bytes of drawn pixels around a mixed one.
    struct Shape {
        int32_t w, h;
        std::vector<int> kinds;
    };
    const Shape shapes[] = {
        {4, 3, {0, 1, 2, 3, 1, 1, 0, 2, 3, 1, 2, 0}},
        {8, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 3, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Shape& shape : shapes) {
        for (uint32_t flags : {3u, 7u}) {
            const bool with_alpha = flags == 7;
            const std::vector<int>& kinds = shape.kinds;
            const int n = shape.w * shape.h;
            OwnPicture own(shape.w, shape.h, flags);
            for (int k = 0; k < n; ++k) {
                // Bit 0 of the kind goes to plane 1 and bit 1 to plane 2, so kind 3 sets both.
                own.plane1[k] = kinds[k] & 1;
                own.plane2[k] = (kinds[k] >> 1) & 1;
                for (int c = 0; c < 3; ++c) {
                    // Every colour byte is nonzero (at most 10 * 23 + 3 = 233), so a 0 in the
                    // decoded plane means that the pixel got no colour. The alpha values wrap past
                    // 255 in the wide shape but never land on 0.
                    own.bgr[k * 3 + c] = uint8_t(10 * k + c + 1);
                    own.alpha3[k * 3 + c] = uint8_t(100 + 10 * k + c);
                }
            }
            PicturePtr p = DecodeEntry(BuildOwnPictureEntry(own));
            ASSERT_EQ(p->width, shape.w);
            ASSERT_EQ(p->height, shape.h);
            EXPECT_EQ(p->flags, flags);
            EXPECT_EQ(p->color_size, n * 3);
            EXPECT_EQ(p->mask_size, n);
            EXPECT_EQ(p->alpha_size, with_alpha ? n * 3 : 0);
            ASSERT_EQ(p->draw_mask.Size(), n);
            ASSERT_EQ(p->blend_mask.Size(), n);
            for (int k = 0; k < n; ++k) {
                // Plane 2 takes precedence: a pixel in both planes is blended and not drawn. With
                // flags 3 a blended pixel has no colour of its own and stays 0; in the 4 x 3 shape
                // 4 pixels have colour with flags 3 and 9 with flags 7.
                const bool drawn = kinds[k] == 1;
                const bool blended = kinds[k] >= 2;
                const bool has_colour = drawn || (with_alpha && blended);
                EXPECT_EQ(p->draw_mask.Data()[k] != 0, drawn) << flags << " pixel " << k;
                EXPECT_EQ(p->blend_mask.Data()[k] != 0, blended) << flags << " pixel " << k;
                for (int c = 0; c < 3; ++c) {
                    EXPECT_EQ(p->color.Data()[k * 3 + c], has_colour ? own.bgr[k * 3 + c] : 0)
                        << flags << " pixel " << k;
                    if (with_alpha) {
                        EXPECT_EQ(p->alpha.Data()[k * 3 + c], blended ? own.alpha3[k * 3 + c] : 0)
                            << "pixel " << k;
                    }
                }
            }
            EXPECT_EQ(p->alpha.Data() == nullptr, !with_alpha);
        }
    }
}

TEST(PictureDecodeTest, OwnFormatWithoutMasksTakesTheColourBlockWhole) {
    // None of these has the bit of value 2, and without it no masks appear; 5 carries the bit of
    // value 4, yet no alpha plane is made either.
    for (uint32_t flags : {0u, 1u, 5u}) {
        OwnPicture own(3, 2, flags);
        for (size_t i = 0; i < own.bgr.size(); ++i) own.bgr[i] = uint8_t(i * 7 + 1);
        PicturePtr p = DecodeEntry(BuildOwnPictureEntry(own));
        EXPECT_EQ(p->flags, flags);
        EXPECT_EQ(Plane(p->color), own.bgr);
        EXPECT_EQ(p->draw_mask.Data(), nullptr);
        EXPECT_EQ(p->alpha.Data(), nullptr);
        EXPECT_EQ(p->mask_size, 0);
    }
}

TEST(PictureDecodeTest, DamagedOwnFormatEntriesFailWithoutReadingPastThem) {
    OwnPicture alpha(5, 5, 7);
    OwnPicture keyed(9, 2, 3);
    OwnPicture solid(16, 2, 3);  // whole bytes of drawn pixels
    for (OwnPicture* own : {&alpha, &keyed, &solid}) {
        for (size_t k = 0; k < own->plane1.size(); ++k) {
            // The patterns overlap so that the first two pictures contain each kind: pixel 0 is in
            // neither plane, 1 in both, 2 in plane 1 only and 9 in plane 2 only.
            own->plane1[k] = own == &solid || (k % 3) != 0;
            own->plane2[k] = own != &solid && (k % 4) == 1;
        }
        const std::string entry = BuildOwnPictureEntry(*own);
        ASSERT_EQ(DecodeError(entry), "<no error>");
        // Every cut of the entry fails with an error: the numbers, the planes and the
        // blocks are all checked against what remains. The cut copy lives in its own
        // allocation so that AddressSanitizer sees any read past it.
        for (size_t n = 1; n < entry.size(); ++n) {
            // Cuts start at one byte because an empty entry counts as an unknown format and
            // decodes to an empty picture without an error.
            EXPECT_NE(DecodeError(entry.substr(0, n)), "<no error>") << n;
        }
    }
    // Headers that lie: blocks too small for the pixels that need them, planes too
    // small for the pixel count, sizes too large for 31 bits.
    EXPECT_NE(DecodeError(BuildOwnPictureEntry(alpha, {.color_block = 3})), "<no error>");
    EXPECT_NE(DecodeError(BuildOwnPictureEntry(alpha, {.alpha_block = 3})), "<no error>");
    EXPECT_NE(DecodeError(BuildOwnPictureEntry(keyed, {.plane = 1})), "<no error>");
    OwnPicture flat(2, 2, 0);
    EXPECT_NE(DecodeError(BuildOwnPictureEntry(flat, {.color_block = 11})), "<no error>");
    // The size is set after construction so that the test's own planes stay empty; 60000 * 60000
    // is 3.6e9 pixels, above the 31-bit limit of 2147483647 even before the 3 bytes each.
    OwnPicture huge(0, 0, 0);
    huge.width = 60000;
    huge.height = 60000;
    EXPECT_NE(DecodeError(BuildOwnPictureEntry(huge)), "<no error>");
}

namespace {

struct PngCase {
    PngForm form;
    bool alpha;        // the decoded picture has an alpha plane
    const char* name;
};

// Quantises the noise image to what the form can hold, exactly.
RgbaImage ImageForForm(const PngForm& form, bool alpha, int32_t w, int32_t h, uint32_t seed) {
    RgbaImage image = MakeNoiseImage(w, h, seed, alpha);
    const int bits = form.bit_depth;
    auto quantise = [&](uint8_t v) -> uint8_t {
        if (bits >= 8) return v;
        // Keeps the top bits and spreads them over 0..255, the values a shallow grey sample
        // expands to: at 2 bits, 100 becomes 1 and then 85, and 200 becomes 3 and then 255. Depth
        // 16 passes through, since the image holds 8 bits a channel.
        const int max = (1 << bits) - 1;
        return uint8_t((v >> (8 - bits)) * 255 / max);
    };
    const bool grey = form.color == PngColor::Grey || form.color == PngColor::GreyAlpha;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = image.At(x, y);
            if (grey) p[1] = p[2] = p[0] = quantise(p[0]);
            if (form.color == PngColor::Palette) {
                // As many colours as the depth allows (at most 16 here).
                const int colours = std::min(1 << bits, 16);
                // Depth 1 gives 2 colours and depth 8 still only 16. With i up to 15 each product
                // fits a byte, and alpha i * 17 runs from 0 to 255, so fully transparent and fully
                // opaque entries both occur.
                const int i = (x * 7 + y * 3) % colours;
                p[0] = uint8_t(i * 16);
                p[1] = uint8_t(255 - i * 13);
                p[2] = uint8_t(i * 5);
                p[3] = alpha ? uint8_t(i * 17) : 255;
            }
            if (form.color == PngColor::RgbKeyed) {
                const bool key = (x + y) % 5 == 0;
                if (key) {
                    p[0] = 1, p[1] = 2, p[2] = 3, p[3] = 0;
                } else {
                    // Any other pixel of the key colour would decode as transparent too, so its
                    // red is moved from 1 to 9. Keying has no partial alpha, hence 255 here.
                    if (p[0] == 1 && p[1] == 2 && p[2] == 3) p[0] = 9;
                    p[3] = 255;
                }
            }
        }
    }
    return image;
}

std::string PngEntryOf(const RgbaImage& image, const PngForm& form) {
    const std::string png = EncodePng(image, form);
    EXPECT_FALSE(png.empty());
    return BuildPngPictureEntry(png);
}

}  // namespace

TEST(PictureDecodeTest, PngFormsBecomeBgrOrBgraPictures) {
    const PngCase cases[] = {
        {{PngColor::Rgb, 8, false}, false, "rgb8"},
        {{PngColor::Rgba, 8, false}, true, "rgba8"},
        {{PngColor::Rgb, 16, false}, false, "rgb16"},
        {{PngColor::Rgba, 16, false}, true, "rgba16"},
        {{PngColor::Grey, 1, false}, false, "grey1"},
        {{PngColor::Grey, 2, false}, false, "grey2"},
        {{PngColor::Grey, 4, false}, false, "grey4"},
        {{PngColor::Grey, 8, false}, false, "grey8"},
        {{PngColor::Grey, 16, false}, false, "grey16"},
        {{PngColor::GreyAlpha, 8, false}, true, "greyalpha8"},
        {{PngColor::GreyAlpha, 16, false}, true, "greyalpha16"},
        {{PngColor::Palette, 1, false}, false, "palette1"},
        {{PngColor::Palette, 2, false}, false, "palette2"},
        {{PngColor::Palette, 4, false}, true, "palette4-trns"},
        {{PngColor::Palette, 8, false}, true, "palette8-trns"},
        {{PngColor::Palette, 8, false}, false, "palette8"},
        {{PngColor::RgbKeyed, 8, false}, true, "rgb8-key"},
        {{PngColor::RgbKeyed, 16, false}, true, "rgb16-key"},
        {{PngColor::Rgb, 8, true}, false, "rgb8-interlaced"},
        {{PngColor::Rgba, 8, true}, true, "rgba8-interlaced"},
        {{PngColor::Palette, 4, true}, true, "palette4-interlaced"},
        {{PngColor::Grey, 2, true}, false, "grey2-interlaced"},
    };
    for (const PngCase& c : cases) {
        // 13 x 7: odd sizes, rows of sub-byte depths end inside a byte, every Adam7 pass
        // has pixels.
        const RgbaImage image = ImageForForm(c.form, c.alpha, 13, 7, 77);
        PicturePtr p = DecodeEntry(PngEntryOf(image, c.form));
        SCOPED_TRACE(c.name);
        ASSERT_EQ(p->width, 13);
        ASSERT_EQ(p->height, 7);
        EXPECT_EQ(p->flags, c.alpha ? 7 : 3);
        EXPECT_EQ(p->color_size, 13 * 7 * 3);
        EXPECT_EQ(p->mask_size, 13 * 7);
        EXPECT_EQ(p->alpha_size, c.alpha ? 13 * 7 * 3 : 0);
        EXPECT_EQ(Plane(p->color), ExpectedColorPlane(image));
        for (int32_t row = 0; row < 7; ++row) {
            for (int32_t x = 0; x < 13; ++x) {
                // Planes are stored bottom row first, so memory row 0 is image row 6.
                const uint8_t a = image.At(x, 6 - row)[3];
                const size_t k = size_t(row) * 13 + size_t(x);
                // With alpha, a value of 0 sets only the blend mask, 255 only the draw mask and
                // anything between sets both; an opaque form has 1 throughout both masks.
                ASSERT_EQ(p->draw_mask.Data()[k], c.alpha ? (a != 0) : 1) << x << "," << row;
                ASSERT_EQ(p->blend_mask.Data()[k], c.alpha ? (a != 255) : 1) << x << "," << row;
                if (c.alpha) {
                    for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(p->alpha.Data()[k * 3 + ch], a);
                }
            }
        }
    }
}

TEST(PictureDecodeTest, PngAlpha128IsInBothMasks) {
    RgbaImage image(2, 1);
    image.Set(0, 0, 10, 20, 30, 128);
    image.Set(1, 0, 40, 50, 60, 0);
    // 128 is neither 0 nor 255, so pixel 0 passes both mask conditions. The transparent pixel
    // keeps its colour, reordered from 40, 50, 60 to 60, 50, 40.
    PicturePtr p = DecodeEntry(PngEntryOf(image, {PngColor::Rgba, 8, false}));
    EXPECT_EQ(Plane(p->draw_mask), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(Plane(p->blend_mask), (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(Plane(p->alpha), (std::vector<uint8_t>{128, 128, 128, 0, 0, 0}));
    EXPECT_EQ(Plane(p->color), (std::vector<uint8_t>{30, 20, 10, 60, 50, 40}));
}

namespace {

// Rewrites the IHDR width and height of a PNG file and its checksum.
std::string WithHeaderSize(std::string png, uint32_t w, uint32_t h) {
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + size_t(i)] = char(v >> (24 - 8 * i));
    };
    put(16, w);
    put(20, h);
    // After the 8-byte signature and the 4-byte length, the type starts at 12 and the width at 16.
    // The checksum covers the type and 13 data bytes, 17 in all, and sits at 12 + 17 = 29. Without
    // a matching one, libpng would reject the header for its checksum and the size checks would go
    // untested.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    put(29, uint32_t(crc));
    return png;
}

}  // namespace

TEST(PictureDecodeTest, BrokenPngsFailWithAScriptException) {
    const RgbaImage image = MakeNoiseImage(16, 16, 3, true);
    const std::string png = EncodePng(image, {PngColor::Rgba, 8, false});
    const std::string entry = BuildPngPictureEntry(png);
    ASSERT_EQ(DecodeError(entry), "<no error>");

    // Cut inside the file: the memory reader's error.
    EXPECT_EQ(DecodeError(entry.substr(0, entry.size() / 2)), "png_mem_read_func failed");
    // A stated size beyond the entry is cut to the entry: the same error, no read past it.
    std::string overstated = BuildPngPictureEntry(png.substr(0, png.size() - 20));
    overstated[1] = '\x7F';
    EXPECT_EQ(DecodeError(overstated), "png_mem_read_func failed");
    for (size_t n : {size_t(1), size_t(3), size_t(5), size_t(12), size_t(40)}) {
        EXPECT_NE(DecodeError(entry.substr(0, n)), "<no error>") << n;
    }
    // Not a PNG, and a damaged checksum: libpng's own errors.
    EXPECT_NE(DecodeError(BuildPngPictureEntry("not a png file at all")), "<no error>");
    std::string damaged = png;
    // Bytes 29 to 32 hold the IHDR checksum; XOR with a nonzero value is certain to change byte
    // 30.
    damaged[30] = char(damaged[30] ^ 0x55);
    EXPECT_NE(DecodeError(BuildPngPictureEntry(damaged)), "<no error>");
    // Headers far larger than their data could hold are refused before allocating:
    // beyond 31 bits, and (grey, 400 MB) beyond what deflate can expand the data to.
    const std::string big = WithHeaderSize(png, 30000, 30000);
    std::string text = DecodeError(BuildPngPictureEntry(big));
    EXPECT_NE(text.find("30000"), std::string::npos) << text;
    const std::string grey = EncodePng(image, {PngColor::Grey, 8, false});
    // 400 million pixels at 3 bytes each make 1.2e9, still within 31 bits, so only the comparison
    // with the data length can refuse this one.
    text = DecodeError(BuildPngPictureEntry(WithHeaderSize(grey, 20000, 20000)));
    EXPECT_NE(text.find("20000"), std::string::npos) << text;
}

namespace {

// Records the bytes it was given even when told to fail, and otherwise hands out a prepared
// surface; the test sets succeed and result before decoding.
class FakeImageDecoder : public ImageDecoder {
public:
    bool Decode(const uint8_t* data, size_t size, Surface& out) override {
        seen.assign(data, data + size);
        if (!succeed) return false;
        out = result;
        return true;
    }
    bool succeed = true;
    Surface result;
    std::vector<uint8_t> seen;
};

}  // namespace

TEST(PictureDecodeTest, SystemImagesComeFromTheImageDecoder) {
    FakeImageDecoder decoder;
    decoder.result.Resize(5, 2);  // 15 bytes a row
    for (size_t i = 0; i < decoder.result.ByteSize(); ++i) decoder.result.Data()[i] = uint8_t(i + 1);
    const std::string image = "image bytes";
    // The added text lies beyond the stated size and must not reach the decoder, which should see
    // exactly the 11 image bytes.
    PicturePtr p = DecodeEntry(BuildSystemPictureEntry(image) + "trailing", {&decoder, nullptr, ""});
    EXPECT_EQ(std::string(decoder.seen.begin(), decoder.seen.end()), image);
    EXPECT_EQ(p->width, 5);
    EXPECT_EQ(p->height, 2);
    EXPECT_EQ(p->flags, 0);
    EXPECT_EQ(p->color_size, 30);
    EXPECT_EQ(p->mask_size, 0);
    EXPECT_EQ(Plane(p->color), std::vector<uint8_t>(decoder.result.Data(), decoder.result.Data() + 30));
}

TEST(PictureDecodeTest, SystemImageFailuresAreShownAndThrownWithTheirStep) {
    HeadlessClock clock;
    HeadlessWindow window(clock);
    FakeImageDecoder decoder;
    decoder.result.Resize(0, 0);
    const std::string entry = BuildSystemPictureEntry("xyz");
    struct Case {
        std::string entry;
        ImageDecoder* decoder;
        bool succeed;
        const char* text;
    };
    // The bracketed number tells how far decoding got: 1 for the stated size against the entry, 2
    // for a missing or failing decoder, 3 for an empty image.
    const Case cases[] = {
        {entry.substr(0, 6), &decoder, true, "COM, Picture load errer.[1]"},  // size beyond the entry
        {"b", &decoder, true, "COM, Picture load errer.[1]"},
        {entry, nullptr, true, "COM, Picture load errer.[2]"},  // no decoder on this platform
        {entry, &decoder, false, "COM, Picture load errer.[2]"},
        {entry, &decoder, true, "COM, Picture load errer.[3]"},  // an image of no pixels
    };
    for (const Case& c : cases) {
        decoder.succeed = c.succeed;
        // The window keeps its boxes across cases, so the test compares against the count before
        // each decode and expects exactly one more.
        const size_t boxes = window.MessageBoxes().size();
        PictureDecodeServices services{c.decoder, &window, "Game"};
        EXPECT_EQ(DecodeError(c.entry, services), c.text);
        ASSERT_EQ(window.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(window.MessageBoxes().back().text, c.text);
        EXPECT_EQ(window.MessageBoxes().back().caption, "Game");
        // Without a window the error is only thrown.
        EXPECT_EQ(DecodeError(c.entry, {c.decoder, nullptr, ""}), c.text);
    }
}

TEST(PictureDecodeTest, UnknownFormatsLeaveThePictureEmpty) {
    // The length argument keeps the zero byte; without it the literal would make a second empty
    // string.
    for (const std::string& entry : {std::string("d123456"), std::string(""), std::string("\0", 1)}) {
        PicturePtr p = DecodeEntry(entry);
        EXPECT_EQ(p->width, 0);
        EXPECT_EQ(p->color.Data(), nullptr);
    }
}
