// The start-up calls compiled into the caller: each checks that libcef.dll
// was built with this API before calling into it.
#include <cstring>

#include "include/cef_api_hash.h"
#include "include/cef_app.h"
#include "include/cef_command_line.h"
#include "libcef/common/entry_points.h"

namespace {

// Compares the hash that libcef.dll reports for entry 0, the platform hash, with the one the
// headers gave this code at compile time. A null hash counts as a mismatch.
bool ApiHashMatches() {
  const char* hash = cef_api_hash(0);
  return hash && std::strcmp(hash, CEF_API_HASH_PLATFORM) == 0;
}

}  // namespace

int CefExecuteProcess(const CefMainArgs& args,
                      CefRefPtr<CefApp> application,
                      void* windows_sandbox_info) {
  // By CEF's convention -1 tells the browser process to go on and 0 or more is a sub-process exit
  // code, so a caller that follows it ends here.
  if (!ApiHashMatches())
    return 0;
  return cef_engine::ExecuteProcess(args, application, windows_sandbox_info);
}

bool CefInitialize(const CefMainArgs& args,
                   const CefSettings& settings,
                   CefRefPtr<CefApp> application,
                   void* windows_sandbox_info) {
  if (!ApiHashMatches())
    return false;
  return cef_engine::Initialize(args, settings, application,
                                windows_sandbox_info);
}

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() {
  if (!ApiHashMatches())
    return nullptr;
  return cef_engine::CreateCommandLine();
}
