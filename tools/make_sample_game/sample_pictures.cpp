/*
 * Computes pictures pixel by pixel from formulas and a small bitmap alphabet, then wraps some of
 * them as archive entries. Each drawing function fills a fresh RgbaImage in memory and returns it
 * by value. The entry functions pass such an image to an encoder and then to the matching entry
 * builder, or copy it into the planes of an OwnPicture. The letter table is the only data the
 * functions share, and it is constant, so calls may come in any order and equal arguments give
 * equal pixels.
 */
#include "sample_pictures.h"

#include <cmath>
#include <cstdlib>
#include <cstdint>

namespace {

// Blends linearly from a at t = 0 to b at t = 1 and drops the fraction, so Mix(110, 200, 0.5)
// gives 155. It also works when b is below a. The result fits a byte as long as t stays within 0
// to 1 and both ends are byte values.
uint8_t Mix(int a, int b, double t) { return uint8_t(a + (b - a) * t); }

}  // namespace

RgbaImage DrawBackground(unsigned hue) {
    RgbaImage img(1280, 720);
    // The remainders keep the tinted channels in range whatever the hue: the top's red stays
    // within 60 to 139 and the horizon's blue within 150 to 209.
    const int top[3] = {int(60 + hue % 80), 110, 200};
    const int horizon[3] = {230, 200, int(150 + hue % 60)};
    const int ground[3] = {70, 140, 60};
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) {
            // A soft hill line across the picture.
            double hill = 470 + 40 * std::sin(x / 180.0 + hue);
            // The hill line stays between 430 and 510, so neither division below can meet a zero
            // divisor and t stays within 0 to 1. With hue 0 at x = 0 the line is at 470, and y =
            // 235 gives t = 0.5 and the colour 145, 155, 175.
            uint8_t r, g, b;
            if (y < hill) {
                double t = y / hill;
                r = Mix(top[0], horizon[0], t);
                g = Mix(top[1], horizon[1], t);
                b = Mix(top[2], horizon[2], t);
            } else {
                double t = (y - hill) / (720 - hill);
                r = Mix(ground[0], ground[0] / 2, t);
                g = Mix(ground[1], ground[1] / 2, t);
                b = Mix(ground[2], ground[2] / 2, t);
            }
            img.Set(x, y, r, g, b);
        }
    }
    return img;
}

RgbaImage DrawFigure(unsigned r, unsigned g, unsigned b, FigureEyes eyes) {
    RgbaImage img(320, 560);
    // Scales each distance by its radius, which turns the ellipse into a unit circle; points
    // exactly on the rim count as inside. The radii must not be zero.
    auto inside_ellipse = [](int x, int y, int cx, int cy, int rx, int ry) {
        double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            bool head = inside_ellipse(x, y, 160, 110, 70, 80);
            // The body ellipse alone would start at y = 210; the extra test cuts it flat below
            // 220. The head ends at y = 190, so a transparent gap separates the two.
            bool body = inside_ellipse(x, y, 160, 400, 120, 190) && y > 220;
            // The eyes sit a little above the middle of the head, 25 pixels either side.
            const int ex = std::abs(std::abs(x - 160) - 25), ey = y - 100;
            // The double abs folds both eyes onto one test: x = 135 and x = 185 both give ex = 0.
            // Open eyes are discs of radius 7, closed ones bars 19 pixels wide and 3 high.
            const bool eye = (eyes == FigureEyes::Open && ex * ex + ey * ey <= 49) ||
                             (eyes == FigureEyes::Closed && ex <= 9 && ey >= 1 && ey <= 3);
            // The eye test must come before the plain head test, which would otherwise paint over
            // the eyes.
            if (head && eye) {
                img.Set(x, y, 40, 30, 30);
            } else if (head) {
                img.Set(x, y, 250, 220, 200);
            } else if (body) {
                // Darkens the body from nearly full colour at the top to about 0.7 at the bottom.
                // At y = 390 the factor is 0.85, so a channel of 200 becomes 170. It never exceeds
                // 1, so channels up to 255 cannot overflow.
                double shade = 0.7 + 0.3 * (1.0 - double(y - 220) / 340.0);
                img.Set(x, y, uint8_t(r * shade), uint8_t(g * shade), uint8_t(b * shade));
            } else {
                img.Set(x, y, 0, 0, 0, 0);
            }
        }
    }
    return img;
}

RgbaImage DrawEmblem() {
    RgbaImage img(200, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            // Distance from the centre drives the colour: red falls and green rises by one per
            // pixel, so d = 50 gives 150 and 130. The limit of 90 keeps both within a byte.
            double d = std::hypot(x - 100.0, y - 100.0);
            if (d < 90) {
                img.Set(x, y, uint8_t(200 - d), uint8_t(80 + d), 160);
            } else {
                img.Set(x, y, 20, 20, 40);
            }
        }
    }
    return img;
}

std::string BackgroundEntryPng(unsigned hue) {
    return BuildPngPictureEntry(EncodePng(DrawBackground(hue), {PngColor::Rgb, 8, false}));
}

std::string FigureEntryOwnFormat(unsigned r, unsigned g, unsigned b, FigureEyes eyes) {
    RgbaImage img = DrawFigure(r, g, b, eyes);
    OwnPicture pic(img.width, img.height, 3);  // masked and keyed: plane 1 marks drawn pixels
    for (int row = 0; row < img.height; ++row) {
        int y = img.height - 1 - row;  // memory rows are bottom-up
        for (int x = 0; x < img.width; ++x) {
            // Counts pixels in destination order, so plane1 uses it directly and bgr uses three
            // times it. Row 0 takes its pixels from y = 559, the picture's lowest line.
            size_t i = size_t(row) * size_t(img.width) + size_t(x);
            const uint8_t* p = img.At(x, y);
            pic.plane1[i] = p[3] ? 1 : 0;
            pic.bgr[i * 3] = p[2];
            pic.bgr[i * 3 + 1] = p[1];
            pic.bgr[i * 3 + 2] = p[0];
        }
    }
    return BuildOwnPictureEntry(pic);
}

std::string EmblemEntryBmp() { return BuildSystemPictureEntry(EncodeBmp24(DrawEmblem())); }

RgbaImage DrawMessageFrame(int32_t width, int32_t height) {
    RgbaImage img(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool edge = y < 3 || y >= height - 3 || x < 3 || x >= width - 3;
            if (edge) {
                img.Set(x, y, 200, 210, 255, 230);
            } else {
                // Opacity grows downwards from 150 and stays below 190, since y is less than
                // height; halfway down it is 170.
                img.Set(x, y, 10, 16, 48, uint8_t(150 + 40 * y / height));
            }
        }
    }
    return img;
}

RgbaImage DrawPopupFrame(int32_t tile) {
    RgbaImage img(tile * 3, tile * 3);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // The border is two pixels wide around the whole square, not around each tile. With a
            // tile of at least 2 pixels the middle tile is therefore plain fill.
            bool border = x < 2 || y < 2 || x >= img.width - 2 || y >= img.height - 2;
            img.Set(x, y, border ? 240 : 30, border ? 230 : 30, border ? 180 : 70, border ? 255 : 210);
        }
    }
    return img;
}

RgbaImage DrawClickIcon(int phase) {
    RgbaImage img(24, 24);
    const int r = phase ? 7 : 10;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            // Summing the horizontal and vertical distances gives a diamond. It is 21 pixels
            // across for phase 0 and 15 for any other phase, centred on the same point, so the
            // icon shrinks without shifting.
            bool in = std::abs(x - 12) + std::abs(y - 12) <= r;
            if (in) {
                img.Set(x, y, 255, 240, 120);
            } else {
                img.Set(x, y, 0, 0, 0, 0);
            }
        }
    }
    return img;
}

// Keeps the alpha channel, which BackgroundEntryPng leaves out, so translucent and clear pixels
// survive the encoding.
std::string PngEntry(const RgbaImage& image) {
    return BuildPngPictureEntry(EncodePng(image, {PngColor::Rgba, 8, false}));
}

namespace {

// Rows of a 5 x 7 letter, bit 4 the leftmost pixel.
struct Letter {
    char c;
    uint8_t rows[7];
};
const Letter kLetters[] = {
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
};

// Matches the exact character, so lower case does not find a capital. Callers must handle null for
// a character outside the table.
const Letter* FindLetter(char c) {
    for (const Letter& l : kLetters)
        if (l.c == c) return &l;
    return nullptr;
}

}  // namespace

RgbaImage DrawButton(const std::string& label, int32_t width, int32_t height, bool lit) {
    RgbaImage img(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A bar with rounded ends (radius = half the height) and a light edge.
            const int r = height / 2;
            // Picks the nearest point on the bar's centre line, so one distance test serves both
            // round ends and the straight middle. For 200 x 40, r is 20: x = 5 measures from 20, x
            // = 190 from 179, and x = 100 from itself.
            const int cx = x < r ? r : (x >= width - r ? width - r - 1 : x);
            const int dx = x - cx, dy = y - r;
            const int d2 = dx * dx + dy * dy;
            if (d2 > r * r) {
                // The y tests complete the edge along the straight part. At height 40, row 38 is
                // only 18 from the centre line, which the distance test alone would count as
                // interior.
                img.Set(x, y, 0, 0, 0, 0);
            } else if (d2 > (r - 2) * (r - 2) || y < 2 || y >= height - 2) {
                img.Set(x, y, 220, 225, 255, 255);
            } else if (lit) {
                img.Set(x, y, uint8_t(90 + 60 * y / height), 110, 200, 240);
            } else {
                img.Set(x, y, 20, 28, uint8_t(70 + 30 * y / height), 220);
            }
        }
    }
    const int scale = 3, advance = 6 * scale;
    // The last letter needs no gap after it, so one scale unit is taken off. Four letters give 4 *
    // 18 - 3 = 69 pixels, and on a bar 200 wide the text starts at x = 65.
    const int text_w = int(label.size()) * advance - scale;
    const int x0 = (width - text_w) / 2, y0 = (height - 7 * scale) / 2;
    for (size_t i = 0; i < label.size(); ++i) {
        const Letter* l = FindLetter(label[i]);
        // A character without a glyph still takes up its width, because positions come from the
        // index i.
        if (!l) continue;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                if (!(l->rows[row] & (0x10 >> col))) continue;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx) {
                        const int x = x0 + int(i) * advance + col * scale + sx, y = y0 + row * scale + sy;
                        // A label wider than the bar makes x0 negative; this check clips the
                        // overhang instead of writing outside the image.
                        if (x >= 0 && x < width && y >= 0 && y < height)
                            img.Set(x, y, 255, 250, lit ? 200 : 235, 255);
                    }
            }
    }
    return img;
}

RgbaImage DrawMenuPanel(int32_t width, int32_t height) {
    RgbaImage img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The three-pixel edge is opaque while the inside has alpha 200, so what lies behind
            // the panel shows through faintly.
            const bool edge = x < 3 || y < 3 || x >= width - 3 || y >= height - 3;
            if (edge)
                img.Set(x, y, 240, 230, 180, 255);
            else
                img.Set(x, y, 12, 14, 36, 200);
        }
    return img;
}

RgbaImage DrawDigitStrip(int32_t cell, int32_t height) {
    RgbaImage img(cell * 10, height);
    // Clears the whole strip to alpha 0 first, so pixels not drawn later stay transparent.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < cell * 10; ++x) img.Set(x, y, 0, 0, 0, 0);
    const int scale = 3;
    for (int d = 0; d < 10; ++d) {
        const Letter* l = FindLetter(char('0' + d));
        if (!l) continue;
        const int x0 = d * cell + (cell - 5 * scale) / 2, y0 = (height - 7 * scale) / 2;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                if (!(l->rows[row] & (0x10 >> col))) continue;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx) img.Set(x0 + col * scale + sx, y0 + row * scale + sy, 255, 240, 120, 255);
            }
    }
    return img;
}
