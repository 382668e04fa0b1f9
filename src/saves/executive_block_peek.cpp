#include "saves/executive_block_peek.h"

#include "archive/le_bytes.h"

namespace {

// Reads as the executive's block reader does: a field is read when all its bytes are
// there, and the position moves on either way.
class BlockReader {
public:
    BlockReader(const uint8_t* data, int32_t size) : data_(data), size_(size < 0 ? 0 : size) {}
    int64_t Remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }
    // False (target untouched) when the 4 bytes are not all there.
    bool Int(int32_t& v) {
        const bool there = pos_ >= 0 && pos_ + 4 <= size_;
        if (there) {
            v = int32_t(LoadLe32(data_ + pos_));
        }
        pos_ += 4;
        return there;
    }
    void Skip(int64_t n) {
        if (n > 0) pos_ += n;
    }
    // A counted byte run: the count is cut to the bytes left.
    void SkipCounted() {
        int32_t n = 0;
        Int(n);
        Skip(n < 0 ? 0 : (n > Remaining() ? Remaining() : n));
    }
    // A count of items of `item_bytes` each; a count larger than the bytes left gives the
    // items that fit and marks the block as ending after them.
    int32_t Count(int32_t item_bytes) {
        int32_t n = 0;
        Int(n);
        if (n < 0) return 0;
        const int64_t fit = Remaining() / item_bytes;
        if (n <= fit) return n;
        cut_ = true;
        return int32_t(fit);
    }
    bool Cut() const { return cut_; }
    void EndIfCut() {
        if (!cut_) return;
        cut_ = false;
        if (pos_ < size_) pos_ = size_;
    }
    void SkipPairs(int32_t n) { Skip(int64_t(n) * 8); }

private:
    const uint8_t* data_;
    int64_t size_;
    int64_t pos_ = 0;
    bool cut_ = false;
};

}  // namespace

ExecutiveBlockPeek PeekExecutiveBlock(const uint8_t* data, int32_t size, int32_t array_count) {
    ExecutiveBlockPeek out;
    BlockReader r(data, size);
    int32_t ignored = 0;
    // The time stamp, key, current line, next line, read position.
    r.SkipCounted();
    r.Int(ignored);
    r.SkipCounted();
    r.SkipCounted();
    r.Int(ignored);
    // Call frames of five integers and their pairs; a cut count ends the block.
    const int32_t frames = r.Count(24);
    for (int32_t i = 0; i < frames; ++i) {
        r.Skip(5 * 4);
        r.SkipPairs(r.Count(8));
        if (r.Cut()) break;
    }
    r.EndIfCut();
    // The if depth, the game variables, the call-local count and variables.
    r.Int(ignored);
    r.SkipPairs(r.Count(8));
    r.EndIfCut();
    r.Int(ignored);
    r.SkipPairs(r.Count(8));
    r.EndIfCut();
    // Arrays 1 .. count - 1.
    for (int32_t k = 1; k <= array_count - 1; ++k) {
        r.SkipPairs(r.Count(8));
        r.EndIfCut();
    }
    // The run state: frame animations, run mode and script, then three more words.
    r.Int(ignored);
    out.has_run_mode = r.Int(out.run_mode);
    out.has_script = r.Int(out.script);
    r.Skip(3 * 4);
    // The loaded pictures.
    const int32_t pictures = r.Count(16);
    for (int32_t j = 0; j < pictures; ++j) {
        int32_t number = -1;
        r.Int(number);
        r.Skip(3 * 4);
        if (number != -1) out.pictures.push_back(number);
    }
    return out;
}
