// The sample game's music, composed by code: short melodies of soft sine notes over a
// drone, encoded as music-stream entries.
#pragma once

#include <string>

// The meadow theme: a two-second opening, then a six-second phrase that loops between
// its loop points (masked Ogg).
std::string MeadowThemeEntry();
// The dusk theme: a slower phrase that loops whole (plain header, masked Ogg).
std::string DuskThemeEntry();
// A short rising jingle, played once before the music it hands over to (plain Ogg).
std::string JingleEntry();
