#include "compositor/cdraw.h"

void CDraw::InitDrawSurface(int32_t width, int32_t height, int32_t layers) {
    frame_.Resize(width, height);
    layers_ = layers;
}
