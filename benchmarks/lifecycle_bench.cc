#include "lifecycle_bench.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "bench_page.h"
#include "include/test/cef_test_probe.h"
#include "message_pump.h"
#include "package_browser.h"
#include "raw_client.h"
#include "ui_thread.h"

namespace qln_bench {

namespace {

constexpr int kStepTimeoutMs = 30000;
constexpr int kSettleTimeoutMs = 30000;

// Browsers whose close never came: their callbacks may still arrive, so
// their records' user_data stays valid until the process ends.
std::vector<std::unique_ptr<PackageBrowser>>& UnclosedBrowsers() {
  static std::vector<std::unique_ptr<PackageBrowser>> browsers;
  return browsers;
}

// One whole cycle; an empty text when it completed, else what failed.
using Cycle = std::function<std::string()>;

std::string PackageCycle(const qln_test::QlnCefApi& api,
                         HWND parent,
                         const std::string& url) {
  auto browser = std::make_unique<PackageBrowser>();
  if (!browser->Open(api, parent, url, kStepTimeoutMs)) {
    UnclosedBrowsers().push_back(std::move(browser));
    return "on_created did not come";
  }
  std::string failure;
  if (!browser->WaitLoadEnds(1, kStepTimeoutMs))
    failure = "on_load_end did not come";
  if (!browser->Close(api, kStepTimeoutMs)) {
    UnclosedBrowsers().push_back(std::move(browser));
    return "on_closed did not come";
  }
  return failure;
}

std::string RawCycle(HWND parent, const std::string& url) {
  CefRefPtr<RawClient> client(new RawClient());
  if (!client->Open(parent, url, kStepTimeoutMs))
    return "the engine made no browser";
  std::string failure;
  if (!client->WaitLoadEnds(1, kStepTimeoutMs))
    failure = "OnLoadEnd did not come";
  if (!client->Close(kStepTimeoutMs))
    return "OnBeforeClose did not come";
  return failure;
}

// Waits until the engine has let go of what the last cycles made: its UI
// thread drained, and the live objects no more than `baseline`.
bool SettleTo(int baseline) {
  DrainUiThread(kSettleTimeoutMs);
  return PumpUntil([baseline] { return cef_probe::LiveObjects() <= baseline; },
                   kSettleTimeoutMs);
}

// Waits until the live-object count stops changing, then returns it.
int SettledLiveObjects() {
  DrainUiThread(kSettleTimeoutMs);
  int last = -1;
  PumpUntil(
      [&last] {
        const int now = cef_probe::LiveObjects();
        const bool stable = now == last;
        last = now;
        return stable;
      },
      kSettleTimeoutMs);
  PumpFor(300);
  return cef_probe::LiveObjects();
}

LifecycleSeries RunSeries(const Cycle& cycle, size_t count, size_t warm_up) {
  LifecycleSeries series;
  series.before_warm_up = ReadFootprint();
  for (size_t i = 0; i < warm_up && series.failure.empty(); ++i)
    series.failure = cycle();
  const int baseline = SettledLiveObjects();
  series.before = ReadFootprint();
  series.before.live_objects = baseline;
  Samples samples;
  samples.Reserve(count);
  for (size_t i = 0; i < count && series.failure.empty(); ++i) {
    const int64_t start = Now();
    series.failure = cycle();
    samples.Add(Now() - start);
    ++series.cycles_done;
  }
  series.cycle = samples.Summarize();
  series.live_objects_back = SettleTo(baseline);
  PumpFor(300);
  series.after = ReadFootprint();
  return series;
}

}  // namespace

LifecycleResults MeasureLifecycles(const qln_test::QlnCefApi& api,
                                   HWND parent,
                                   const LifecycleOptions& options) {
  const std::string url = BenchPageUrl();
  LifecycleResults results;
  results.package = RunSeries([&] { return PackageCycle(api, parent, url); },
                              options.package_cycles, options.warm_up);
  results.raw = RunSeries([&] { return RawCycle(parent, url); },
                          options.raw_cycles, options.warm_up);
  return results;
}

}  // namespace qln_bench
