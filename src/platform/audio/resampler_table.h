// ResamplerTable: the band-limited interpolation filter through which the mixer plays a
// buffer whose rate differs from the output's. A Kaiser-windowed sinc, cut off at 0.45 of
// the lower of the two rates (so that the images of everything below that cut-off land
// in the stop band), tabulated at kPhases fractional positions (one more for the linear
// interpolation between them) with each phase normalised to a gain of exactly 1.
// Built once per input rate, before any mixing; reading it allocates nothing.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

class ResamplerTable {
public:
    static constexpr int kPhases = 512;
    static constexpr int kBaseHalfTaps = 24;  // taps on each side at rates up to the output's
    static constexpr double kCutoff = 0.45;   // of the lower rate
    static constexpr double kBeta = 8.0;      // Kaiser window: about 80 dB in the stop band

    ResamplerTable(int32_t in_rate, int32_t out_rate) {
        // Down-sampling widens the filter by the rate ratio so its transition band stays
        // the same in output terms.
        const double ratio = double(in_rate) / double(out_rate);
        const double scale = ratio > 1.0 ? ratio : 1.0;
        half_taps_ = int(std::ceil(kBaseHalfTaps * scale));
        const int taps = half_taps_ * 2;
        const double fc = kCutoff / scale;  // cycles per input sample
        coefficients_.resize(size_t(kPhases + 1) * size_t(taps));
        const double i0_beta = BesselI0(kBeta);
        for (int p = 0; p <= kPhases; ++p) {
            const double frac = double(p) / kPhases;
            float* row = &coefficients_[size_t(p) * size_t(taps)];
            double sum = 0;
            for (int k = 0; k < taps; ++k) {
                // Tap k weighs input sample (i - half + 1 + k) for an output at i + frac.
                const double x = double(k - half_taps_ + 1) - frac;
                const double r = x / double(half_taps_);
                const double window = std::fabs(r) >= 1.0 ? 0.0 : BesselI0(kBeta * std::sqrt(1.0 - r * r)) / i0_beta;
                const double arg = 2.0 * fc * x;
                const double sinc = arg == 0.0 ? 1.0 : std::sin(M_PI * arg) / (M_PI * arg);
                const double h = 2.0 * fc * sinc * window;
                row[k] = float(h);
                sum += h;
            }
            for (int k = 0; k < taps; ++k) row[k] = float(row[k] / sum);
        }
    }

    int HalfTaps() const { return half_taps_; }
    int Taps() const { return half_taps_ * 2; }
    // The taps for phase p (0..kPhases).
    const float* Phase(int p) const { return &coefficients_[size_t(p) * size_t(Taps())]; }

private:
    static double BesselI0(double x) {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 40; ++k) {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
            if (term < sum * 1e-12) break;
        }
        return sum;
    }

    int half_taps_ = kBaseHalfTaps;
    std::vector<float> coefficients_;
};
