// Manual clocks for tests: time moves only when a test advances it or the game sleeps.
#pragma once

#include "platform/clock.h"

class HeadlessClock : public Clock {
public:
    explicit HeadlessClock(uint32_t start = 0) : now_(start) {}
    uint32_t TickCount() override { return now_; }
    void Sleep(uint32_t ms) override {
        now_ += ms;
        slept_ += ms;
    }
    void Advance(uint32_t ms) { now_ += ms; }
    void Set(uint32_t now) { now_ = now; }
    // Total milliseconds the game asked to sleep.
    uint64_t Slept() const { return slept_; }

private:
    uint32_t now_;
    uint64_t slept_ = 0;
};

class HeadlessWallClock : public WallClock {
public:
    DateTime Now() override { return now; }
    DateTime now{2026, 1, 2, 3, 4, 5, 5};
};
