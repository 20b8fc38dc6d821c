#include "subprocess_entry.h"

#include "cef_app_render_adapter.h"

int RunSubprocess(const CefMainArgs& main_args,
                  ProcessKind kind,
                  ExecuteProcessFunction execute_process) {
  CefRefPtr<CefApp> app;
  if (kind == kRenderer)
    app = new CefAppRenderAdapter();
  // No sandbox information: qln_cef runs the engine with its sandbox off.
  const int exit_code = execute_process(main_args, app, nullptr);
  // Ours goes here; the engine may still hold its own.
  app = nullptr;
  return exit_code;
}
