#include "failing_allocations.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool t_failing = false;

}  // namespace

namespace qln_test {

FailingAllocations::FailingAllocations() {
  t_failing = true;
}

FailingAllocations::~FailingAllocations() {
  t_failing = false;
}

}  // namespace qln_test

// This test program's allocator, so that the failure reaches code linked in
// from the sub-process and the engine's wrapper alike.
void* operator new(size_t size) {
  void* memory = t_failing ? nullptr : std::malloc(size ? size : 1);
  if (!memory)
    throw std::bad_alloc();
  return memory;
}

void operator delete(void* memory) noexcept {
  std::free(memory);
}

void operator delete(void* memory, size_t) noexcept {
  std::free(memory);
}
