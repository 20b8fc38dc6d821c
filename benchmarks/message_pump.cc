/*
 * Keeps the calling thread's window messages moving while it waits for a condition. PumpUntil
 * dispatches what is queued, tests the condition, then sleeps until new input, a wake event or a
 * short timeout. The condition runs on the pumping thread; another thread that changes what it
 * reads can call Notify() to end the sleep early.
 */
#include "message_pump.h"

#include <algorithm>

namespace qln_bench {

namespace {

constexpr wchar_t kHostWindowClass[] = L"QlnBenchHostWindow";

void DispatchPending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

LRESULT CALLBACK HostWindowProc(HWND window,
                                UINT message,
                                WPARAM wparam,
                                LPARAM lparam) {
  if (message == WM_CLOSE)
    return 0;
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

// Auto-reset and initially unsignalled: a Notify() that comes before the wait is kept and ends the
// next one, which also resets it.
WakeEvent::WakeEvent() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

WakeEvent::~WakeEvent() {
  CloseHandle(event_);
}

bool PumpUntil(const std::function<bool()>& done,
               int timeout_ms,
               const WakeEvent* wake) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    DispatchPending();
    if (done())
      return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline)
      return done();
    // A wake event still gets a re-check now and then, in case a change
    // came without one.
    const DWORD wait_ms =
        static_cast<DWORD>(wake ? std::min<ULONGLONG>(deadline - now, 50) : 1);
    HANDLE handle = wake ? wake->handle() : nullptr;
    // Wakes for newly arrived input, which is why the queue is emptied at the top of each round.
    MsgWaitForMultipleObjects(wake ? 1 : 0, wake ? &handle : nullptr, FALSE,
                              wait_ms, QS_ALLINPUT);
  }
}

void PumpFor(int ms) {
  // The condition never holds, so the pump runs for the full time.
  PumpUntil([] { return false; }, ms);
}

HWND CreateHostWindow() {
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = HostWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kHostWindowClass;
  RegisterClassExW(&window_class);
  HWND window = CreateWindowExW(
      0, kHostWindowClass, L"qln benchmark host",
      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 800, 600,
      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  DispatchPending();
  return window;
}

}  // namespace qln_bench
