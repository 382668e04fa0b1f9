// Packed containers (index files, the patch index, the system file) and their
// digit-coded size fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gamedata/lzss_encoder.h"

enum class DigitForm {
    Masked,     // all eight digits written, leading zeros as masked 0
    NoDigitLead,  // leading zeros written as 0xFF (no digit); size 0 is all 0xFF
};

// Eight header bytes for `size` (at most 99999999).
std::string EncodeSizeDigits(uint32_t size, DigitForm form = DigitForm::Masked);

// Header with the unpacked and packed sizes, then the LZSS stream of `body`.
std::string BuildContainer(std::string_view body, LzssMode mode = LzssMode::Greedy,
                           DigitForm form = DigitForm::Masked);

// The system file: a container of `body` (a record stream), then the two blobs, each
// after its own eight-digit size.
std::string BuildSystemContainer(std::string_view body, std::string_view blob1,
                                 std::string_view blob2, LzssMode mode = LzssMode::Greedy,
                                 DigitForm form = DigitForm::Masked);
