#pragma once
// Counts heap allocations made through operator new and Detour's allocator
// while armed. The replacements live in alloc_counter.cpp and serve the
// whole test binary.

namespace navtest {

void armAllocationCounter(bool on);
long allocationsCounted();

}  // namespace navtest
