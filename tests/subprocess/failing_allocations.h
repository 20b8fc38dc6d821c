// Makes every allocation through operator new on the calling thread fail
// while an instance lives; other threads allocate as usual.
#ifndef QLN_TESTS_SUBPROCESS_FAILING_ALLOCATIONS_H_
#define QLN_TESTS_SUBPROCESS_FAILING_ALLOCATIONS_H_

namespace qln_test {

class FailingAllocations {
 public:
  FailingAllocations();
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
};

}  // namespace qln_test

#endif  // QLN_TESTS_SUBPROCESS_FAILING_ALLOCATIONS_H_
