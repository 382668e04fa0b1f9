// CPicture::Decode: picks the format by the entry's first byte; the system-image form
// ('b') is decoded here through the platform's image decoder.
#include <cstring>
#include <string>

#include "archive/picture.h"
#include "archive/script_exception.h"
#include "platform/image_decoder.h"
#include "platform/messages.h"
#include "platform/surface.h"
#include "platform/window.h"

namespace {

uint32_t ReadBigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// A failed system image: shown in a message box when a window is given, then thrown.
[[noreturn]] void FailSystemImage(int step, const PictureDecodeServices& services) {
    const std::string text = "COM, Picture load errer.[" + std::to_string(step) + "]";
    if (services.window) services.window->MessageBox(text, services.caption, MessageBoxFlags::Ok);
    throw ScriptException(text);
}

}  // namespace

void CPicture::Decode(const uint8_t* data, size_t length, const PictureDecodeServices& services) {
    FreePlanes();
    width = 0;
    height = 0;
    flags = 0;
    if (!data || length == 0) return;
    try {
        switch (data[0]) {
            case 'a': DecodeOwnFormat(data, length); break;
            case 'b': DecodeSystemImage(data, length, services); break;
            case 'c': DecodePng(data, length); break;
            default: break;
        }
    } catch (...) {
        FreePlanes();
        width = 0;
        height = 0;
        flags = 0;
        throw;
    }
}

void CPicture::DecodeSystemImage(const uint8_t* data, size_t length,
                                 const PictureDecodeServices& services) {
    // The memory block of the image cannot be made when the entry lacks its bytes.
    if (length < 5) FailSystemImage(1, services);
    const uint32_t size = ReadBigEndian32(data + 1);
    if (uint64_t(size) > uint64_t(length) - 5) FailSystemImage(1, services);
    if (!services.image_decoder) FailSystemImage(2, services);

    Surface image;
    if (!services.image_decoder->Decode(data + 5, size, image)) FailSystemImage(2, services);
    const int64_t bytes = int64_t(image.Width()) * image.Height() * 3;
    if (image.Width() <= 0 || image.Height() <= 0 || int64_t(image.ByteSize()) != bytes) {
        FailSystemImage(3, services);
    }
    Allocate(image.Width(), image.Height(), 0);
    std::memcpy(color.Data(), image.Data(), size_t(bytes));
}
