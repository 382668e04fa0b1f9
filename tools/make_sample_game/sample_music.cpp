#include "sample_music.h"

#include <cmath>
#include <vector>

#include "gamedata/audio_builder.h"

namespace {

constexpr int32_t kRate = 22050;

// Semitones above A3 (220 Hz); -100 is a rest.
double Hz(int semitone) { return 220.0 * std::pow(2.0, semitone / 12.0); }

// Stereo samples of the notes (semitones, each `beat` seconds) over a drone on `root`,
// the melody a little to the left and the drone a little to the right.
std::vector<int16_t> Phrase(const std::vector<int>& notes, double beat, int root) {
    const int32_t per_note = int32_t(beat * kRate);
    std::vector<int16_t> out(size_t(per_note) * notes.size() * 2);
    double drone_phase = 0, note_phase = 0;
    for (size_t n = 0; n < notes.size(); ++n) {
        const double hz = notes[n] == -100 ? 0.0 : Hz(notes[n]);
        for (int32_t i = 0; i < per_note; ++i) {
            const double t = double(i) / per_note;
            // A soft attack and a long release, so the notes do not click.
            const double envelope = std::min(1.0, t * 20.0) * std::pow(1.0 - t, 1.5);
            note_phase += 2 * M_PI * hz / kRate;
            drone_phase += 2 * M_PI * Hz(root - 12) / kRate;
            const double melody = hz > 0 ? envelope * (std::sin(note_phase) + 0.3 * std::sin(2 * note_phase)) : 0.0;
            const double drone = 0.35 * std::sin(drone_phase);
            const size_t at = (size_t(n) * size_t(per_note) + size_t(i)) * 2;
            out[at] = int16_t(6000 * (0.8 * melody + 0.5 * drone));
            out[at + 1] = int16_t(6000 * (0.5 * melody + 0.8 * drone));
        }
    }
    return out;
}

std::string Ogg(const std::vector<int16_t>& samples) { return AudioBuilder::OggVorbisFile(samples, 2, kRate); }

}  // namespace

std::string MeadowThemeEntry() {
    // Opening (2 s), then the loop (6 s): the music returns to the phrase, not the opening.
    std::vector<int16_t> s = Phrase({0, 4, 7, 12}, 0.5, 0);
    const std::vector<int16_t> loop = Phrase({12, 11, 7, 4, 5, 7, 9, 7, 4, 2, 4, 0}, 0.5, 0);
    s.insert(s.end(), loop.begin(), loop.end());
    const int32_t loop_start = 2 * kRate, loop_end = 8 * kRate;
    return AudioBuilder::MusicEntry(Ogg(s), loop_start, loop_end, 0, true);
}

std::string DuskThemeEntry() {
    return AudioBuilder::MusicEntry(Ogg(Phrase({-3, 0, 4, 2, 0, -1, -3, -5}, 0.75, -3)), 0, 0, 0, true);
}

std::string JingleEntry() {
    return AudioBuilder::MusicEntry(Ogg(Phrase({7, 12, 16, 19, 24}, 0.3, 7)), 0, 0, 0, false);
}
