// Clock: milliseconds since the process started as a 32-bit count that wraps, and a sleep.
#pragma once

#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t TickCount() = 0;
    virtual void Sleep(uint32_t ms) = 0;
};

// Wall-clock date and time for save titles and slot rows.
struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, weekday = 0;
};

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual DateTime Now() = 0;
};
