// Closures as tasks. The task owns the closure: what it bound is freed after
// it ran, or at once when the post is refused.
#ifndef CEF_INCLUDE_WRAPPER_CEF_CLOSURE_TASK_H_
#define CEF_INCLUDE_WRAPPER_CEF_CLOSURE_TASK_H_

#include "include/base/cef_callback_forward.h"
#include "include/cef_task.h"

CefRefPtr<CefTask> CefCreateClosureTask(base::OnceClosure closure);

bool CefPostTask(CefThreadId threadId, base::OnceClosure closure);
bool CefPostDelayedTask(CefThreadId threadId,
                        base::OnceClosure closure,
                        int64 delay_ms);

#endif  // CEF_INCLUDE_WRAPPER_CEF_CLOSURE_TASK_H_
