/*
 * Replaces the global operator new forms so that each call bumps a shared counter before handing
 * the request to malloc, and Allocations reads that counter. The matching deletes free what malloc
 * gave.
 */
#include "bench/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {

std::uint64_t count = 0;  // the benchmarks run on one thread

void* Allocate(std::size_t size) {
    ++count;
    // A zero size asks malloc for one byte, so that even an empty request gets a pointer of its
    // own.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace mirvol::bench {
std::uint64_t Allocations() { return count; }
}  // namespace mirvol::bench

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The nothrow forms count too, but answer null on failure instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++count;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++count;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
