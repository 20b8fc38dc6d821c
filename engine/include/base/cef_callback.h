// base::OnceCallback<R(Args...)>: a move-only callable that runs at most once;
// running it consumes it (std::move(cb).Run(...)) and frees what it bound.
#ifndef CEF_INCLUDE_BASE_CEF_CALLBACK_H_
#define CEF_INCLUDE_BASE_CEF_CALLBACK_H_

#include <memory>
#include <utility>

#include "include/base/cef_bind.h"
#include "include/base/cef_callback_forward.h"

namespace base {
namespace internal {

template <typename R, typename... Args>
class OnceInvokerBase {
 public:
  virtual ~OnceInvokerBase() = default;
  virtual R Run(Args... args) = 0;
};

}  // namespace internal

template <typename R, typename... Args>
class OnceCallback<R(Args...)> {
 public:
  using RunType = R(Args...);
  using InvokerType = internal::OnceInvokerBase<R, Args...>;

  constexpr OnceCallback() = default;
  explicit OnceCallback(std::unique_ptr<InvokerType> invoker)
      : invoker_(std::move(invoker)) {}
  OnceCallback(OnceCallback&&) noexcept = default;
  OnceCallback& operator=(OnceCallback&&) noexcept = default;
  OnceCallback(const OnceCallback&) = delete;
  OnceCallback& operator=(const OnceCallback&) = delete;

  bool is_null() const { return !invoker_; }
  explicit operator bool() const { return !is_null(); }
  void Reset() { invoker_.reset(); }

  // The bound state is released when the call returns.
  R Run(Args... args) && {
    std::unique_ptr<InvokerType> invoker = std::move(invoker_);
    return invoker->Run(std::forward<Args>(args)...);
  }

 private:
  std::unique_ptr<InvokerType> invoker_;
};

}  // namespace base

#endif  // CEF_INCLUDE_BASE_CEF_CALLBACK_H_
