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

bool TimeCall(const TimedCall& call, Samples* samples) {
  const int64_t start = Now();
  const bool queued = call();
  samples->Add(Now() - start);
  return queued;
}

// `batch` pairs of calls, each call timed on its own, then a drain of the UI
// thread. The two kinds alternate call by call, so that the load of the
// machine weighs on both alike; which one goes first alternates by batch.
bool RunBatch(const TimedCall& package_call,
              const TimedCall& bare_call,
              size_t batch,
              bool package_first,
              Samples* package_samples,
              Samples* bare_samples) {
  bool queued = true;
  for (size_t i = 0; i < batch; ++i) {
    if (package_first) {
      queued &= TimeCall(package_call, package_samples);
      queued &= TimeCall(bare_call, bare_samples);
    } else {
      queued &= TimeCall(bare_call, bare_samples);
      queued &= TimeCall(package_call, package_samples);
    }
  }
  return DrainUiThread(kDrainTimeoutMs) && queued;
}

// The first batch is a warm-up.
PostCostPair MeasurePair(const TimedCall& package_call,
                         const TimedCall& bare_call,
                         const PostCostOptions& options) {
  Samples warm_up;
  bool complete = RunBatch(package_call, bare_call, options.batch, true,
                           &warm_up, &warm_up);
  Samples package_samples;
  Samples bare_samples;
  package_samples.Reserve(options.calls);
  bare_samples.Reserve(options.calls);
  bool package_first = true;
  for (size_t done = 0; complete && done < options.calls;
       done += options.batch) {
    complete = RunBatch(package_call, bare_call, options.batch, package_first,
                        &package_samples, &bare_samples);
    package_first = !package_first;
  }
  PostCostPair pair;
  pair.package = package_samples.Summarize();
  pair.bare = bare_samples.Summarize();
  pair.complete = complete;
  return pair;
}

}  // namespace

PostCostResults MeasurePostCosts(const qln_test::QlnCefApi& api,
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
