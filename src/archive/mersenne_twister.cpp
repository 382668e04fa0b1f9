/*
 * Hands out random numbers from a block of 624 state words: Next tempers one word per call, and
 * Regenerate rewrites the block in place once it is used up. index_ steers this, as it marks an
 * unseeded generator, a spent block or the next word to use.
 */
#include "archive/mersenne_twister.h"

#include <cstdlib>
#include <ctime>

namespace {

constexpr int kM = 397;
constexpr uint32_t kMatrix = 0x9908B0DFu;
constexpr uint32_t kUpper = 0x80000000u;
constexpr uint32_t kLower = 0x7FFFFFFFu;

uint32_t Twist(uint32_t a, uint32_t b, uint32_t far) {
    const uint32_t y = (a & kUpper) | (b & kLower);
    return far ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
}

}  // namespace

void MersenneTwister::SeedFromTime() {
    index_ = kUnseeded;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    Seed(static_cast<uint32_t>(std::rand()));
}

// Each word joins the high halves of two successive multiplier steps. The index is left at 624, so
// the first Next regenerates and raw seed words are never handed out.
void MersenneTwister::Seed(uint32_t s) {
    for (int i = 0; i < kStateSize; ++i) {
        uint32_t word = s & 0xFFFF0000u;
        s = 69069u * s + 1u;
        word |= s >> 16;
        s = 69069u * s + 1u;
        state_[i] = word;
    }
    index_ = kStateSize;
}

void MersenneTwister::Regenerate() {
    int k = 0;
    for (; k < kStateSize - kM; ++k) state_[k] = Twist(state_[k], state_[k + 1], state_[k + kM]);
    // From k = 227 on, k + 397 wraps round: 227 reads state_[0], which this pass has already
    // renewed.
    for (; k < kStateSize - 1; ++k) {
        state_[k] = Twist(state_[k], state_[k + 1], state_[k + kM - kStateSize]);
    }
    state_[kStateSize - 1] = Twist(state_[kStateSize - 1], state_[0], state_[kM - 1]);
    index_ = 0;
}

uint32_t MersenneTwister::Next() {
    // Must precede the next test: 625 also passes it, and twisting the initial all-zero state
    // gives only zeros.
    if (index_ == kUnseeded) SeedFromTime();
    if (index_ >= kStateSize) Regenerate();
    uint32_t y = state_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

int32_t MersenneTwister::NextBelow(int32_t n) {
    const uint32_t r = Next();
    if (n <= 0) return 0;
    return static_cast<int32_t>(r % static_cast<uint32_t>(n));
}
