#include "post_cost_bench.h"

#include <functional>
#include <utility>

#include "include/base/cef_bind.h"
#include "include/cef_base.h"
#include "include/wrapper/cef_closure_task.h"
#include "ui_thread.h"

namespace qln_bench {

namespace {

constexpr int kDrainTimeoutMs = 60000;

// The receiver of the bare closures: refcounted like the library object,
// with members of the same arguments.
class BareReceiver : public CefBaseRefCounted {
 public:
  BareReceiver() = default;
  BareReceiver(const BareReceiver&) = delete;
  BareReceiver& operator=(const BareReceiver&) = delete;

  void RunJavaScript(HWND browser_window, std::string script) { ++runs_; }
  void DeleteAllCookies() { ++runs_; }

 private:
  ~BareReceiver() override = default;

  size_t runs_ = 0;  // TID_UI only.

  IMPLEMENT_REFCOUNTING(BareReceiver);
};

// One timed call; false when the engine did not take the task.
using TimedCall = std::function<bool()>;

// `batch` calls, each timed on its own, then a drain of the UI thread.
bool RunBatch(const TimedCall& call, size_t batch, Samples* samples) {
  bool queued = true;
  for (size_t i = 0; i < batch; ++i) {
    const int64_t start = Now();
    queued &= call();
    samples->Add(Now() - start);
  }
  return DrainUiThread(kDrainTimeoutMs) && queued;
}

// Alternates batches of the two calls so that drift in the machine weighs on
// both alike; the first batch of each is a warm-up.
PostCostPair MeasurePair(const TimedCall& package_call,
                         const TimedCall& bare_call,
                         const PostCostOptions& options) {
  Samples warm_up;
  bool complete = RunBatch(package_call, options.batch, &warm_up) &&
                  RunBatch(bare_call, options.batch, &warm_up);
  Samples package_samples;
  Samples bare_samples;
  package_samples.Reserve(options.calls);
  bare_samples.Reserve(options.calls);
  for (size_t done = 0; complete && done < options.calls;
       done += options.batch) {
    complete = RunBatch(package_call, options.batch, &package_samples) &&
               RunBatch(bare_call, options.batch, &bare_samples);
  }
  PostCostPair pair;
  pair.package = package_samples.Summarize();
  pair.bare = bare_samples.Summarize();
  pair.complete = complete;
  return pair;
}

}  // namespace

PostCostResults MeasurePostCosts(const QlnCef& api,
                                 const PostCostOptions& options) {
  CefRefPtr<BareReceiver> receiver(new BareReceiver());
  const std::string& script = options.script;
  const HWND window = options.browser_window;
  PostCostResults results;

  results.script = MeasurePair(
      [&] {
        api.execute_javascript(window, script.data(),
                               static_cast<uint32_t>(script.size()));
        return true;
      },
      [&] {
        return CefPostTask(
            TID_UI, base::BindOnce(&BareReceiver::RunJavaScript, receiver,
                                   window, std::string(script)));
      },
      options);

  results.cookies = MeasurePair(
      [&] { return api.delete_all_cookies() != 0; },
      [&] {
        return CefPostTask(
            TID_UI, base::BindOnce(&BareReceiver::DeleteAllCookies, receiver));
      },
      options);
  return results;
}

}  // namespace qln_bench
