/*
 * Splits a save image into its counted pieces without copying and builds the short text stored
 * with a save. The spans point into the caller's buffer, so it must outlive the layout and stay
 * unchanged. Pieces have no tags: only their order identifies them, and it must match the order in
 * which ComposeSaveImage appends them. When a parse returns false, the layout may be partly
 * filled.
 */
#include "saves/save_image_layout.h"

#include <algorithm>

#include "archive/le_bytes.h"
#include "platform/cp932.h"

namespace {

// A count and that many bytes, seen where they stand.
bool ReadCounted(LeReader& r, SaveImageLayout::Span& span) {
    int32_t n = 0;
    std::span<const uint8_t> bytes;
    // A negative count is refused before the cast to size_t, which would turn it into a huge
    // length.
    if (!r.Int(n) || n < 0 || !r.View(size_t(n), bytes)) return false;
    span.data = bytes.data();
    span.size = n;
    return true;
}

constexpr size_t kDescriptionLimit = 1024;

// Appends a pair as a zero-terminated two-byte string.
void AppendPair(std::string& out, uint8_t b0, uint8_t b1) {
    // A zero first byte drops the whole pair; a zero second byte leaves a single byte, as for an
    // odd last byte.
    if (b0 == 0) return;
    out.push_back(char(b0));
    if (b1 != 0) out.push_back(char(b1));
}

}  // namespace

bool ParseSaveImageHeader(const uint8_t* data, size_t size, SaveImageLayout& out) {
    out = SaveImageLayout{};
    LeReader r(data, size);
    return r.Int(out.version) && ReadCounted(r, out.thumbnail) && ReadCounted(r, out.title);
}

bool ParseSaveImageLayout(const uint8_t* data, size_t size, SaveImageLayout& out) {
    out = SaveImageLayout{};
    LeReader r(data, size);
    if (!r.Int(out.version) || !ReadCounted(r, out.thumbnail) || !ReadCounted(r, out.title) ||
        !ReadCounted(r, out.description))
        return false;
    for (auto& block : out.blocks)
        if (!ReadCounted(r, block)) return false;
    return true;
}

std::string BuildSaveDescription(const std::string& message, const std::vector<std::string>* choices) {
    std::string out;
    const auto* b = reinterpret_cast<const uint8_t*>(message.data());
    const size_t n = message.size();
    if (n > 0) {
        size_t pos = 0;
        while (pos < n && out.size() < kDescriptionLimit) {
            const uint8_t b0 = b[pos];
            const uint8_t b1 = pos + 1 < n ? b[pos + 1] : 0;
            if (b0 == 0xFF && b1 == 0xFF) {
                // Ruby escape: FF FF, count k, one byte, 2 x k bytes.
                const int32_t k = pos + 2 < n ? int32_t(int8_t(b[pos + 2])) : 0;
                // With k = 3 this skips 4 + 6 = 10 bytes. A negative k counts as 0, and a skip
                // past the end just ends the loop.
                pos += 4 + 2 * size_t(std::max(k, 0));
                continue;
            }
            AppendPair(out, b0, b1);
            pos += 2;
        }
    } else if (choices) {
        static const std::string kHeading = Sjis("《選択肢》");
        static const std::string kOpen = Sjis("「");
        static const std::string kClose = Sjis("」");
        out = kHeading;
        for (const std::string& text : *choices) {
            std::string piece = kOpen;
            piece.append(text).append(kClose);
            const auto* p = reinterpret_cast<const uint8_t*>(piece.data());
            size_t pos = 0;
            while (pos < piece.size()) {
                const uint8_t b0 = p[pos];
                const uint8_t b1 = pos + 1 < piece.size() ? p[pos + 1] : 0;
                if (b0 == 0xFE || b1 == 0xFE) {
                    // Stepping one byte takes an aligned FE FE in two steps, so the pairs after it
                    // stay aligned.
                    ++pos;
                    continue;
                }
                AppendPair(out, b0, b1);
                pos += 2;
            }
        }
        out.push_back(char(0xFE));
        out.push_back(char(0xFE));
    }
    // The choice branch has no limit while building, and the message loop can overshoot by one
    // byte: 1023 plus a pair gives 1025.
    if (out.size() > kDescriptionLimit) out.resize(kDescriptionLimit);
    return out;
}
