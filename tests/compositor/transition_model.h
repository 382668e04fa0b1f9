// The rule, wave and geometric transition kinds written out pixel by pixel, as their
// definitions read, for the tests to compute the frames they expect: no tables, no
// vector forms, each blend written as (a x 256 + (b - a) x w) >> 8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TransitionModel {
    int32_t W, H;
    std::vector<uint8_t> frame, old_screen, new_screen;
    uint32_t background = 0xFFFFFF;  // 0x00BBGGRR

    TransitionModel(int32_t w, int32_t h, std::vector<uint8_t> old_look, std::vector<uint8_t> new_look)
        : W(w), H(h), frame(old_look), old_screen(std::move(old_look)), new_screen(std::move(new_look)) {}

    void FinalCopy() { frame = new_screen; }
    // One drawing of each kind; `k` as the kind numbers its steps (the step before it is
    // advanced, or the advanced step s of kinds 17, 22, 23, 24).
    void Soft(const std::vector<uint8_t>& rule, int32_t step);
    void Hard(const std::vector<uint8_t>& rule, int32_t step);
    void RowWave(int32_t k);
    void ColumnWave(int32_t k);
    void TanWave(int32_t k);
    void WaveFade(int32_t k);
    void ShrinkGrow(int32_t s);
    void Rotate(int32_t step);
    void Squeeze(int32_t s, bool tilt);
    void CentreZoom(int32_t s);
    void ScriptedZoom(const std::vector<uint8_t>& source, double g, int32_t ax, int32_t ay);

    uint8_t* At(std::vector<uint8_t>& b, int32_t x, int32_t r) { return b.data() + 3 * (size_t(r) * W + x); }
};
