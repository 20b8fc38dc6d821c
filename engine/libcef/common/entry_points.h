// What the wrapper library calls once it has checked the API hash.
#ifndef CEF_LIBCEF_COMMON_ENTRY_POINTS_H_
#define CEF_LIBCEF_COMMON_ENTRY_POINTS_H_

#include "include/cef_app.h"
#include "include/cef_command_line.h"

namespace cef_engine {

CEF_EXPORT bool Initialize(const CefMainArgs& args,
                           const CefSettings& settings,
                           CefRefPtr<CefApp> application,
                           void* windows_sandbox_info);
CEF_EXPORT int ExecuteProcess(const CefMainArgs& args,
                              CefRefPtr<CefApp> application,
                              void* windows_sandbox_info);
CEF_EXPORT CefRefPtr<CefCommandLine> CreateCommandLine();

}  // namespace cef_engine

#endif  // CEF_LIBCEF_COMMON_ENTRY_POINTS_H_
