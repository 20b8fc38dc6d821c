// Duktape operations that may run script (getters, proxies) and so may throw,
// run protected: an error never unwinds through C++ frames.
#ifndef CEF_LIBCEF_RENDERER_SCRIPT_SAFE_H_
#define CEF_LIBCEF_RENDERER_SCRIPT_SAFE_H_

#include <string>

#include "duktape.h"

namespace cef_engine {

// [object, key] -> [value]; false leaves the error instead.
bool SafeGetProp(duk_context* ctx);
// [object, key] -> [boolean]; false leaves the error instead.
bool SafeHasProp(duk_context* ctx);
// [object, key, value] -> [undefined]; false leaves the error instead.
bool SafeDefineProp(duk_context* ctx, duk_uint_t flags);
// [object, key, getter, setter] -> [undefined]; false leaves the error.
bool SafeDefineAccessor(duk_context* ctx);
// String(value at `index`), CESU-8; never throws, leaves the stack as it was.
std::string SafeToString(duk_context* ctx, duk_idx_t index);
// Pushes nothing; reads a property of the object at `index` as text / int;
// `fallback` when it is missing or reading it throws.
std::string SafePropString(duk_context* ctx,
                           duk_idx_t index,
                           const char* key,
                           const std::string& fallback);
int SafePropInt(duk_context* ctx,
                duk_idx_t index,
                const char* key,
                int fallback);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_RENDERER_SCRIPT_SAFE_H_
