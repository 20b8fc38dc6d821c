// Memory whose last byte sits right before an inaccessible page, so that a
// read past the end faults at once.
#ifndef QLN_TESTS_LIBRARY_GUARDED_MEMORY_H_
#define QLN_TESTS_LIBRARY_GUARDED_MEMORY_H_

#include <windows.h>

#include <cstddef>

namespace qln_test {

class GuardedMemory {
 public:
  explicit GuardedMemory(size_t size) : size_(size) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
    base_ = static_cast<char*>(VirtualAlloc(
        nullptr, 2 * page_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD old_protection = 0;
    VirtualProtect(base_ + page_, page_, PAGE_NOACCESS, &old_protection);
  }
  ~GuardedMemory() { Release(); }
  GuardedMemory(const GuardedMemory&) = delete;
  GuardedMemory& operator=(const GuardedMemory&) = delete;

  // `size` bytes, the last one at the end of the accessible page.
  void* data() const { return base_ + page_ - size_; }
  // Frees the memory early: any later access faults.
  void Release() {
    if (base_)
      VirtualFree(base_, 0, MEM_RELEASE);
    base_ = nullptr;
  }

 private:
  size_t size_;
  DWORD page_ = 0;
  char* base_ = nullptr;
};

}  // namespace qln_test

#endif  // QLN_TESTS_LIBRARY_GUARDED_MEMORY_H_
