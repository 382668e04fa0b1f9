// The SSE2 and AVX2 rule and wave kernels compute the same bytes as the scalar ones: the
// rule steps at every step value on random rows of many lengths (so that every tail
// occurs), the row blend in place, behind its source and far enough ahead of it that the
// pixels it writes are read again.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "compositor/rule_wave_kernels.h"

namespace {

std::vector<const RuleWaveKernels*> Variants() {
    std::vector<const RuleWaveKernels*> v;
    if (const RuleWaveKernels* k = Sse2RuleWaveKernels()) v.push_back(k);
    if (const RuleWaveKernels* k = Avx2RuleWaveKernels()) v.push_back(k);
    return v;
}

std::vector<uint8_t> Random(size_t n, std::mt19937& rng) {
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) b = uint8_t(rng());
    return v;
}

TEST(RuleWaveKernels, RuleStepsMatchTheScalarFormAtEveryStep) {
    const RuleWaveKernels& scalar = ScalarRuleWaveKernels();
    std::mt19937 rng(11);
    for (const RuleWaveKernels* k : Variants()) {
        for (size_t pixels : {size_t(1), size_t(31), size_t(32), size_t(33), size_t(64), size_t(65), size_t(200),
                              size_t(1280)}) {
            const std::vector<uint8_t> rule = Random(pixels, rng), next = Random(pixels * 3, rng),
                                       frame = Random(pixels * 3, rng);
            for (int32_t s = 0; s <= 256; ++s) {
                for (bool soft : {true, false}) {
                    std::vector<uint8_t> want = frame, got = frame;
                    (soft ? scalar.rule_soft : scalar.rule_hard)(want.data(), next.data(), rule.data(), pixels, s);
                    (soft ? k->rule_soft : k->rule_hard)(got.data(), next.data(), rule.data(), pixels, s);
                    ASSERT_EQ(got, want) << k->name << (soft ? " soft" : " hard") << " pixels " << pixels << " s " << s;
                }
            }
        }
    }
}

TEST(RuleWaveKernels, RowBlendMatchesTheScalarFormInEveryAliasing) {
    const RuleWaveKernels& scalar = ScalarRuleWaveKernels();
    std::mt19937 rng(12);
    for (const RuleWaveKernels* k : Variants()) {
        for (size_t n : {size_t(3), size_t(47), size_t(96), size_t(3840)}) {
            // shift: where `out` lies from `y` within one buffer, in bytes (0 in place,
            // negative behind, positive at least one chunk ahead).
            for (long shift : {0L, -3L, -45L, -300L, long(kMixChunk), 33L, 300L}) {
                const size_t margin = 400;
                const std::vector<uint8_t> x = Random(n, rng), buffer = Random(n + 2 * margin, rng);
                const uint32_t a = uint32_t(rng() % 256);
                std::vector<uint8_t> want = buffer, got = buffer;
                scalar.mix(want.data() + margin + shift, x.data(), want.data() + margin, n, a);
                k->mix(got.data() + margin + shift, x.data(), got.data() + margin, n, a);
                ASSERT_EQ(got, want) << k->name << " n " << n << " shift " << shift << " a " << a;
            }
            // Two separate sources.
            const std::vector<uint8_t> x = Random(n, rng), y = Random(n, rng);
            std::vector<uint8_t> want(n), got(n);
            scalar.mix(want.data(), x.data(), y.data(), n, 77);
            k->mix(got.data(), x.data(), y.data(), n, 77);
            ASSERT_EQ(got, want) << k->name;
        }
    }
}

}  // namespace
