// Helpers of the transition tests: a compositor-sized rig around ScreenTransition with a
// manual clock, frame hashes for goldens (the frame is written as PNG when a hash does
// not match) and pictures filled from a colour function.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "archive/mersenne_twister.h"
#include "archive/picture.h"
#include "compositor/screen_transition.h"
#include "gamedata/golden_frames.h"
#include "platform/geometry.h"
#include "platform/headless/headless_clock.h"
#include "platform/surface.h"

// Colour of a pixel as B, G, R bytes from its column and memory row.
using PixelFunction = std::function<void(int32_t x, int32_t row, uint8_t* bgr)>;

void FillSurface(Surface& s, const PixelFunction& f);
// A colour-only picture of r's size at r's position, filled by `f` in picture coordinates.
void MakeCapture(CPicture& p, const Rect& r, const PixelFunction& f);

// True when the frame's hash is `want`; otherwise writes <name>-got.png (and prints the
// hash) and returns false.
bool HashMatches(const Surface& s, uint64_t want, const std::string& name);

struct TransitionRig {
    Surface frame;
    int32_t display_pending = 0;
    ScreenTransition t{frame, display_pending};
    HeadlessClock clock{1000};
    MersenneTwister random;

    TransitionRig(int32_t w, int32_t h) : frame(w, h) { random.Seed(4357); }
    TransitionRig(const TransitionRig&) = delete;

    // A whole-screen change: the frame shows `old_look`; the commit draws `new_look`.
    void BeginWhole(const PixelFunction& old_look, const PixelFunction& new_look);
    // A slot change inside r: the frame shows `old_look`, the captures of r are the old
    // frame and `new_look` (in picture coordinates).
    void BeginRect(const Rect& r, const PixelFunction& old_look, const PixelFunction& new_look);
    // pending = 1 and Start(number, speed) without skip or options.
    void Start(int32_t number, int32_t speed = 1);
    // Advances the clock by the step delay and ticks; true when a step ran.
    bool Step(int32_t number);
};
