/*
 * Lets a one-shot closure be posted wherever a CefTask is expected, by wrapping it in a task that
 * owns it.
 */
#include "include/wrapper/cef_closure_task.h"

#include <utility>

#include "include/base/cef_callback.h"

namespace {

class CefClosureTask : public CefTask {
 public:
  explicit CefClosureTask(base::OnceClosure closure)
      : closure_(std::move(closure)) {}

  void Execute() override {
    // Running consumes the closure and leaves it null, so a second Execute, like a null closure,
    // does nothing.
    if (closure_)
      std::move(closure_).Run();
  }

 private:
  base::OnceClosure closure_;

  IMPLEMENT_REFCOUNTING(CefClosureTask);
};

}  // namespace

CefRefPtr<CefTask> CefCreateClosureTask(base::OnceClosure closure) {
  return new CefClosureTask(std::move(closure));
}

bool CefPostTask(CefThreadId threadId, base::OnceClosure closure) {
  // The argument is now a task, so this selects the CefTask overload and does not call itself.
  return CefPostTask(threadId, CefCreateClosureTask(std::move(closure)));
}

bool CefPostDelayedTask(CefThreadId threadId,
                        base::OnceClosure closure,
                        int64 delay_ms) {
  return CefPostDelayedTask(threadId, CefCreateClosureTask(std::move(closure)),
                            delay_ms);
}
