// Golden-frame support for tests: a frame hash, and writing a frame as PNG for a person to
// look at when it does not match.
#pragma once

#include <cstdint>
#include <string>

#include "platform/surface.h"

// 64-bit FNV-1a of the frame's bytes.
uint64_t FrameHash(const Surface& s);
// Writes the surface as an RGB PNG; false when the file cannot be written.
bool WriteSurfacePng(const Surface& s, const std::string& path);
// Where test output goes: $TEST_OUTPUT_DIR/name, or name in the working folder.
std::string TestOutputPath(const std::string& name);
