// Helpers of the compositor tests: tiny pictures with random planes, and a frame
// comparison that writes both frames as PNG when they differ.
#pragma once

#include "gamedata/golden_frames.h"

#include <cstdint>
#include <random>
#include <string>

#include "archive/picture.h"
#include "platform/surface.h"

// A w x h picture at (x, y) with the format `flags`, number 1, random colours; masks
// random with runs (so that whole blocks are set or clear), alpha random with some
// pixels whose three alpha bytes are equal.
CPicture MakeRandomPicture(int32_t w, int32_t h, uint8_t flags, std::mt19937& rng, int32_t x = 0,
                           int32_t y = 0);

// Fills a surface with random bytes.
void FillRandom(Surface& s, std::mt19937& rng);

// True when the frames are equal byte for byte; otherwise writes <name>-got.png and
// <name>-want.png into the test output folder and returns false.
bool FramesEqual(const Surface& got, const Surface& want, const std::string& name);

