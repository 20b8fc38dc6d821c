#include "host_window.h"

#include "demo_state.h"
#include "qln_cef.h"

namespace {

constexpr char kAlertScript[] = "alert('hi there!')";

struct Placement {
  int x;
  int y;
  int width;
  int height;
};

constexpr Placement kFirstPlacement = {200, 20, 1200, 500};
constexpr Placement kSecondPlacement = {400, 100, 1200, 1200};

// WS_CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON: the buttons exist but nothing
// ever shows them; their commands still arrive by WM_COMMAND.
constexpr DWORD kHiddenButtonStyle = WS_CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON;

void CreateHiddenButton(HWND parent,
                        const wchar_t* text,
                        int y,
                        int command_id) {
  const HINSTANCE instance =
      reinterpret_cast<HINSTANCE>(GetWindowLongW(parent, GWL_HINSTANCE));
  CreateWindowExW(0, L"BUTTON", text, kHiddenButtonStyle, 10, y, 100, 100,
                  parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(command_id)),
                  instance, nullptr);
}

// Moves the browser's window straight from this thread, alternating between
// two placements; the toggle flips even when no browser has arrived yet.
void RunResizeCommand() {
  const Placement& placement =
      g_resize_toggle ? kSecondPlacement : kFirstPlacement;
  SetWindowPos(g_browser_window.load(), HWND_TOP, placement.x, placement.y,
               placement.width, placement.height, 0);
  g_resize_toggle = !g_resize_toggle;
}

// One alert per run; the flag is spent even when the library drops the script
// for want of a browser.
void RunAlertCommand() {
  if (g_alert_sent)
    return;
  g_alert_sent = true;
  qln_cef_browser_execute_javascript(g_browser_window.load(), kAlertScript,
                                     sizeof(kAlertScript) - 1);
}

void OnCommand(WPARAM w_param) {
  switch (LOWORD(w_param)) {
    case kResizeCommand:
      RunResizeCommand();
      break;
    case kAlertCommand:
      RunAlertCommand();
      break;
    default:
      break;
  }
}

void Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  FillRect(dc, &paint.rcPaint, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  EndPaint(window, &paint);
}

}  // namespace

LRESULT CALLBACK host_window_proc(HWND window,
                                  UINT message,
                                  WPARAM w_param,
                                  LPARAM l_param) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_PAINT:
      Paint(window);
      break;
    case WM_COMMAND:
      OnCommand(w_param);
      break;
    case WM_SYSCOMMAND:
      // The window stays until the library reports the browser closed; before
      // a browser has arrived this queues a destroy the library ignores.
      if ((w_param & 0xFFF0) == SC_CLOSE) {
        qln_cef_browser_destroy(g_browser_window.load());
        return 1;
      }
      break;
    case WM_HOST_CLOSE:
      DestroyWindow(window);
      return 0;
    default:
      // WM_SIZE included: the browser's window keeps its place and size.
      break;
  }
  return DefWindowProcW(window, message, w_param, l_param);
}

HWND CreateHostWindow(HINSTANCE instance) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = host_window_proc;
  window_class.hInstance = instance;
  window_class.lpszClassName = kHostWindowClass;
  RegisterClassW(&window_class);

  HWND window = CreateWindowExW(0, kHostWindowClass, kHostWindowTitle,
                                WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                nullptr, nullptr, instance, nullptr);
  if (!window)
    return nullptr;
  CreateHiddenButton(window, L"resize", 10, kResizeCommand);
  CreateHiddenButton(window, L"destroy", 120, kAlertCommand);
  return window;
}
