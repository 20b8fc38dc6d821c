/*
 * Supplies shared ownership for engine objects. Interfaces inherit CefBaseRefCounted virtually, a
 * concrete class adds IMPLEMENT_REFCOUNTING once, and CefRefPtr drives AddRef and Release until
 * the last release deletes the object. The embedded CefRefCount also reports births and deaths to
 * the live-object probe.
 */
#ifndef CEF_INCLUDE_CEF_BASE_H_
#define CEF_INCLUDE_CEF_BASE_H_

#include <atomic>

#include "include/internal/cef_ptr.h"
#include "include/internal/cef_types_wrappers.h"
#include "include/internal/cef_win.h"

// Every engine object the client and the engine share is counted this way.
class CefBaseRefCounted {
 public:
  virtual void AddRef() const = 0;
  virtual bool Release() const = 0;
  virtual bool HasOneRef() const = 0;
  virtual bool HasAtLeastOneRef() const = 0;

 protected:
  virtual ~CefBaseRefCounted() {}
};

// Carries no count, so holding a pointer to such an object does not keep it alive.
class CefBaseScoped {
 public:
  virtual ~CefBaseScoped() {}
};

class CefRefCount {
 public:
  CefRefCount() { cef_probe_live_object_delta(1); }
  ~CefRefCount() { cef_probe_live_object_delta(-1); }
  CefRefCount(const CefRefCount&) = delete;
  CefRefCount& operator=(const CefRefCount&) = delete;

  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  // True when the count reached zero.
  bool Release() const {
    // fetch_sub returns the old value, so 1 means this call dropped the last reference.
    // Acquire-release ordering lets the deleting thread see what other threads wrote before their
    // releases.
    return count_.fetch_sub(1, std::memory_order_acq_rel) == 1;
  }
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }
  bool HasAtLeastOneRef() const {
    return count_.load(std::memory_order_acquire) > 0;
  }

 private:
  // Starts at zero: a new object has no owner until the first AddRef.
  mutable std::atomic<int> count_{0};
};

// Deletes through ClassName because the base destructor is protected. It ends in a private
// section, so members declared after it are private, and the use supplies the semicolon.
#define IMPLEMENT_REFCOUNTING(ClassName)          \
 public:                                          \
  void AddRef() const override {                  \
    ref_count_.AddRef();                          \
  }                                               \
  bool Release() const override {                 \
    if (ref_count_.Release()) {                   \
      delete static_cast<const ClassName*>(this); \
      return true;                                \
    }                                             \
    return false;                                 \
  }                                               \
  bool HasOneRef() const override {               \
    return ref_count_.HasOneRef();                \
  }                                               \
  bool HasAtLeastOneRef() const override {        \
    return ref_count_.HasAtLeastOneRef();         \
  }                                               \
                                                  \
 private:                                         \
  CefRefCount ref_count_

#endif  // CEF_INCLUDE_CEF_BASE_H_
