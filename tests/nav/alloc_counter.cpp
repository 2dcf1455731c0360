#include <atomic>
#include <cstdlib>
#include <new>

#include "AllocCounter.h"

namespace {
std::atomic<bool> gArmed{false};
std::atomic<long> gCount{0};
}  // namespace

namespace navtest {
void armAllocationCounter(bool on) {
    if (on) gCount = 0;
    gArmed = on;
}
long allocationsCounted() { return gCount.load(); }
}  // namespace navtest

void* operator new(std::size_t size) {
    if (gArmed.load(std::memory_order_relaxed)) gCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
