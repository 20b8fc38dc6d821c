/*
 * Runs when script calls a function that was made from a CefV8Handler. Invoke turns the Duktape
 * stack into CEF values, executes the handler and leaves its result or an error object on the
 * stack. CallNativeFunction then turns the outcome into Duktape's return convention.
 */
#include "libcef/renderer/native_call.h"

#include <string>

#include "libcef/renderer/script_heap.h"
#include "libcef/renderer/script_strings.h"
#include "libcef/renderer/v8_value_impl.h"

namespace cef_engine {

namespace {

enum class Outcome { kUndefined, kValue, kThrow };

// All C++ objects live in here: Duktape unwinds errors with longjmp, so the
// throw itself happens in the caller, after they are gone.
Outcome Invoke(duk_context* ctx) {
  ScriptHeap* heap = ScriptHeap::From(ctx);
  // Read before anything is pushed, so it counts the script's arguments alone.
  const duk_idx_t argc = duk_get_top(ctx);
  duk_push_current_function(ctx);
  const ScriptHeap::NativeFunction* function = heap->NativeFunctionAt(-1);
  duk_pop(ctx);
  if (!function)
    return Outcome::kUndefined;
  // Copied along with the handler and a share of the heap, so they stay valid whatever the handler
  // does while it runs.
  const CefString name = function->name;
  CefRefPtr<CefV8Handler> handler = function->handler;
  std::shared_ptr<ScriptHeap> shared = heap->shared_from_this();

  CefV8ValueList arguments;
  for (duk_idx_t i = 0; i < argc; ++i)
    arguments.push_back(V8ValueImpl::FromStack(shared, i));
  duk_push_this(ctx);
  CefRefPtr<CefV8Value> object = V8ValueImpl::FromStack(shared, -1);
  duk_pop(ctx);

  CefRefPtr<CefV8Value> retval;
  CefString exception;
  const bool handled =
      handler->Execute(name, object, arguments, retval, exception);
  // The heap may have ended during the call; ctx must not be touched after that.
  if (!heap->alive())
    return Outcome::kUndefined;
  // Tested before retval, so an exception wins over a result.
  if (!exception.empty()) {
    const std::string text = ToScriptString(exception);
    // The text goes through "%s" because it may itself contain percent signs.
    duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", text.c_str());
    return Outcome::kThrow;
  }
  if (handled && retval &&
      static_cast<V8ValueImpl*>(retval.get())->Push(heap)) {
    return Outcome::kValue;
  }
  return Outcome::kUndefined;
}

}  // namespace

duk_ret_t CallNativeFunction(duk_context* ctx) {
  const Outcome outcome = Invoke(ctx);
  if (outcome == Outcome::kThrow)
    return duk_throw(ctx);
  // One tells Duktape that the stack top is the result; zero gives undefined.
  return outcome == Outcome::kValue ? 1 : 0;
}

}  // namespace cef_engine
