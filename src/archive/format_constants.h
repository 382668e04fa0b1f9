// Constants of the archive and script formats that the runtime and the fixture builders
// share. Values that the data formats leave open (the container digit mask, the text
// masks) are chosen here once, so that both sides agree.
#pragma once

#include <cstddef>
#include <cstdint>

// Container header: two sizes of eight decimal digits each, most significant first. A
// digit is stored XORed with kContainerDigitMask; kContainerNoDigit stands for no digit and
// adds nothing. The mask keeps every masked digit out of 0xF6..0xFF, so no digit is ever
// stored as 0xFF.
inline constexpr uint8_t kContainerDigitMask = 0xA5;  // digits 0..9 -> 0xA5..0xAC
inline constexpr uint8_t kContainerNoDigit = 0xFF;
inline constexpr size_t kSizeFieldDigits = 8;
inline constexpr size_t kContainerHeaderSize = 16;
inline constexpr uint32_t kMaxDigitSize = 99999999;

// LZSS: 4096-byte ring, writing starts at 4096 - 18, references copy 3 to 18 bytes.
inline constexpr int kLzssRingSize = 4096;
inline constexpr int kLzssRingStart = 4078;
inline constexpr int kLzssMinMatch = 3;
inline constexpr int kLzssMaxMatch = 18;
// The most output one input byte can give: a flag byte and eight references (17 bytes)
// give 144 bytes.
inline constexpr uint64_t LzssOutputBound(uint64_t input_length) {
    return input_length * 144 / 17 + kLzssMaxMatch;
}

// Index records: 27 bytes each.
inline constexpr size_t kIndexRecordSize = 27;
inline constexpr char kPatchCategory = '0';

// System settings text: tokens end at kSettingsSeparator; value bytes up to
// kSettingsMaxValueByte add to the value, kSettingsValueReset sets it back to 0.
inline constexpr uint8_t kSettingsSeparator = 0xC9;
inline constexpr uint8_t kSettingsMaxValueByte = 200;
inline constexpr uint8_t kSettingsValueReset = 250;

// Text records: the glyph mask value of the message window; byte 1 of a character pair
// is masked with (key + kGlyphMaskValue + 1) mod 256, which is the key itself.
inline constexpr uint8_t kGlyphMaskValue = 255;
// The text key the fixture builders use when a test names none.
inline constexpr uint8_t kDefaultTextKey = 0x5C;

// Masked audio (voice, effect and music entries): the magic that stands in place of
// "OggS", and the key whose bytes (and its terminating zero) are XORed over bytes
// kAudioMaskFirst..kAudioMaskLast of the entry.
inline constexpr char kAudioMaskMagic[5] = "Quvo";
inline constexpr char kAudioMaskKey[] =
    "6E0B3C52-91D4-4F7A-B8E2-0C5D97A1F346 Every voice and every song of this game is kept behind a key.";
inline constexpr size_t kAudioMaskKeyLength = sizeof(kAudioMaskKey) - 1;  // 98
inline constexpr size_t kAudioMaskFirst = 4;
inline constexpr size_t kAudioMaskLast = 3614;
