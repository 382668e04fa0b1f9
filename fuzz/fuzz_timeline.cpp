// The animation-timeline reader on arbitrary bytes, then the timeline stepped to its end:
// every row and record read must have all its fields, and stepping must finish.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "compositor/animation_timeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AnimationTimeline timeline;
    timeline.Parse(std::span<const uint8_t>(data, size));
    // Nothing is made that could not start inside the bytes.
    if (timeline.Rows().size() > size / 8 + 1 || timeline.ClosingRecords().size() > size / 20 + 1) std::abort();
    for (const AnimationTimelineRow& row : timeline.Rows()) {
        const size_t n = row.EntryCount();
        if (row.frames.size() != n || row.positions.size() != n || row.alphas.size() != n ||
            row.blend_modes.size() != n || row.animate.size() != n)
            std::abort();
        for (int32_t a : row.alphas)
            if (a > 255) std::abort();
    }
    for (int i = 0; i < 64 && !timeline.Finished(); ++i) timeline.Step(16);
    timeline.Step(timeline.TotalTime() > 0 ? timeline.TotalTime() : 1);
    if (!timeline.Finished()) std::abort();
    return 0;
}
