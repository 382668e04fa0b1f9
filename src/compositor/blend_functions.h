// The per-channel value functions of the two blit families, as plain scalar code. These
// are the reference every kernel is checked against.
//
// Picture blits (a picture's own blend mode):
//   0 copy, 1 burn-or-screen, 2 screen, 3 multiply.
// Constant-alpha blits (a timeline's blend mode; numbered differently):
//   0 copy, 1 screen, 2 multiply, 3 threshold dodge.
#pragma once

#include <cstdint>

// Picture blend modes (CPicture::blend_mode). Values outside 0..3 draw as copy.
enum PictureBlend : int32_t {
    kPictureCopy = 0,
    kPictureBurnOrScreen = 1,
    kPictureScreen = 2,
    kPictureMultiply = 3,
};

// Constant-alpha value functions, in the numbering of the timeline's blend mode.
enum FadeValue : int32_t {
    kFadeCopy = 0,
    kFadeScreen = 1,
    kFadeMultiply = 2,
    kFadeThresholdDodge = 3,
};

inline int32_t PictureBlendOrCopy(int32_t mode) { return mode >= 0 && mode <= 3 ? mode : kPictureCopy; }

inline uint8_t ScreenValue(uint32_t s, uint32_t d) { return uint8_t(255 - (((255 - s) * (255 - d)) >> 8)); }
inline uint8_t MultiplyValue(uint32_t s, uint32_t d) { return uint8_t((s * d) >> 8); }

// Below a sum of 255 the screen value; from 255 on the burn 255 - (255 - d) / s.
inline uint8_t BurnOrScreenValue(uint32_t s, uint32_t d) {
    if (s + d < 255) return ScreenValue(s, d);
    if (s == 0) return 255;
    return uint8_t(255 - (255 - d) / s);
}

// 255 above a sum of 255, 0 for a zero source, otherwise d / (255 - d). (d is at most
// 254 there: s is at least 1 and s + d at most 255.)
inline uint8_t ThresholdDodgeValue(uint32_t s, uint32_t d) {
    if (s + d > 255) return 255;
    if (s == 0) return 0;
    return uint8_t(d / (255 - d));
}

inline uint8_t PictureBlendValue(int32_t mode, uint32_t s, uint32_t d) {
    switch (mode) {
        case kPictureBurnOrScreen: return BurnOrScreenValue(s, d);
        case kPictureScreen: return ScreenValue(s, d);
        case kPictureMultiply: return MultiplyValue(s, d);
        default: return uint8_t(s);
    }
}

inline uint8_t FadeValueOf(int32_t fn, uint32_t s, uint32_t d) {
    switch (fn) {
        case kFadeScreen: return ScreenValue(s, d);
        case kFadeMultiply: return MultiplyValue(s, d);
        case kFadeThresholdDodge: return ThresholdDodgeValue(s, d);
        default: return uint8_t(s);
    }
}

// Grey value of a B G R pixel.
inline uint8_t GreyValue(const uint8_t* p) { return uint8_t((uint32_t(p[0]) + p[1] + p[2]) / 3); }
