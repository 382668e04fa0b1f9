#include "saves/save_image_layout.h"

#include <algorithm>

#include "platform/cp932.h"

namespace {

class SpanReader {
public:
    SpanReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Int(int32_t& v) {
        if (size_ - pos_ < 4) return false;
        v = int32_t(uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 | uint32_t(data_[pos_ + 2]) << 16 |
                    uint32_t(data_[pos_ + 3]) << 24);
        pos_ += 4;
        return true;
    }
    // A count and that many bytes.
    bool Counted(SaveImageLayout::Span& span) {
        int32_t n = 0;
        if (!Int(n) || n < 0 || size_t(n) > size_ - pos_) return false;
        span.data = data_ + pos_;
        span.size = n;
        pos_ += size_t(n);
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

constexpr size_t kDescriptionLimit = 1024;

// Appends a pair as a zero-terminated two-byte string.
void AppendPair(std::string& out, uint8_t b0, uint8_t b1) {
    if (b0 == 0) return;
    out.push_back(char(b0));
    if (b1 != 0) out.push_back(char(b1));
}

}  // namespace

bool ParseSaveImageHeader(const uint8_t* data, size_t size, SaveImageLayout& out) {
    out = SaveImageLayout{};
    SpanReader r(data, size);
    return r.Int(out.version) && r.Counted(out.thumbnail) && r.Counted(out.title);
}

bool ParseSaveImageLayout(const uint8_t* data, size_t size, SaveImageLayout& out) {
    out = SaveImageLayout{};
    SpanReader r(data, size);
    if (!r.Int(out.version) || !r.Counted(out.thumbnail) || !r.Counted(out.title) || !r.Counted(out.description))
        return false;
    for (auto& block : out.blocks)
        if (!r.Counted(block)) return false;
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
            const std::string piece = kOpen + text + kClose;
            const auto* p = reinterpret_cast<const uint8_t*>(piece.data());
            size_t pos = 0;
            while (pos < piece.size()) {
                const uint8_t b0 = p[pos];
                const uint8_t b1 = pos + 1 < piece.size() ? p[pos + 1] : 0;
                if (b0 == 0xFE || b1 == 0xFE) {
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
    if (out.size() > kDescriptionLimit) out.resize(kDescriptionLimit);
    return out;
}
