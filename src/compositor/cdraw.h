// CDraw: the compositor. Holds the W x H frame buffer that every frame is composed in.
#pragma once

#include <cstdint>

#include "platform/surface.h"

class CDraw {
public:
    // Creates the frame buffer of the game size with `layers` display layers.
    void InitDrawSurface(int32_t width, int32_t height, int32_t layers);
    void BuildAnimationSlots() {}

    Surface& FrameBuffer() { return frame_; }
    const Surface& FrameBuffer() const { return frame_; }
    int32_t LayerCount() const { return layers_; }

private:
    Surface frame_;
    int32_t layers_ = 0;
};
