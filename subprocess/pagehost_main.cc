// pagehost.exe: the engine starts it for every one of its sub-processes.
#include <windows.h>

#include "include/cef_app.h"
#include "process_kind.h"
#include "subprocess_entry.h"

// The narrow tail and the show mode are not used: the process kind comes from
// the wide command line.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  CefMainArgs main_args(instance);
  return RunSubprocess(main_args, DetectProcessKind(), &CefExecuteProcess);
}
