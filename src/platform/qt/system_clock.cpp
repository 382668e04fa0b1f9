/*
 * Measures elapsed time on a monotonic clock, so changes to the system date don't disturb it, and
 * reads the calendar through the C library's local time.
 */
#include "platform/qt/system_clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace {

// Taken while the program's globals are initialised, before main runs.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

}  // namespace

uint32_t SystemClock::TickCount() {
    auto elapsed = std::chrono::steady_clock::now() - kProcessStart;
    uint64_t ms = uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    // After 4294967295 ms the count is 0 again, so intervals need unsigned subtraction.
    return uint32_t(ms);  // wraps like the tick count
}

void SystemClock::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

DateTime SystemWallClock::Now() {
    std::time_t t = std::time(nullptr);
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    std::tm tm{};
    localtime_r(&t, &tm);
    DateTime d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    d.weekday = tm.tm_wday;
    return d;
}
