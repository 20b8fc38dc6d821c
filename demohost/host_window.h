// The demo host's main window.
#ifndef QLN_DEMOHOST_HOST_WINDOW_H_
#define QLN_DEMOHOST_HOST_WINDOW_H_

#include <windows.h>

constexpr wchar_t kHostWindowClass[] = L"qln cef hwnd test";
constexpr wchar_t kHostWindowTitle[] = L"CEF Test";

constexpr int kResizeCommand = 10000;
constexpr int kAlertCommand = 10001;

LRESULT CALLBACK host_window_proc(HWND window,
                                  UINT message,
                                  WPARAM w_param,
                                  LPARAM l_param);

// Registers the class and creates the (not yet shown) main window with its
// two hidden command buttons; null when no window could be made.
HWND CreateHostWindow(HINSTANCE instance);

#endif  // QLN_DEMOHOST_HOST_WINDOW_H_
