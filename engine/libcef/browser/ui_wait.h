// Waiting for the engine's UI thread from another thread that may own
// windows: the waiting thread keeps pumping its own messages, since the UI
// thread's work can send messages to it (a child window's parent).
#ifndef CEF_LIBCEF_BROWSER_UI_WAIT_H_
#define CEF_LIBCEF_BROWSER_UI_WAIT_H_

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>

namespace cef_engine {

// A text handed from one thread to a waiting one.
class SignalledValue {
 public:
  SignalledValue();
  ~SignalledValue();
  SignalledValue(const SignalledValue&) = delete;
  SignalledValue& operator=(const SignalledValue&) = delete;

  void Set(const std::string& value);
  // Pumps messages while waiting; false on timeout.
  bool Wait(int timeout_ms, std::string* value);

 private:
  HANDLE event_;
  std::mutex lock_;
  std::string value_;
};

// Pumps the calling thread's messages until `event` is set or `timeout_ms`
// passes; true when it was set.
bool PumpUntilSignalled(HANDLE event, int timeout_ms);

// Runs `task` on the UI thread (at once when called there) and waits for it;
// false when the UI thread does not run or the wait timed out. `task` must
// own what it uses: it may still run after a timeout.
bool RunOnUiAndWait(std::function<void()> task, int timeout_ms);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_BROWSER_UI_WAIT_H_
