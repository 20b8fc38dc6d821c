// CefPostTask and CefCurrentlyOn over the registered task loops.
#include "include/cef_task.h"
#include "libcef/common/task_loop.h"

namespace {

std::function<void()> TaskRunner(CefRefPtr<CefTask> task) {
  // The closure holds its own reference, so the task lives until the last copy of the closure is
  // destroyed.
  return [task] { task->Execute(); };
}

}  // namespace

bool CefCurrentlyOn(CefThreadId threadId) {
  return cef_engine::CurrentlyOn(threadId);
}

bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task) {
  return CefPostDelayedTask(threadId, task, 0);
}

bool CefPostDelayedTask(CefThreadId threadId,
                        CefRefPtr<CefTask> task,
                        int64 delay_ms) {
  // Checked before wrapping, because the closure calls through the pointer unchecked when it runs
  // later.
  if (!task)
    return false;
  return cef_engine::PostToThread(threadId, TaskRunner(std::move(task)),
                                  delay_ms);
}
