// ScreenEffect: the state of the four timed screen effects that play over the finished
// screen (white flash, quake, colour flash, zoom flash) and the zoom frame's kernel.
//
// The effects step on the compositor's transition clock (step, step count, step delay,
// elapsed and the two clock words are shared with the screen transitions: an effect and
// a transition never run at the same time) and use the transition's new-screen picture
// as the capture of the screen. The compositor's CDraw members in screen_effect.cpp
// start them and run their steps; the quake offset lives in the compositor's geometry,
// where the presenter reads it.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/picture.h"
#include "platform/surface.h"

struct ScreenEffect {
    enum Mode : int32_t { kNone = 0, kWhiteFlash = 1, kQuake = 2, kColourFlash = 3, kZoomFlash = 4 };

    static constexpr int32_t kFlashSteps = 8;       // white flash and quake
    static constexpr int32_t kWhiteShowsScreenMs = 70;
    static constexpr int32_t kQuakeStepMs = 50;
    static constexpr uint32_t kWhite = 0xFFFFFF;
    // The quake's vertical offset at each of its steps; the last one puts the picture back.
    static constexpr int32_t kQuakeOffsets[kFlashSteps] = {-10, 10, -10, 10, -10, 10, -10, 0};

    int32_t mode = kNone;
    int32_t flag = 0;             // 1 while an effect runs
    uint32_t flash_colour = 0;    // COLORREF 0x00BBGGRR of the colour flash
    double zoom_factor = 1.0;     // the zoom flash's factor (zoom / 1000)

    // Draws `capture` (a W x H picture of the screen, rows bottom-up like the frame)
    // zoomed by `factor` about the centre into `frame`. With k = 1 / factor, frame pixel
    // (x, r) (r a memory row, counted from the bottom) takes the capture's pixel
    // (trunc(x k) + xoff, trunc(r k) + yoff), xoff = trunc((W - W k) / 2) and yoff the
    // same for H, when that lies inside the capture; other pixels keep their value. A
    // capture whose size is not the frame's draws nothing. The tables are kept between
    // calls, so only the first call (or a larger frame) allocates.
    void DrawZoom(const CPicture& capture, Surface& frame, double factor);

private:
    // Byte offset of each frame column's source pixel in a capture row, -1 outside; and
    // the source memory row of each frame row, -1 outside.
    std::vector<int32_t> zoom_columns_;
    std::vector<int32_t> zoom_rows_;
};
