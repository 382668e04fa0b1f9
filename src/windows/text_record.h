// Text records: the codec of the script's text lines, shared by the message window and the
// fixture builders.
//
// A text record's text is a run of two-byte Shift-JIS pairs, masked with the record's
// one-byte key:
// - a character pair: byte 0 XOR TextPairMask0(key), byte 1 XOR TextPairMask1(key);
// - a line break: a pair whose first byte is 0xFE;
// - a ruby block: a marker pair FF FF, one count byte n, n ruby pairs, one count byte m,
//   m base pairs. The marker, the counts and the ruby pairs are masked with the key alone
//   on every byte; the base pairs like character pairs;
// - a value marker: 'n' and one decimal digit d at the start of a pair, both bytes masked
//   with the key; it is replaced by the value of value register d in full-width digits
//   before the record is typed.
// With kGlyphMaskValue = 255 the second mask is the key itself, so every byte of a record
// is its plain byte XOR the key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/format_constants.h"

struct ScriptRecordBuffer;

inline constexpr uint8_t kLineBreakByte = 0xFE;
inline constexpr uint8_t kRubyMarkerByte = 0xFF;
inline constexpr char kValueMarkerLetter = 'n';

inline constexpr uint8_t TextPairMask0(uint8_t key) { return key; }
inline constexpr uint8_t TextPairMask1(uint8_t key) {
    return uint8_t(unsigned(key) + unsigned(kGlyphMaskValue) + 1u);
}
static_assert(TextPairMask1(0x5C) == 0x5C, "the second byte of a pair is masked with the key");

// Masking a character pair and unmasking it are the same XOR.
inline void MaskTextPair(uint8_t* pair, uint8_t key) {
    pair[0] = uint8_t(pair[0] ^ TextPairMask0(key));
    pair[1] = uint8_t(pair[1] ^ TextPairMask1(key));
}
inline void UnmaskTextPair(uint8_t* pair, uint8_t key) { MaskTextPair(pair, key); }
inline void MaskTextPair(char* pair, uint8_t key) { MaskTextPair(reinterpret_cast<uint8_t*>(pair), key); }
inline void UnmaskTextPair(char* pair, uint8_t key) { MaskTextPair(pair, key); }

// A raw pair that opens a ruby block under `key`.
inline bool IsMaskedRubyMarker(uint8_t b0, uint8_t b1, uint8_t key) {
    return uint8_t(b0 ^ key) == kRubyMarkerByte && uint8_t(b1 ^ key) == kRubyMarkerByte;
}

// Plain pieces of a record text. `ruby` and `base` are Shift-JIS pairs (at most 255 each).
std::string RubyBlock(std::string_view ruby, std::string_view base);
// "n" followed by the register digit (0..9).
std::string ValueMarker(int register_number);
// A line-break pair.
inline std::string LineBreakPair() { return std::string("\xFE\xFE", 2); }

// Masks plain record text with `key`, walking its structure (pairs, ruby blocks) so that
// each byte gets the mask of its role. A ruby block whose counts run past the text is
// masked as far as the text goes; a lone last byte is masked like byte 0 of a pair.
std::string MaskRecordText(std::string_view plain, uint8_t key);
// The inverse of MaskRecordText.
std::string UnmaskRecordText(std::string_view masked, uint8_t key);

// The record body as a script stores it: 'S', the 4-byte key field (key, 0, 0, 0) and the
// masked text. A record stream writes its 4-byte length in front of it.
std::string TextRecordBody(std::string_view plain, uint8_t key = kDefaultTextKey);
// A line as the script splitter makes it from that body: data 'S' + masked text, key set.
// The text is cut at the line size (data stays zero past the text).
ScriptRecordBuffer TextRecordLine(std::string_view plain, uint8_t key = kDefaultTextKey);

// Replaces every value marker of a text record by the decimal value of its register in
// full-width digits ("０".."９"; a negative value gets a leading "－"). The record grows by
// two bytes per digit less the two marker bytes, its key grows by the same amount (mod 256)
// and the whole text is masked again with the new key. A marker whose digit is not 0..9 is
// left as it is; a marker whose digits would not fit into the line (the data stays
// zero-terminated) is left as it is. Records that are not text records are untouched.
// Returns the number of markers replaced.
// A register number at or above `register_count` reads as 0.
int ExpandValueMarkers(ScriptRecordBuffer& record, const int32_t* registers, size_t register_count);
