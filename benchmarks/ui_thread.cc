/*
 * Lets a thread wait for the engine's UI thread by posting a marker task behind the work and
 * pumping messages until that task has run. RunOnUiAndWait posts its work first and then drains,
 * so the marker can only be reached after it.
 */
#include "ui_thread.h"

#include <atomic>
#include <utility>

#include "include/base/cef_bind.h"
#include "include/cef_base.h"
#include "include/wrapper/cef_closure_task.h"
#include "message_pump.h"

namespace qln_bench {

namespace {

// Set by a task on TID_UI; the waiting thread wakes at once.
class UiMarker : public CefBaseRefCounted {
 public:
  UiMarker() = default;
  UiMarker(const UiMarker&) = delete;
  UiMarker& operator=(const UiMarker&) = delete;

  void Reach() {
    // The flag is stored before the event is signalled, so a waiter woken by it finds the
    // condition true.
    reached_.store(true);
    wake_.Notify();
  }
  bool WaitReached(int timeout_ms) {
    return PumpUntil([this] { return reached_.load(); }, timeout_ms, &wake_);
  }

 private:
  ~UiMarker() override = default;

  std::atomic<bool> reached_{false};
  WakeEvent wake_;

  IMPLEMENT_REFCOUNTING(UiMarker);
};

}  // namespace

bool DrainUiThread(int timeout_ms) {
  // The posted task holds its own reference, so after a timeout the marker outlives this call and
  // a late Reach still has an object to work on.
  CefRefPtr<UiMarker> marker(new UiMarker());
  if (!CefPostTask(TID_UI, base::BindOnce(&UiMarker::Reach, marker)))
    return false;
  return marker->WaitReached(timeout_ms);
}

bool RunOnUiAndWait(base::OnceClosure work, int timeout_ms) {
  if (!CefPostTask(TID_UI, std::move(work)))
    return false;
  return DrainUiThread(timeout_ms);
}

}  // namespace qln_bench
