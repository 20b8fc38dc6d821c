/*
 * Wraps Duktape operations that can throw in duk_safe_call, so that an error comes back as a false
 * result. Each small callback does one operation and leaves one value; its Safe function states
 * how many stack values go in and come out. The string and int readers build on SafeGetProp and
 * restore the stack before returning.
 */
#include "libcef/renderer/script_safe.h"

namespace cef_engine {

namespace {

duk_ret_t GetProp(duk_context* ctx, void*) {
  // The key on top is replaced by the value, which is the single result.
  duk_get_prop(ctx, -2);
  return 1;
}

duk_ret_t HasProp(duk_context* ctx, void*) {
  duk_push_boolean(ctx, duk_has_prop(ctx, -2));
  return 1;
}

duk_ret_t DefineProp(duk_context* ctx, void* udata) {
  duk_def_prop(ctx, -3, *static_cast<duk_uint_t*>(udata));
  // duk_def_prop leaves only the object, so undefined is pushed to give the one result that the
  // caller declared.
  duk_push_undefined(ctx);
  return 1;
}

duk_ret_t DefineAccessor(duk_context* ctx, void*) {
  duk_def_prop(ctx, -4,
               DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER |
                   DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_SET_CONFIGURABLE);
  duk_push_undefined(ctx);
  return 1;
}

}  // namespace

bool SafeGetProp(duk_context* ctx) {
  // Two values are consumed and one comes back in either case: the property's value or the error.
  // Callers must pop it even after false.
  return duk_safe_call(ctx, GetProp, nullptr, 2, 1) == DUK_EXEC_SUCCESS;
}

bool SafeHasProp(duk_context* ctx) {
  return duk_safe_call(ctx, HasProp, nullptr, 2, 1) == DUK_EXEC_SUCCESS;
}

bool SafeDefineProp(duk_context* ctx, duk_uint_t flags) {
  return duk_safe_call(ctx, DefineProp, &flags, 3, 1) == DUK_EXEC_SUCCESS;
}

bool SafeDefineAccessor(duk_context* ctx) {
  return duk_safe_call(ctx, DefineAccessor, nullptr, 4, 1) == DUK_EXEC_SUCCESS;
}

std::string SafeToString(duk_context* ctx, duk_idx_t index) {
  // The conversion replaces the value in its slot, so it works on a copy and the caller's value
  // keeps its type.
  duk_dup(ctx, index);
  duk_size_t length = 0;
  const char* text = duk_safe_to_lstring(ctx, -1, &length);
  std::string result(text ? text : "", text ? length : 0);
  duk_pop(ctx);
  return result;
}

std::string SafePropString(duk_context* ctx,
                           duk_idx_t index,
                           const char* key,
                           const std::string& fallback) {
  if (!duk_is_object(ctx, index))
    return fallback;
  duk_dup(ctx, index);
  duk_push_string(ctx, key);
  std::string result = fallback;
  // Undefined and null count as missing, but an empty string or 0 is returned as text. After a
  // failed read the error is on top, so the single pop below fits both outcomes.
  if (SafeGetProp(ctx) && !duk_is_undefined(ctx, -1) && !duk_is_null(ctx, -1))
    result = SafeToString(ctx, -1);
  duk_pop(ctx);
  return result;
}

int SafePropInt(duk_context* ctx,
                duk_idx_t index,
                const char* key,
                int fallback) {
  if (!duk_is_object(ctx, index))
    return fallback;
  duk_dup(ctx, index);
  duk_push_string(ctx, key);
  int result = fallback;
  // Values are not converted: the string "12" gives the fallback, while the number 3.7 is cut to
  // 3.
  if (SafeGetProp(ctx) && duk_is_number(ctx, -1))
    result = duk_get_int(ctx, -1);
  duk_pop(ctx);
  return result;
}

}  // namespace cef_engine
