/*
 * Owns a Duktape heap and gives C++ code two ways to tie values to it. Stash keeps a script value
 * reachable under an integer key, and PushNativeFunction makes a script function whose hidden id
 * leads to its entry in functions_. Both draw on next_key_. After Destroy the object remains as a
 * dead shell with a null ctx_, which late calls to Unstash check for.
 */
#include "libcef/renderer/script_heap.h"

#include <cstdlib>
#include <string>

#include "libcef/common/log.h"
#include "libcef/common/task_loop.h"
#include "libcef/renderer/native_call.h"
#include "libcef/renderer/script_strings.h"

namespace cef_engine {

namespace {

// A hidden symbol is a key that ordinary script code cannot form, so a page cannot read or forge
// the id.
const char kFunctionKey[] = DUK_HIDDEN_SYMBOL("qlnNativeFunction");

void OnFatal(void* udata, const char* message) {
  EngineLog(LOGSEVERITY_FATAL, std::string("script engine: fatal error: ") +
                                   (message ? message : "(none)"));
  // Duktape does not allow a fatal error handler to return.
  std::abort();
}

}  // namespace

ScriptHeap::ScriptHeap() : thread_id_(GetCurrentThreadId()) {
  ctx_ = duk_create_heap(nullptr, nullptr, nullptr, this, OnFatal);
}

ScriptHeap::~ScriptHeap() {
  Destroy();
}

// static
ScriptHeap* ScriptHeap::From(duk_context* ctx) {
  // The constructor passed `this` as the heap's udata, which Duktape hands back with the memory
  // functions.
  duk_memory_functions functions;
  duk_get_memory_functions(ctx, &functions);
  return static_cast<ScriptHeap*>(functions.udata);
}

void ScriptHeap::Destroy() {
  if (!ctx_)
    return;
  duk_context* ctx = ctx_;
  // Cleared before the heap is freed, so that anything run by the teardown finds alive() false,
  // and a nested Destroy returns at once.
  ctx_ = nullptr;
  duk_destroy_heap(ctx);
  // Handlers may hold values of this heap; they see it dead by now.
  std::map<int, NativeFunction> functions;
  functions.swap(functions_);
}

int ScriptHeap::Stash(duk_idx_t index) {
  const int key = next_key_++;
  // A negative index must be made absolute before the push: -1 would otherwise name the stash
  // itself.
  index = duk_normalize_index(ctx_, index);
  duk_push_heap_stash(ctx_);
  duk_dup(ctx_, index);
  duk_put_prop_index(ctx_, -2, static_cast<duk_uarridx_t>(key));
  duk_pop(ctx_);
  return key;
}

void ScriptHeap::PushStashed(int key) {
  duk_push_heap_stash(ctx_);
  duk_get_prop_index(ctx_, -1, static_cast<duk_uarridx_t>(key));
  duk_remove(ctx_, -2);
}

void ScriptHeap::Unstash(int key) {
  if (!ctx_)
    return;
  duk_push_heap_stash(ctx_);
  duk_del_prop_index(ctx_, -1, static_cast<duk_uarridx_t>(key));
  duk_pop(ctx_);
}

// static
void ScriptHeap::UnstashSoon(const std::shared_ptr<ScriptHeap>& heap, int key) {
  if (!heap->alive())
    return;
  if (heap->OnHeapThread()) {
    heap->Unstash(key);
    return;
  }
  // The task holds a share of this object, and Unstash looks at ctx_ again because the heap may be
  // destroyed before the task runs.
  PostToThread(TID_RENDERER, [heap, key] { heap->Unstash(key); });
}

void ScriptHeap::PushNativeFunction(const CefString& name,
                                    CefRefPtr<CefV8Handler> handler) {
  const int id = next_key_++;
  functions_[id] = {name, handler};
  duk_push_c_function(ctx_, &CallNativeFunction, DUK_VARARGS);
  duk_push_int(ctx_, id);
  duk_put_prop_string(ctx_, -2, kFunctionKey);
  const std::string script_name = ToScriptString(name);
  duk_push_string(ctx_, "name");
  duk_push_lstring(ctx_, script_name.data(), script_name.size());
  // `name` is read-only on functions, so it is defined by force instead of assigned.
  duk_def_prop(ctx_, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE);
}

const ScriptHeap::NativeFunction* ScriptHeap::NativeFunctionAt(
    duk_idx_t index) {
  if (!duk_is_function(ctx_, index))
    return nullptr;
  // A hidden symbol has no getter that could throw.
  duk_get_prop_string(ctx_, index, kFunctionKey);
  // Ids start at 1, so 0 matches no entry and a function without the key gives null. The returned
  // pointer stays valid until Destroy, since entries are not removed before that.
  const int id = duk_is_number(ctx_, -1) ? duk_get_int(ctx_, -1) : 0;
  duk_pop(ctx_);
  auto it = functions_.find(id);
  return it == functions_.end() ? nullptr : &it->second;
}

}  // namespace cef_engine
