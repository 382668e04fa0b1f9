// The program's own name: the window text before the game's title is known, and the
// caption of picture-loading failures.
#pragma once

inline constexpr const char* kApplicationName = "Orvella";

// The program's version, shown in the about box.
inline constexpr const char* kApplicationVersion = "1.0";
