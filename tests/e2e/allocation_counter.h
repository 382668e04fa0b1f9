// Counts the allocations of the test program: every operator new of this binary adds one.
#pragma once

#include <cstdint>

uint64_t AllocationCount();
