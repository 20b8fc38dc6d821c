// cefdemo.exe: one window with a browser child showing the address given on
// the command line, driven through qln_cef.
#include <windows.h>

#include <string>

#include "host_callbacks.h"
#include "host_window.h"
#include "qln_cef.h"
#include "start_address.h"

namespace {

constexpr uint16_t kRemoteDebuggingPort = 8088;

void StartEngine(HINSTANCE instance) {
  qln_cef_init_params params = {};
  params.size = sizeof(params);
  params.instance = instance;
  params.remote_debugging_port = kRemoteDebuggingPort;
  qln_cef_initialize2(&params);
}

// The browser starts at the client area's top-left corner with the main
// window's outer right and bottom edges as its size, as this host always did.
void CreateBrowser(HWND main_window, const std::string& address) {
  RECT outer = {};
  GetWindowRect(main_window, &outer);
  qln_cef_browser_params params = {};
  params.size = sizeof(params);
  params.parent = main_window;
  params.left = 0;
  params.top = 0;
  params.right = outer.right;
  params.bottom = outer.bottom;
  params.url = address.data();
  params.url_length = static_cast<uint32_t>(address.size());
  params.on_created = on_browser_created;
  params.on_query = on_page_query;
  params.user_data = main_window;
  params.on_closed = on_browser_closed;
  params.on_load_end = on_page_loaded;
  qln_cef_browser_create3(&params);
}

void RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance,
                    HINSTANCE,
                    PWSTR command_line_tail,
                    int show_mode) {
  HWND main_window = CreateHostWindow(instance);
  if (!main_window)
    return 0;
  ShowWindow(main_window, show_mode);
  StartEngine(instance);
  const std::string address = StartAddressFromTail(command_line_tail);
  CreateBrowser(main_window, address);
  RunMessageLoop();
  qln_cef_shutdown();
  return 0;
}
