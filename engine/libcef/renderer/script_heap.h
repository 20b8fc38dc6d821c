// One Duktape heap: the script world of one frame document. It lives until
// its document goes (Destroy); C++ values that refer into it keep a share of
// this object, not of the heap, and see it dead afterwards.
#ifndef CEF_LIBCEF_RENDERER_SCRIPT_HEAP_H_
#define CEF_LIBCEF_RENDERER_SCRIPT_HEAP_H_

#include <windows.h>

#include <map>
#include <memory>

#include "duktape.h"
#include "include/cef_v8.h"

namespace cef_engine {

class V8ContextImpl;

class ScriptHeap : public std::enable_shared_from_this<ScriptHeap> {
 public:
  struct NativeFunction {
    CefString name;
    CefRefPtr<CefV8Handler> handler;
  };

  ScriptHeap();
  ~ScriptHeap();
  ScriptHeap(const ScriptHeap&) = delete;
  ScriptHeap& operator=(const ScriptHeap&) = delete;

  // The heap's object behind a Duktape context it made.
  static ScriptHeap* From(duk_context* ctx);

  duk_context* ctx() const { return ctx_; }
  bool alive() const { return ctx_ != nullptr; }
  bool OnHeapThread() const { return GetCurrentThreadId() == thread_id_; }
  // Frees the heap and every handler its functions hold.
  void Destroy();

  // The context this heap belongs to (not owned; cleared by the context).
  V8ContextImpl* context() const { return context_; }
  void set_context(V8ContextImpl* context) { context_ = context; }

  // Keeps the value at `index` reachable while C++ holds the returned key.
  int Stash(duk_idx_t index);
  // Pushes the stashed value (undefined for an unknown key).
  void PushStashed(int key);
  void Unstash(int key);
  // Unstash from any thread: posted to the heap's thread when needed.
  static void UnstashSoon(const std::shared_ptr<ScriptHeap>& heap, int key);

  // Pushes a function that calls `handler` with `name`.
  void PushNativeFunction(const CefString& name,
                          CefRefPtr<CefV8Handler> handler);
  // The native function behind the function value at `index`, or null.
  const NativeFunction* NativeFunctionAt(duk_idx_t index);

 private:
  duk_context* ctx_ = nullptr;
  const DWORD thread_id_;
  V8ContextImpl* context_ = nullptr;
  int next_key_ = 1;
  std::map<int, NativeFunction> functions_;
};

}  // namespace cef_engine

#endif  // CEF_LIBCEF_RENDERER_SCRIPT_HEAP_H_
