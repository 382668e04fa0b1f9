// The scalar rule and wave kernels: the reference the vector forms are checked against.
#include "compositor/blend_table.h"
#include "compositor/rule_wave_kernels.h"

namespace {

// Applies one rule step or byte mix in plain loops, and picks the kernel set that callers get.
// Adding s to the rule byte makes pixels with high rule values change first, the lower ones
// following as s grows. The vector sets are tried first, with these loops as the fallback.
void RuleSoftScalar(uint8_t* d, const uint8_t* n, const uint8_t* rule, size_t pixels, int32_t s) {
    const BlendTable& table = BlendTable::Shared();
    for (size_t p = 0; p < pixels; ++p, d += 3, n += 3) {
        const int32_t v = int32_t(rule[p]) + s;
        if (v < 255) continue;
        // At s = 256 no pixel is kept: rule bytes 0 to 74 blend, 75 and up copy.
        if (v <= 330) {
            // n + ((d - n) x 210 >> 8): 210/256 of the frame kept.
            for (int c = 0; c < 3; ++c) d[c] = uint8_t(table.Mix(n[c], d[c], 210));
        } else {
            d[0] = n[0];
            d[1] = n[1];
            d[2] = n[2];
        }
    }
}

void RuleHardScalar(uint8_t* d, const uint8_t* n, const uint8_t* rule, size_t pixels, int32_t s) {
    for (size_t p = 0; p < pixels; ++p, d += 3, n += 3) {
        if (int32_t(rule[p]) + s < 255) continue;
        d[0] = n[0];
        d[1] = n[1];
        d[2] = n[2];
    }
}

void MixScalar(uint8_t* out, const uint8_t* x, const uint8_t* y, size_t n, uint32_t a) {
    const BlendTable& table = BlendTable::Shared();
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t(table.Mix(x[i], y[i], int32_t(a)));
}

}  // namespace

const RuleWaveKernels& ScalarRuleWaveKernels() {
    static const RuleWaveKernels k{"scalar", RuleSoftScalar, RuleHardScalar, MixScalar};
    return k;
}

const RuleWaveKernels& ActiveRuleWaveKernels() {
    static const RuleWaveKernels* const active = [] {
        // AVX2 has to be asked first: SSE2 is non-null on every build that has the vector code, so
        // the other order would never reach AVX2.
        if (const RuleWaveKernels* k = Avx2RuleWaveKernels()) return k;
        if (const RuleWaveKernels* k = Sse2RuleWaveKernels()) return k;
        return &ScalarRuleWaveKernels();
    }();
    return *active;
}
