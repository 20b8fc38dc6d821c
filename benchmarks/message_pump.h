// Waiting on the thread that owns the host window: it keeps dispatching its
// messages, since the engine's UI thread sends some to a browser's parent.
#ifndef QLN_BENCHMARKS_MESSAGE_PUMP_H_
#define QLN_BENCHMARKS_MESSAGE_PUMP_H_

#include <windows.h>

#include <functional>

namespace qln_bench {

// Wakes a pumping wait at once when another thread changed what it waits
// for.
class WakeEvent {
 public:
  WakeEvent();
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  void Notify() const { SetEvent(event_); }
  HANDLE handle() const { return event_; }

 private:
  HANDLE event_;
};

// Pumps until `done` returns true or `timeout_ms` passes; the last result of
// `done`. Without `wake` it re-checks `done` every millisecond.
bool PumpUntil(const std::function<bool()>& done,
               int timeout_ms,
               const WakeEvent* wake = nullptr);
void PumpFor(int ms);

// A visible top-level window of the calling thread that ignores WM_CLOSE:
// the benchmark decides when it goes.
HWND CreateHostWindow();

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_MESSAGE_PUMP_H_
