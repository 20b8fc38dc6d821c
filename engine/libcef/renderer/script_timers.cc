/*
 * Runs a page's timeouts and intervals as delayed tasks on the renderer thread. A task carries
 * only a weak pointer and an id, and timers_ decides whether it still counts, so Stop merely
 * erases the entry and the late task does nothing.
 */
#include "libcef/renderer/script_timers.h"

#include <algorithm>

#include "libcef/common/task_loop.h"
#include "libcef/renderer/v8_context_impl.h"

namespace cef_engine {

ScriptTimers::ScriptTimers(CefRefPtr<V8ContextImpl> context)
    : context_(context) {}

int ScriptTimers::Start(CefRefPtr<CefV8Value> callback,
                        const CefV8ValueList& arguments,
                        const CefString& code,
                        int64_t delay_ms,
                        bool repeat) {
  // An interval of 0 would never let the renderer do anything else.
  delay_ms = std::max<int64_t>(delay_ms, repeat ? 1 : 0);
  const int id = next_id_++;
  timers_[id] = {callback, arguments, code, delay_ms, repeat};
  if (!Schedule(id, delay_ms)) {
    timers_.erase(id);
    // 0 tells the caller that the task could not be posted.
    return 0;
  }
  return id;
}

void ScriptTimers::Stop(int id) {
  timers_.erase(id);
}

bool ScriptTimers::Schedule(int id, int64_t delay_ms) {
  std::weak_ptr<ScriptTimers> weak = shared_from_this();
  return PostToThread(
      TID_RENDERER,
      [weak, id] {
        if (std::shared_ptr<ScriptTimers> timers = weak.lock())
          timers->Fire(id);
      },
      delay_ms);
}

void ScriptTimers::Fire(int id) {
  auto it = timers_.find(id);
  if (it == timers_.end() || !context_->IsValid())
    return;
  // The callback may clear this very timer, or end the document.
  const Timer timer = it->second;
  // The next round is posted before the callback runs. If the callback stops the interval, the
  // entry is gone and that posted task finds nothing.
  if (timer.repeat)
    Schedule(id, timer.delay_ms);
  else
    timers_.erase(it);
  std::shared_ptr<ScriptTimers> keep = shared_from_this();
  if (timer.callback)
    context_->CallFunction(timer.callback, timer.arguments);
  else
    context_->RunScript(
        timer.code,
        context_->GetFrame() ? context_->GetFrame()->GetURL() : CefString(), 1);
}

}  // namespace cef_engine
