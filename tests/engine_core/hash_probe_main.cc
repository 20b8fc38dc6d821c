// Exit code bits: 1 CefInitialize returned true, 2 CefExecuteProcess returned
// 0, 4 it returned -1, 8 CreateCommandLine gave an object.
#include <windows.h>

#include "include/cef_api_hash.h"
#include "include/cef_app.h"
#include "include/cef_command_line.h"

int main() {
  int bits = 0;
  int executed = CefExecuteProcess(CefMainArgs(GetModuleHandleW(nullptr)),
                                   nullptr, nullptr);
  if (executed == 0)
    bits |= 2;
  if (executed == -1)
    bits |= 4;
  if (CefCommandLine::CreateCommandLine())
    bits |= 8;
  // Only where the hash differs: with the right one this would start an
  // engine without a sub-process path.
  if (!(bits & 8)) {
    CefSettings settings;
    if (CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr,
                      nullptr))
      bits |= 1;
  }
  return bits;
}
