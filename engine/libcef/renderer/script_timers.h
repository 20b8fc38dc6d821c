// setTimeout / setInterval of one document: delayed tasks on TID_RENDERER
// that do nothing once the timer is cleared or the document has gone.
#ifndef CEF_LIBCEF_RENDERER_SCRIPT_TIMERS_H_
#define CEF_LIBCEF_RENDERER_SCRIPT_TIMERS_H_

#include <map>
#include <memory>

#include "include/cef_v8.h"

namespace cef_engine {

class V8ContextImpl;

class ScriptTimers : public std::enable_shared_from_this<ScriptTimers> {
 public:
  explicit ScriptTimers(CefRefPtr<V8ContextImpl> context);
  ScriptTimers(const ScriptTimers&) = delete;
  ScriptTimers& operator=(const ScriptTimers&) = delete;

  // Calls `callback` with `arguments`, or runs `code` when there is no
  // callback, after `delay_ms`; again and again when `repeat`. Returns the
  // timer's id (> 0), or 0 when the renderer thread takes no tasks.
  int Start(CefRefPtr<CefV8Value> callback,
            const CefV8ValueList& arguments,
            const CefString& code,
            int64_t delay_ms,
            bool repeat);
  void Stop(int id);

 private:
  struct Timer {
    CefRefPtr<CefV8Value> callback;
    CefV8ValueList arguments;
    CefString code;
    int64_t delay_ms = 0;
    bool repeat = false;
  };

  bool Schedule(int id, int64_t delay_ms);
  void Fire(int id);

  const CefRefPtr<V8ContextImpl> context_;
  std::map<int, Timer> timers_;
  int next_id_ = 1;
};

}  // namespace cef_engine

#endif  // CEF_LIBCEF_RENDERER_SCRIPT_TIMERS_H_
