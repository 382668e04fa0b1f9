// MersenneTwister: the MT19937 generator that the compositor owns (transitions, frame
// programs, the random-number instruction). Seeded by the 69069 multiplier routine of the
// generator's 1998 reference code, so a seed gives the same sequence as that code.
#pragma once

#include <array>
#include <cstdint>

class MersenneTwister {
public:
    static constexpr int kStateSize = 624;
    // Index value of a generator that has not been seeded yet.
    static constexpr int kUnseeded = 625;

    // Unseeded: the owner seeds it (the compositor calls SeedFromTime when it is made),
    // or the first Next() seeds it from the time.
    MersenneTwister() = default;

    // srand(time), then Seed(rand()).
    void SeedFromTime();
    void Seed(uint32_t seed);
    // The next tempered 32-bit value; seeds from the time first when never seeded.
    uint32_t Next();
    // Next() modulo n; 0 when n is 0 or less (a value is still drawn).
    int32_t NextBelow(int32_t n);

    // The position in the state: 625 unseeded, 624 used up.
    int Index() const { return index_; }

private:
    void Regenerate();

    std::array<uint32_t, kStateSize> state_{};
    int index_ = kUnseeded;
};
