/*
 * Writes containers as two eight-digit sizes, unpacked then packed, followed by the LZSS stream;
 * the system form appends two sized blobs.
 */
#include "gamedata/container_builder.h"

#include <stdexcept>

#include "archive/format_constants.h"

std::string EncodeSizeDigits(uint32_t size, DigitForm form) {
    if (size > kMaxDigitSize) throw std::invalid_argument("size does not fit eight digits");
    std::string out(kSizeFieldDigits, '\0');
    bool leading = true;
    uint32_t weight = 10000000;
    for (size_t k = 0; k < kSizeFieldDigits; ++k, weight /= 10) {
        uint32_t digit = (size / weight) % 10;
        if (digit != 0) leading = false;
        // Only zeros before the first other digit are replaced: 1050 becomes four no-digit bytes,
        // then 1, 0, 5, 0 masked.
        if (leading && form == DigitForm::NoDigitLead) {
            out[k] = char(kContainerNoDigit);
        } else {
            out[k] = char(uint8_t(digit) ^ kContainerDigitMask);
        }
    }
    return out;
}

std::string BuildContainer(std::string_view body, LzssMode mode, DigitForm form) {
    std::string packed = EncodeLzss(body, mode);
    std::string out = EncodeSizeDigits(uint32_t(body.size()), form);
    out += EncodeSizeDigits(uint32_t(packed.size()), form);
    out += packed;
    return out;
}

std::string BuildSystemContainer(std::string_view body, std::string_view blob1,
                                 std::string_view blob2, LzssMode mode, DigitForm form) {
    std::string out = BuildContainer(body, mode, form);
    // The blobs are stored unpacked, so one size is enough, and an empty blob still takes its
    // eight size bytes.
    out += EncodeSizeDigits(uint32_t(blob1.size()), form);
    out += blob1;
    out += EncodeSizeDigits(uint32_t(blob2.size()), form);
    out += blob2;
    return out;
}
