#include "host_callbacks.h"

#include "demo_state.h"

namespace {

constexpr char kMarkerScript[] = "window['zk_was_here'] = true;";

}  // namespace

void QLN_CEF_CALL on_browser_created(HWND browser_window, void*) {
  g_browser_window.store(browser_window);
}

void QLN_CEF_CALL on_page_query(const char* request, void*) {
  OutputDebugStringA(request);
}

// Any browser's close ends the program. The window belongs to the main thread,
// so it is destroyed there.
void QLN_CEF_CALL on_browser_closed(HWND, void* user_data) {
  PostMessageW(static_cast<HWND>(user_data), WM_HOST_CLOSE, 0, 0);
}

// Runs after every frame's load end, sub-frames too, always in the main frame.
void QLN_CEF_CALL on_page_loaded(void*) {
  qln_cef_browser_execute_javascript(g_browser_window.load(), kMarkerScript,
                                     sizeof(kMarkerScript) - 1);
}
