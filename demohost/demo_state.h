// The demo host's process-wide state, shared by its window procedure and the
// host callbacks.
#ifndef QLN_DEMOHOST_DEMO_STATE_H_
#define QLN_DEMOHOST_DEMO_STATE_H_

#include <windows.h>

#include <atomic>

// Written once on the engine's UI thread, read on both threads: atomic so a
// reader sees either null or the whole handle. Never cleared.
extern std::atomic<HWND> g_browser_window;

// Main thread only.
extern bool g_resize_toggle;
extern bool g_alert_sent;

// Posted by on_browser_closed so that the main thread destroys its own window.
constexpr UINT WM_HOST_CLOSE = WM_USER + 5000;

#endif  // QLN_DEMOHOST_DEMO_STATE_H_
