/*
 * Lets headers name OnceCallback and OnceClosure; creating or running one needs cef_callback.h.
 */
#ifndef CEF_INCLUDE_BASE_CEF_CALLBACK_FORWARD_H_
#define CEF_INCLUDE_BASE_CEF_CALLBACK_FORWARD_H_

namespace base {

template <typename Signature>
class OnceCallback;

using OnceClosure = OnceCallback<void()>;

}  // namespace base

#endif  // CEF_INCLUDE_BASE_CEF_CALLBACK_FORWARD_H_
