// The picture decoders on arbitrary entry bytes: the own format ('a') and PNG ('c'); a
// system image ('b') without a decoder only checks its size field. Every outcome is a
// picture or a ScriptException.
#include <cstddef>
#include <cstdint>

#include "archive/picture.h"
#include "archive/script_exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PicturePtr picture = NewPicture();
    try {
        picture->Decode(data, size);
    } catch (const ScriptException&) {
        return 0;
    }
    // Touch every plane to its stated size, so a wrong size shows up under ASan.
    volatile uint8_t sink = 0;
    for (const ByteBuffer* plane : {&picture->color, &picture->alpha, &picture->draw_mask,
                                    &picture->blend_mask}) {
        if (plane->Size() > 0 && plane->Data()) sink = sink + plane->Data()[plane->Size() - 1];
    }
    if (picture->color.Size() != picture->color_size) __builtin_trap();
    if (picture->PixelCount() * 3 != picture->color_size) __builtin_trap();
    if (picture->HasDrawMask() && picture->draw_mask.Size() != picture->mask_size) __builtin_trap();
    return 0;
}
