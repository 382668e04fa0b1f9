// Frame-list animations: small looping picture sequences from the picture archive
// (category c), each frame a picture shown for a number of milliseconds, cached by
// number while they are in use.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

class LZW;
class PictureCache;
class PictureEntrySource;

struct AnimationFrame {
    int32_t duration = 0;  // ms
    int32_t picture = -1;

    AnimationFrame() = default;
    AnimationFrame(int32_t d, int32_t p) : duration(d), picture(p) {}
    virtual ~AnimationFrame() = default;
    AnimationFrame(const AnimationFrame&) = default;
    AnimationFrame& operator=(const AnimationFrame&) = default;
    virtual AnimationFrame Assign(int32_t d, int32_t p) {
        duration = d;
        picture = p;
        return *this;
    }
};

class CAnimation {
public:
    CAnimation() = default;
    virtual ~CAnimation() = default;
    CAnimation(const CAnimation&) = default;
    CAnimation& operator=(const CAnimation&) = default;
    virtual CAnimation AssignCopy(const CAnimation& other) {
        *this = other;
        return *this;
    }

    // Number n, no frames, position and size 0, not shown.
    static CAnimation Create(int32_t n);

    // Appends one frame per whole 6-byte record after the 4-byte header: picture
    // (b0 = 255 ? 0 : b0 x 254) + b1, duration (b3 = 255 ? 0 : b3 x 254) + b4. Stops
    // after the header's frame count or at the last whole record.
    void ParseFrames(std::span<const uint8_t> bytes);
    // Back to frame 0, not shown; returns the frame count.
    int32_t Start();
    // Adds `ms`; 1 when the frame changed (the remainder is dropped).
    int32_t Advance(int32_t ms);

    std::vector<AnimationFrame> frames;
    int32_t x = 0, y = 0;
    int32_t height = 0, width = 0;
    int32_t number = -1;
    int32_t frame_index = 0;
    int32_t frame_duration = 0;
    int32_t elapsed = 0;
    int32_t frame_count = 0;
    int32_t picture = -1;
    int32_t previous_picture = -1;
    int32_t changed = 0;
    int32_t shown = 0;
};

// The animations read from the archive, under their number.
class AnimationCache {
public:
    // 1 when animation n was read now; 0 when it was cached already (it is moved to
    // (x, y)), or cannot be read, or has no frames (nothing is cached then). Every frame's
    // picture is made resident at (x, y) with one reference.
    int32_t LoadAnimation(LZW& lzw, int32_t n, int32_t x, int32_t y);
    // The same from the entry's bytes (`count` the number of category-c entries).
    int32_t LoadAnimationFromBytes(int32_t n, int32_t x, int32_t y, std::span<const uint8_t> bytes,
                                   PictureCache& cache, PictureEntrySource& source);
    // Deletes the cached animation n; nothing when none is cached.
    void ReleaseAnimation(int32_t n);
    // The cached animation n, or null.
    CAnimation* Find(int32_t n);
    void Clear() { cache_.clear(); }
    size_t Size() const { return cache_.size(); }

private:
    std::map<int32_t, std::unique_ptr<CAnimation>> cache_;
};
