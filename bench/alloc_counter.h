// Counts the heap allocations the program makes (the global operator new
// is replaced in alloc_counter.cpp).
#pragma once

#include <cstdint>

namespace mirvol::bench {

std::uint64_t Allocations();  // made so far

}  // namespace mirvol::bench
