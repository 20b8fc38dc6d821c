/*
 * Carries a script's result from the thread that receives it to the thread that waits, matched by
 * an integer id. BeginEvalRequest has to come first, since both other calls look the id up in the
 * shared map. The mutex guards only that map and is released before a value is set or waited on.
 */
#include "libcef/browser/eval_requests.h"

#include <map>
#include <memory>
#include <mutex>

#include "libcef/browser/ui_wait.h"

namespace cef_engine {

namespace {

struct EvalRequests {
  std::mutex lock;
  int last_id = 0;
  std::map<int, std::shared_ptr<SignalledValue>> pending;
};

EvalRequests& Requests() {
  static EvalRequests requests;
  return requests;
}

}  // namespace

int BeginEvalRequest() {
  EvalRequests& requests = Requests();
  std::lock_guard<std::mutex> guard(requests.lock);
  int id = ++requests.last_id;
  requests.pending[id] = std::make_shared<SignalledValue>();
  return id;
}

void CompleteEvalRequest(int request_id, const std::string& result) {
  std::shared_ptr<SignalledValue> waiter;
  {
    EvalRequests& requests = Requests();
    std::lock_guard<std::mutex> guard(requests.lock);
    auto found = requests.pending.find(request_id);
    if (found == requests.pending.end())
      return;
    waiter = found->second;
  }
  waiter->Set(result);
}

bool WaitForEvalRequest(int request_id, int timeout_ms, std::string* result) {
  std::shared_ptr<SignalledValue> waiter;
  {
    EvalRequests& requests = Requests();
    std::lock_guard<std::mutex> guard(requests.lock);
    auto found = requests.pending.find(request_id);
    if (found == requests.pending.end())
      return false;
    waiter = found->second;
  }
  // Waits without the lock, because CompleteEvalRequest needs it to find this waiter. The shared
  // pointer keeps the value alive on both sides, whichever finishes first.
  bool arrived = waiter->Wait(timeout_ms, result);
  EvalRequests& requests = Requests();
  std::lock_guard<std::mutex> guard(requests.lock);
  requests.pending.erase(request_id);
  return arrived;
}

}  // namespace cef_engine
