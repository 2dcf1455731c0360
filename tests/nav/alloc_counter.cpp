/*
 * Counts heap allocations made while a test has the counter armed, by routing C++ `new` and
 * Detour's allocations through one helper. That helper adds to a shared atomic tally if armed,
 * then takes the memory from the C library. A test arms the counter, runs the code under watch,
 * disarms it and reads the total. Frees are not counted.
 */
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <recastnavigation/DetourAlloc.h>

#include "AllocCounter.h"

namespace {
std::atomic<bool> gArmed{false};
std::atomic<long> gCount{0};
}  // namespace

namespace navtest {
void armAllocationCounter(bool on) {
    // Only arming resets the tally, so the total stays readable after disarming.
    if (on) gCount = 0;
    gArmed = on;
}
long allocationsCounted() { return gCount.load(); }
}  // namespace navtest

// Every replaceable form, so that no allocation escapes the count and every
// block goes back to the allocator it came from.
namespace {
void* counted(std::size_t size, std::size_t align) {
    if (gArmed.load(std::memory_order_relaxed)) gCount.fetch_add(1, std::memory_order_relaxed);
    // `malloc(0)` may return null, which the throwing forms would take for a failure.
    if (size == 0) size = 1;
    if (align <= alignof(std::max_align_t)) return std::malloc(size);
    // `aligned_alloc` wants a size that is a multiple of the alignment, so 40 bytes at alignment
    // 32 become 64.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}
// Detour allocates with malloc through its own hook; count those too.
void* detourAlloc(std::size_t size, dtAllocHint) { return counted(size, 0); }
void detourFree(void* p) { std::free(p); }
// Initialising this constant installs the hook during static initialisation, before `main` runs
// the tests.
const bool gDetourHooked = [] {
    dtAllocSetCustom(detourAlloc, detourFree);
    return true;
}();
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = counted(size, 0)) return p;
    throw std::bad_alloc();
}
// Forwards to the scalar form, which does the counting, so an array is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size, 0); }
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = counted(size, static_cast<std::size_t>(align))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return counted(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return counted(size, static_cast<std::size_t>(align));
}
// `free` takes blocks from both `malloc` and `aligned_alloc`, and ignores null, so the delete
// forms need neither size nor alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
