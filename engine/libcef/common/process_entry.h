// Entry points of the sub-process kinds, called by ExecuteProcess.
#ifndef CEF_LIBCEF_COMMON_PROCESS_ENTRY_H_
#define CEF_LIBCEF_COMMON_PROCESS_ENTRY_H_

#include <string>

#include "include/cef_app.h"

namespace cef_engine {

// The renderer: serves its channel until it closes or "quit" arrives, then
// returns the exit code.
int RunRendererProcess(CefRefPtr<CefApp> app, const std::wstring& channel_name);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_COMMON_PROCESS_ENTRY_H_
