// The process's resident memory, for tests that check a hostile input stays within a
// bound: the peak is reset, the input is run, the peak is read.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Sets the peak resident size back to the present one (Linux: /proc/self/clear_refs).
inline void ResetPeakResident() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// The peak resident size since the last reset, in MiB (-1 when it cannot be read).
inline long PeakResidentMiB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atol(line + 6);
    std::fclose(f);
    return kib < 0 ? -1 : kib / 1024;
}
