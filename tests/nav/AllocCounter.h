#pragma once
// Counts heap allocations made through operator new while armed. The
// replacement operators live in alloc_counter.cpp and serve the whole
// test binary.

namespace navtest {

void armAllocationCounter(bool on);
long allocationsCounted();

}  // namespace navtest
