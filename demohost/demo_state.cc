/*
 * Gives the shared state its starting values: no browser window, first placement next.
 */
#include "demo_state.h"

std::atomic<HWND> g_browser_window{nullptr};
bool g_resize_toggle = false;
bool g_alert_sent = false;
