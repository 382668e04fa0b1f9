// The slot-definition, frame-program and frame-list animation readers on arbitrary
// bytes, then the program expanded and walked, and a slot's save bytes read back.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "archive/mersenne_twister.h"
#include "compositor/animation.h"
#include "compositor/animation_slot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    AnimationData program;
    ParseAnimationData(program, bytes);
    if (program.row_count != int32_t(program.rows.size())) std::abort();

    AnimationSlot slot;
    ParseAnimationSlot(slot, 0, bytes);
    if (slot.static_pictures.empty() || slot.static_pictures[0] != -1) std::abort();
    // Each entry points at the one parsed program, which is declared before the slot and so
    // outlives it. The push_back below leaves at least one program even when the input gives no
    // program numbers.
    slot.programs.assign(slot.program_numbers.size(), &program);
    slot.programs.push_back(&program);
    MersenneTwister random;
    // The seed depends only on the input's length, so replaying an input repeats the same random
    // draws.
    random.Seed(uint32_t(size));
    slot.SelectFrame(slot.StaticCount());
    slot.SelectPose(0);
    slot.ExpandFrames(random);
    for (int pass = 0; pass < 64; ++pass)
        for (int32_t row = 0; row < int32_t(slot.play.rows.size()) && row < 4; ++row)
            slot.play.AdvanceRow(int32_t(pass * 7), random, row);
    slot.SaveState();
    AnimationSlot again;
    again.LoadState(std::span<const uint8_t>(slot.save_buffer.Data(), size_t(slot.save_buffer.Length())));
    // The raw input goes into a slot that has already been loaded.
    again.LoadState(bytes);

    CAnimation animation;
    animation.ParseFrames(bytes);
    if (animation.frames.size() > 255) std::abort();
    animation.Start();
    for (int pass = 0; pass < 16; ++pass) animation.Advance(pass * 13);
    return 0;
}
