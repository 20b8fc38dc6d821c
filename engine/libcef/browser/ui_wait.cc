/*
 * Lets a thread block on work done by the UI thread without freezing its own windows.
 * RunOnUiAndWait posts the task, and the task's last step sets a SignalledValue whose event ends
 * the message pump on the waiting side.
 */
#include "libcef/browser/ui_wait.h"

#include <memory>

#include "libcef/browser/ui_thread.h"

namespace cef_engine {

// Manual-reset, so once set the event stays set and a later Wait returns at once.
SignalledValue::SignalledValue()
    : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

SignalledValue::~SignalledValue() {
  CloseHandle(event_);
}

void SignalledValue::Set(const std::string& value) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    value_ = value;
  }
  SetEvent(event_);
}

bool SignalledValue::Wait(int timeout_ms, std::string* value) {
  if (!PumpUntilSignalled(event_, timeout_ms))
    return false;
  std::lock_guard<std::mutex> guard(lock_);
  if (value)
    *value = value_;
  return true;
}

bool PumpUntilSignalled(HANDLE event, int timeout_ms) {
  ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms);
  for (;;) {
    ULONGLONG now = GetTickCount64();
    // Recomputed each round, so handled messages don't extend the wait: with 500 ms allowed and
    // 200 gone, 300 are left.
    DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    DWORD wait = MsgWaitForMultipleObjects(1, &event, FALSE, left, QS_ALLINPUT);
    if (wait == WAIT_OBJECT_0)
      return true;
    if (wait != WAIT_OBJECT_0 + 1)
      return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

bool RunOnUiAndWait(std::function<void()> task, int timeout_ms) {
  if (OnUiThread()) {
    task();
    return true;
  }
  // Shared with the posted task, so a Set after a timeout still finds a live event.
  auto done = std::make_shared<SignalledValue>();
  if (!PostToUi([task, done] {
        task();
        done->Set(std::string());
      })) {
    return false;
  }
  return done->Wait(timeout_ms, nullptr);
}

}  // namespace cef_engine
