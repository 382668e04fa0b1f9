// The global save file "gsave00.dat": its name, the layout sizes and the constant of its
// check word. Shared by the runtime and the test fixture builders.
#pragma once

#include <cstdint>

namespace GlobalSaveFormat {

inline constexpr const char* kFileName = "gsave00.dat";
// The check word is kCheckBase - (global flags set) - (start counter as written).
inline constexpr uint32_t kCheckBase = 0x5A3C1Eu;
inline constexpr int32_t kHeaderWords = 16;
inline constexpr int32_t kHeaderBytes = kHeaderWords * 4;
// Settings block: 52 int32 and the one-byte window transparency.
inline constexpr int32_t kSettingsBytes = 209;

// The check word of `flags_set` flags and start counter `counter`.
inline int32_t CheckWord(uint32_t flags_set, int32_t counter) {
    return int32_t(kCheckBase - flags_set - uint32_t(counter));
}

}  // namespace GlobalSaveFormat
