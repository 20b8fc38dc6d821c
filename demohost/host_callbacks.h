// The four callbacks the demo host hands the library; all run on the engine's
// UI thread.
#ifndef QLN_DEMOHOST_HOST_CALLBACKS_H_
#define QLN_DEMOHOST_HOST_CALLBACKS_H_

#include <windows.h>

#include "qln_cef.h"

void QLN_CEF_CALL on_browser_created(HWND browser_window, void* user_data);
void QLN_CEF_CALL on_page_query(const char* request, void* user_data);
// `user_data` is the main window.
void QLN_CEF_CALL on_browser_closed(HWND browser_window, void* user_data);
void QLN_CEF_CALL on_page_loaded(void* user_data);

#endif  // QLN_DEMOHOST_HOST_CALLBACKS_H_
