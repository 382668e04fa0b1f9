// The machine's clocks: the tick count since the process started and the local date and
// time.
#pragma once

#include "platform/clock.h"

// Milliseconds since the process started, as a 32-bit count that wraps after 49.7 days.
class SystemClock : public Clock {
public:
    uint32_t TickCount() override;
    void Sleep(uint32_t ms) override;
};

class SystemWallClock : public WallClock {
public:
    // Local time; weekday 0 is Sunday.
    DateTime Now() override;
};
