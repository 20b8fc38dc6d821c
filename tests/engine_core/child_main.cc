// Runs whatever kind of sub-process the engine asks for.
#include <windows.h>

#include "include/cef_app.h"

int main() {
  int code = CefExecuteProcess(CefMainArgs(GetModuleHandleW(nullptr)), nullptr,
                               nullptr);
  return code < 0 ? 2 : code;
}
