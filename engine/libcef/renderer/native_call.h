// The Duktape side of functions made with CefV8Value::CreateFunction.
#ifndef CEF_LIBCEF_RENDERER_NATIVE_CALL_H_
#define CEF_LIBCEF_RENDERER_NATIVE_CALL_H_

#include "duktape.h"

namespace cef_engine {

// Calls the function's CefV8Handler; a non-empty exception it gives is
// thrown into the script.
duk_ret_t CallNativeFunction(duk_context* ctx);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_RENDERER_NATIVE_CALL_H_
