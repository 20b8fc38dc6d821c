/*
 * Registers a window class on first use and creates windows that pass their messages on to a
 * BrowserImpl. The pointer goes in as the creation parameter, is stored in the window's user data
 * at WM_NCCREATE, and is read back there for painting and destruction. The slot is cleared at
 * WM_NCDESTROY, after the browser has been told.
 */
#include "libcef/browser/browser_window.h"

#include <mutex>

#include "libcef/browser/browser_impl.h"

namespace cef_engine {

namespace {

// Finds the module by an address inside it, which gives the engine's own module even when another
// program has loaded it. The unchanged reference count means there is nothing to free.
HINSTANCE EngineModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&EngineModule), &module);
  return module;
}

// Null before WM_NCCREATE has stored the pointer and again after WM_NCDESTROY, so callers check
// the result.
BrowserImpl* BrowserOf(HWND window) {
  return reinterpret_cast<BrowserImpl*>(
      GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK BrowserWindowProc(HWND window,
                                   UINT message,
                                   WPARAM wparam,
                                   LPARAM lparam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      auto* browser = static_cast<BrowserImpl*>(create->lpCreateParams);
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(browser));
      // Known from the start: a close may run before CreateWindowExW returns.
      browser->AttachWindow(window);
      // DefWindowProcW must still see WM_NCCREATE: its nonzero result lets the creation go on.
      break;
    }
    case WM_PAINT: {
      // BeginPaint and EndPaint run even without a browser, because an update region left
      // unvalidated makes Windows send WM_PAINT again and again.
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT area;
      GetClientRect(window, &area);
      if (BrowserImpl* browser = BrowserOf(window))
        browser->Paint(dc, area);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole window.
    case WM_NCDESTROY:
      // The one message every end of the window brings, even when Wine ends
      // it with its parent's thread.
      RemovePropW(window, kLoadedProperty);
      if (BrowserImpl* browser = BrowserOf(window))
        browser->OnWindowDestroyed();
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void RegisterBrowserWindowClass() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof(window_class);
    // Any change of width or height invalidates the whole client area, not just the newly exposed
    // strip.
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = BrowserWindowProc;
    window_class.hInstance = EngineModule();
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = nullptr;
    window_class.lpszClassName = kBrowserWindowClass;
    RegisterClassExW(&window_class);
  });
}

}  // namespace

HWND CreateBrowserWindow(BrowserImpl* browser,
                         DWORD ex_style,
                         const wchar_t* name,
                         DWORD style,
                         int x,
                         int y,
                         int width,
                         int height,
                         HWND parent,
                         HMENU menu) {
  RegisterBrowserWindowClass();
  return CreateWindowExW(ex_style, kBrowserWindowClass, name, style, x, y,
                         width, height, parent, menu, EngineModule(), browser);
}

}  // namespace cef_engine
