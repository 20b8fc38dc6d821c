// base::RefCountedThreadSafe<T>: an atomic count; the last Release deletes
// the object through T's destructor.
#ifndef CEF_INCLUDE_BASE_CEF_REF_COUNTED_H_
#define CEF_INCLUDE_BASE_CEF_REF_COUNTED_H_

#include <atomic>

#include "include/base/cef_scoped_refptr.h"

// Stand-in only: the live-object count of internal/cef_export.h, declared here
// because CEF's header includes no export header.
#if defined(BUILDING_CEF_SHARED)
extern "C" __declspec(dllexport) void cef_probe_live_object_delta(int delta);
#else
extern "C" __declspec(dllimport) void cef_probe_live_object_delta(int delta);
#endif

namespace base {

// Declared ahead because the default traits below name this class, while the class names them as
// its default argument.
template <class T, typename Traits>
class RefCountedThreadSafe;

// Goes back through the class's private DeleteInternal, so a T with a private destructor only has
// to befriend RefCountedThreadSafe<T>.
template <typename T>
struct DefaultRefCountedThreadSafeTraits {
  static void Destruct(const T* x) {
    RefCountedThreadSafe<T, DefaultRefCountedThreadSafeTraits>::DeleteInternal(
        x);
  }
};

template <class T, typename Traits = DefaultRefCountedThreadSafeTraits<T>>
class RefCountedThreadSafe {
 public:
  RefCountedThreadSafe(const RefCountedThreadSafe&) = delete;
  RefCountedThreadSafe& operator=(const RefCountedThreadSafe&) = delete;

  // Relaxed order is enough, since taking a reference publishes no data to other threads.
  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  void Release() const {
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes other threads' earlier writes visible before the object is
    // destroyed.
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1)
      Traits::Destruct(static_cast<const T*>(this));
  }
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }
  bool HasAtLeastOneRef() const {
    return count_.load(std::memory_order_acquire) > 0;
  }

 protected:
  RefCountedThreadSafe() { cef_probe_live_object_delta(1); }
  ~RefCountedThreadSafe() { cef_probe_live_object_delta(-1); }

 private:
  friend struct DefaultRefCountedThreadSafeTraits<T>;
  static void DeleteInternal(const T* x) { delete x; }

  // Starts at zero, so a new object has no owner until the first AddRef. It is mutable because
  // AddRef and Release are const.
  mutable std::atomic<int> count_{0};
};

}  // namespace base

#endif  // CEF_INCLUDE_BASE_CEF_REF_COUNTED_H_
