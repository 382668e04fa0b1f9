#include "windows/text_record.h"

#include <cstring>

#include "archive/script_text.h"
#include "platform/cp932.h"

namespace {

// Applies the role masks of a record text to `text` in place (masking and unmasking are
// the same XOR). `plain_view` tells the walker how to recognise a ruby marker: on the plain
// side it reads FF FF, on the masked side the complement of the key.
void ApplyMasks(std::string& text, uint8_t key, bool text_is_plain) {
    const size_t n = text.size();
    auto byte = [&](size_t i) { return uint8_t(text[i]); };
    auto x = [&](size_t i, uint8_t mask) { text[i] = char(byte(i) ^ mask); };
    size_t i = 0;
    while (i < n) {
        if (i + 1 >= n) {  // a lone last byte
            x(i, TextPairMask0(key));
            break;
        }
        const bool ruby = text_is_plain
                              ? (byte(i) == kRubyMarkerByte && byte(i + 1) == kRubyMarkerByte)
                              : IsMaskedRubyMarker(byte(i), byte(i + 1), key);
        if (!ruby) {
            x(i, TextPairMask0(key));
            x(i + 1, TextPairMask1(key));
            i += 2;
            continue;
        }
        // Marker, ruby count, ruby pairs, base count: the key alone on every byte.
        x(i, key);
        x(i + 1, key);
        i += 2;
        if (i >= n) break;
        const uint8_t ruby_count = text_is_plain ? byte(i) : uint8_t(byte(i) ^ key);
        x(i++, key);
        for (size_t k = 0; k < size_t(ruby_count) * 2 && i < n; ++k) x(i++, key);
        if (i >= n) break;
        const uint8_t base_count = text_is_plain ? byte(i) : uint8_t(byte(i) ^ key);
        x(i++, key);
        for (size_t k = 0; k < size_t(base_count) && i < n; ++k) {
            x(i++, TextPairMask0(key));
            if (i < n) x(i++, TextPairMask1(key));
        }
    }
}

const std::string& FullWidthDigits() {
    static const std::string digits = Sjis("０１２３４５６７８９");
    return digits;
}

const std::string& FullWidthMinus() {
    static const std::string minus = Sjis("－");
    return minus;
}

std::string FullWidthNumber(int32_t value) {
    std::string out;
    int64_t v = value;
    if (v < 0) {
        out += FullWidthMinus();
        v = -v;
    }
    const std::string decimal = std::to_string(v);
    const std::string& digits = FullWidthDigits();
    for (char c : decimal) out.append(digits, size_t(c - '0') * 2, 2);
    return out;
}

}  // namespace

std::string RubyBlock(std::string_view ruby, std::string_view base) {
    std::string out("\xFF\xFF", 2);
    out += char(uint8_t(ruby.size() / 2));
    out.append(ruby.substr(0, (ruby.size() / 2) * 2));
    out += char(uint8_t(base.size() / 2));
    out.append(base.substr(0, (base.size() / 2) * 2));
    return out;
}

std::string ValueMarker(int register_number) {
    std::string out(1, kValueMarkerLetter);
    out += char('0' + (register_number % 10 + 10) % 10);
    return out;
}

std::string MaskRecordText(std::string_view plain, uint8_t key) {
    std::string text(plain);
    ApplyMasks(text, key, true);
    return text;
}

std::string UnmaskRecordText(std::string_view masked, uint8_t key) {
    std::string text(masked);
    ApplyMasks(text, key, false);
    return text;
}

std::string TextRecordBody(std::string_view plain, uint8_t key) {
    std::string body("S");
    body += char(key);
    body.append(3, '\0');
    body += MaskRecordText(plain, key);
    return body;
}

ScriptRecordBuffer TextRecordLine(std::string_view plain, uint8_t key) {
    ScriptRecordBuffer line;
    const std::string masked = MaskRecordText(plain, key);
    size_t n = masked.size();
    if (n > size_t(ScriptRecordBuffer::kDataSize - 2)) n = size_t(ScriptRecordBuffer::kDataSize - 2);
    line.data[0] = 'S';
    std::memcpy(line.data + 1, masked.data(), n);
    line.data_length = int32_t(n + 1);
    line.text_key = key;
    return line;
}

int ExpandValueMarkers(ScriptRecordBuffer& record, const int32_t* registers, size_t register_count) {
    if (!record.IsTextRecord()) return 0;
    int32_t length = record.data_length;
    if (length > ScriptRecordBuffer::kDataSize) length = ScriptRecordBuffer::kDataSize;
    const uint8_t old_key = uint8_t(record.text_key);
    const std::string_view masked(record.data + 1, size_t(length - 1));

    // Quick exit: no pair starts with a masked 'n'.
    bool any = false;
    for (size_t i = 0; i < masked.size(); i += 2)
        if (uint8_t(masked[i] ^ old_key) == uint8_t(kValueMarkerLetter)) any = true;
    if (!any) return 0;

    std::string plain = UnmaskRecordText(masked, old_key);
    // The line keeps at least one zero byte after its data.
    const size_t max_text = size_t(ScriptRecordBuffer::kDataSize - 2);
    int replaced = 0;
    uint8_t key = old_key;
    for (size_t i = 0; i + 1 < plain.size(); i += 2) {
        if (plain[i] != kValueMarkerLetter) continue;
        const char digit = plain[i + 1];
        if (digit < '0' || digit > '9') continue;
        const size_t reg = size_t(digit - '0');
        const int32_t value = (registers && reg < register_count) ? registers[reg] : 0;
        const std::string digits = FullWidthNumber(value);
        if (plain.size() - 2 + digits.size() > max_text) continue;
        plain.replace(i, 2, digits);
        key = uint8_t(key + digits.size() - 2);
        i += digits.size() - 2;
        ++replaced;
    }
    if (replaced == 0) return 0;

    const std::string remasked = MaskRecordText(plain, key);
    std::memset(record.data + 1, 0, size_t(ScriptRecordBuffer::kDataSize - 1));
    std::memcpy(record.data + 1, remasked.data(), remasked.size());
    record.data_length = int32_t(remasked.size() + 1);
    record.text_key = key;
    return replaced;
}
