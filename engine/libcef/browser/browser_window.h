// The window class of the browsers' own windows.
#ifndef CEF_LIBCEF_BROWSER_BROWSER_WINDOW_H_
#define CEF_LIBCEF_BROWSER_BROWSER_WINDOW_H_

#include <windows.h>

namespace cef_engine {

class BrowserImpl;

constexpr wchar_t kBrowserWindowClass[] = L"CefBrowserWindow";
// Set (value 1) once the main frame's load has ended, for tools outside the
// process that wait for a page.
constexpr wchar_t kLoadedProperty[] = L"qln-loaded";

// Creates a browser window for `browser` with the given parameters as they
// are; the window reports its painting and destruction to `browser`, which
// must outlive the window.
HWND CreateBrowserWindow(BrowserImpl* browser,
                         DWORD ex_style,
                         const wchar_t* name,
                         DWORD style,
                         int x,
                         int y,
                         int width,
                         int height,
                         HWND parent,
                         HMENU menu);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_BROWSER_BROWSER_WINDOW_H_
