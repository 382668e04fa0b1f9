/*
 * Turns a category c entry into a looping list of timed pictures and steps it by elapsed
 * milliseconds. AnimationCache looks a number up first; on a miss it parses the bytes, loads the
 * frames' pictures and calls Start before storing the result. Start must follow the parsing,
 * because it copies the frame count and the first frame's values that Advance works from.
 */
#include "compositor/animation.h"

#include <algorithm>
#include <climits>

#include "archive/lzw.h"
#include "archive/picture_cache.h"

namespace {
constexpr size_t kHeaderBytes = 4;
constexpr size_t kFrameBytes = 6;

// A high byte of 255 counts as zero: (2, 10) gives 518, while (255, 10) gives 10.
int32_t Base254(uint8_t high, uint8_t low) { return (high == 255 ? 0 : int32_t(high) * 254) + low; }
}  // namespace

CAnimation CAnimation::Create(int32_t n) {
    CAnimation a;
    a.number = n;
    return a;
}

void CAnimation::ParseFrames(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    const size_t count = bytes[0];
    for (size_t i = 0; i < count; ++i) {
        const size_t at = kHeaderBytes + i * kFrameBytes;
        if (at + kFrameBytes > bytes.size()) break;  // only whole records
        const uint8_t* b = bytes.data() + at;
        // The duration comes first in the constructor although the picture comes first in the
        // record.
        frames.emplace_back(Base254(b[3], b[4]), Base254(b[0], b[1]));
    }
}

int32_t CAnimation::Start() {
    frame_index = 0;
    frame_count = int32_t(frames.size());
    frame_duration = frames.empty() ? 0 : frames[0].duration;
    picture = frames.empty() ? -1 : frames[0].picture;
    previous_picture = -1;
    elapsed = 0;
    changed = 0;
    shown = 0;
    return frame_count;
}

int32_t CAnimation::Advance(int32_t ms) {
    changed = 0;
    if (frames.empty()) return 0;
    elapsed = int32_t(std::min<int64_t>(int64_t(elapsed) + ms, INT32_MAX));
    // One call moves at most one frame: 250 ms against a duration of 100 steps once and starts
    // again at 0. A duration of 0 steps on every call with ms of 0 or more.
    if (frame_duration > elapsed) return 0;
    ++frame_index;
    changed = 1;
    elapsed = 0;
    if (frame_index >= frame_count || size_t(frame_index) >= frames.size()) frame_index = 0;
    previous_picture = picture;
    picture = frames[size_t(frame_index)].picture;
    frame_duration = frames[size_t(frame_index)].duration;
    return 1;
}

int32_t AnimationCache::LoadAnimation(LZW& lzw, int32_t n, int32_t x, int32_t y) {
    if (CAnimation* cached = Find(n)) {
        // A cached animation takes the new position but keeps its current frame and elapsed time.
        cached->x = x;
        cached->y = y;
        return 0;
    }
    if (n < 0 || n >= lzw.EntryCount('c')) return 0;
    std::vector<uint8_t> bytes;
    if (!lzw.ReadCategoryEntry('c', n, bytes)) return 0;
    return LoadAnimationFromBytes(n, x, y, bytes, lzw.Pictures(), lzw);
}

int32_t AnimationCache::LoadAnimationFromBytes(int32_t n, int32_t x, int32_t y,
                                               std::span<const uint8_t> bytes, PictureCache& cache,
                                               PictureEntrySource& source) {
    if (CAnimation* cached = Find(n)) {
        cached->x = x;
        cached->y = y;
        return 0;
    }
    auto a = std::make_unique<CAnimation>(CAnimation::Create(n));
    a->x = x;
    a->y = y;
    a->ParseFrames(bytes);
    // An animation without frames has nothing to show or step: it is not cached.
    if (a->frames.empty()) return 0;
    for (const AnimationFrame& f : a->frames) cache.LoadPicture(f.picture, x, y, source);
    // The first frame's picture gives the size of the whole animation; without it the size stays
    // 0.
    if (PicturePtr first = cache.GetCachedPicture(a->frames[0].picture)) {
        a->height = first->height;
        a->width = first->width;
    }
    a->Start();
    cache_[n] = std::move(a);
    return 1;
}

void AnimationCache::ReleaseAnimation(int32_t n) { cache_.erase(n); }

CAnimation* AnimationCache::Find(int32_t n) {
    auto it = cache_.find(n);
    return it == cache_.end() || !it->second || it->second->number == -1 ? nullptr : it->second.get();
}
