// The life of a pagehost process between the platform's entry and its exit.
#ifndef QLN_SUBPROCESS_SUBPROCESS_ENTRY_H_
#define QLN_SUBPROCESS_SUBPROCESS_ENTRY_H_

#include "include/cef_app.h"
#include "process_kind.h"

// CefExecuteProcess's shape, so that a test can stand in for the engine.
using ExecuteProcessFunction = int (*)(const CefMainArgs& args,
                                       CefRefPtr<CefApp> application,
                                       void* windows_sandbox_info);

// Creates the application object for `kind` (only a renderer gets one), hands
// the process to `execute_process` and returns its result unchanged.
int RunSubprocess(const CefMainArgs& main_args,
                  ProcessKind kind,
                  ExecuteProcessFunction execute_process);

#endif  // QLN_SUBPROCESS_SUBPROCESS_ENTRY_H_
