#ifndef CEF_INCLUDE_CEF_TASK_H_
#define CEF_INCLUDE_CEF_TASK_H_

#include "include/cef_base.h"

class CefTask : public virtual CefBaseRefCounted {
 public:
  virtual void Execute() = 0;
};

CEF_EXPORT bool CefCurrentlyOn(CefThreadId threadId);
// False when that thread does not run (the engine is not started, or is
// shut down); the task is then released at once.
CEF_EXPORT bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task);
CEF_EXPORT bool CefPostDelayedTask(CefThreadId threadId,
                                   CefRefPtr<CefTask> task,
                                   int64 delay_ms);

#endif  // CEF_INCLUDE_CEF_TASK_H_
