// scoped_refptr<T>: holds one reference to a T that has AddRef()/Release().
#ifndef CEF_INCLUDE_BASE_CEF_SCOPED_REFPTR_H_
#define CEF_INCLUDE_BASE_CEF_SCOPED_REFPTR_H_

#include <cstddef>
#include <utility>

// A non-null instance stands for exactly one count on its object: copies and raw pointers add one,
// moves hand theirs over, and the destructor gives it back. A null instance has no count and never
// calls into T.
template <class T>
class scoped_refptr {
 public:
  typedef T element_type;

  constexpr scoped_refptr() = default;
  // Needs no complete T, so `return nullptr;` works with a declared class.
  constexpr scoped_refptr(std::nullptr_t) {}
  // Implicit, and it adds a count of its own. The result of release() passed here would thus carry
  // two: the one handed over and this one.
  scoped_refptr(T* p) : ptr_(p) {
    if (ptr_)
      AddRef(ptr_);
  }
  scoped_refptr(const scoped_refptr& r) : scoped_refptr(r.ptr_) {}
  template <typename U>
  scoped_refptr(const scoped_refptr<U>& r) : scoped_refptr(r.get()) {}
  // The count moves over without AddRef() or Release(). Nulling r keeps its destructor from giving
  // back the same count.
  scoped_refptr(scoped_refptr&& r) noexcept : ptr_(r.ptr_) { r.ptr_ = nullptr; }
  // Goes through release() because scoped_refptr<U> is another class, whose ptr_ is private to it.
  template <typename U>
  scoped_refptr(scoped_refptr<U>&& r) noexcept : ptr_(r.release()) {}

  ~scoped_refptr() {
    if (ptr_)
      Release(ptr_);
  }

  T* get() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  scoped_refptr& operator=(std::nullptr_t) {
    reset();
    return *this;
  }
  // The temporary adds the new count before the old one is dropped, so assigning the pointer
  // already held cannot bring the count to zero in between.
  scoped_refptr& operator=(T* p) { return *this = scoped_refptr(p); }
  // `r` is taken by value, so it arrives with its own count and leaves with the old pointer, which
  // its destructor releases. Self-assignment by copy takes a count of 1 to 2 and back to 1.
  scoped_refptr& operator=(scoped_refptr r) noexcept {
    swap(r);
    return *this;
  }

  // The old pointer is released by the dying temporary, after ptr_ is already null; a destructor
  // of T that comes back to this object finds it empty.
  void reset() { scoped_refptr().swap(*this); }

  // Gives up the reference without releasing it.
  T* release() {
    T* p = ptr_;
    ptr_ = nullptr;
    return p;
  }

  void swap(scoped_refptr& r) noexcept { std::swap(ptr_, r.ptr_); }

  template <typename U>
  bool operator==(const scoped_refptr<U>& rhs) const {
    return ptr_ == rhs.get();
  }
  template <typename U>
  bool operator!=(const scoped_refptr<U>& rhs) const {
    return !operator==(rhs);
  }
  template <typename U>
  bool operator<(const scoped_refptr<U>& rhs) const {
    return ptr_ < rhs.get();
  }

 private:
  // Out of line so that T need only be complete where a pointer is held.
  static void AddRef(T* ptr);
  static void Release(T* ptr);

  T* ptr_ = nullptr;
};

template <typename T>
void scoped_refptr<T>::AddRef(T* ptr) {
  ptr->AddRef();
}

template <typename T>
void scoped_refptr<T>::Release(T* ptr) {
  ptr->Release();
}

template <typename T, typename U>
bool operator==(const scoped_refptr<T>& lhs, const U* rhs) {
  return lhs.get() == rhs;
}
template <typename T, typename U>
bool operator==(const T* lhs, const scoped_refptr<U>& rhs) {
  return lhs == rhs.get();
}
template <typename T>
bool operator==(const scoped_refptr<T>& lhs, std::nullptr_t) {
  return !lhs;
}
template <typename T>
bool operator==(std::nullptr_t, const scoped_refptr<T>& rhs) {
  return !rhs;
}
template <typename T, typename U>
bool operator!=(const scoped_refptr<T>& lhs, const U* rhs) {
  return !(lhs == rhs);
}
template <typename T, typename U>
bool operator!=(const T* lhs, const scoped_refptr<U>& rhs) {
  return !(lhs == rhs);
}
template <typename T>
bool operator!=(const scoped_refptr<T>& lhs, std::nullptr_t) {
  return !(lhs == nullptr);
}
template <typename T>
bool operator!=(std::nullptr_t, const scoped_refptr<T>& rhs) {
  return !(nullptr == rhs);
}

// Deduces T from the argument, and like the constructor adds a count rather than taking one over.
template <typename T>
scoped_refptr<T> WrapRefCounted(T* t) {
  return scoped_refptr<T>(t);
}

#endif  // CEF_INCLUDE_BASE_CEF_SCOPED_REFPTR_H_
