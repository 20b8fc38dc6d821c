#include "query_round_trip_bench.h"

#include <functional>

#include "bench_page.h"
#include "include/test/cef_test_probe.h"
#include "message_pump.h"
#include "package_browser.h"
#include "query_timeline.h"
#include "raw_client.h"
#include "ui_thread.h"

namespace qln_bench {

namespace {

constexpr int kOpenTimeoutMs = 30000;
constexpr int kChainTimeoutMs = 300000;
constexpr int kEvalTimeoutMs = 30000;

// Starts a chain of queries in one of the two browsers.
using ChainStarter = std::function<bool(const std::string& script)>;

// One turn: a chain of `warm_up + count + 1` queries gives `count` round
// trips after the warm-up.
bool RunChain(const ChainStarter& start,
              QueryTimeline* timeline,
              size_t count,
              size_t text_bytes,
              size_t warm_up,
              Samples* samples) {
  const size_t queries = warm_up + count + 1;
  timeline->Reset(queries);
  if (!start(QueryChainScript(queries, text_bytes)))
    return false;
  const bool arrived = timeline->WaitFor(queries, kChainTimeoutMs);
  samples->Append(timeline->RoundTrips(warm_up));
  // The last answer is on its way to the page; let it land before the next
  // chain starts.
  DrainUiThread(kOpenTimeoutMs);
  PumpFor(20);
  return arrived;
}

// The probe's round trip: the page's text travels renderer->browser once per
// call, like a query's request.
bool RunEvals(HWND browser_window,
              size_t count,
              size_t text_bytes,
              size_t warm_up,
              Samples* samples) {
  const std::string code = "window.benchText";
  bool complete = true;
  for (size_t i = 0; i < warm_up + count; ++i) {
    const int64_t start = Now();
    const std::string text =
        cef_probe::Eval(browser_window, 0, code, kEvalTimeoutMs);
    const int64_t elapsed = Now() - start;
    complete &= text.size() == text_bytes;
    if (i >= warm_up)
      samples->Add(elapsed);
  }
  return complete;
}

RoundTripRow MeasureSize(const QlnCef& api,
                         PackageBrowser* package,
                         QueryTimeline* package_timeline,
                         RawClient* raw,
                         QueryTimeline* raw_timeline,
                         size_t text_bytes,
                         const RoundTripOptions& options) {
  const ChainStarter start_package = [&api, package](const std::string& code) {
    api.execute_javascript(package->window(), code.data(),
                           static_cast<uint32_t>(code.size()));
    return true;
  };
  const ChainStarter start_raw = [raw](const std::string& code) {
    return raw->ExecuteJavaScript(code);
  };
  Samples package_samples;
  Samples raw_samples;
  Samples eval_samples;
  bool complete = true;
  const size_t per_turn = options.round_trips / options.rounds;
  for (size_t turn = 0; turn < options.rounds; ++turn) {
    complete &= RunChain(start_package, package_timeline, per_turn,
                         text_bytes, options.warm_up, &package_samples);
    complete &= RunChain(start_raw, raw_timeline, per_turn, text_bytes,
                         options.warm_up, &raw_samples);
    // The package's page now holds the text of this size.
    complete &= RunEvals(package->window(), per_turn, text_bytes,
                         options.warm_up, &eval_samples);
  }
  RoundTripRow row;
  row.text_bytes = text_bytes;
  row.package = package_samples.Summarize();
  row.raw_router = raw_samples.Summarize();
  row.raw_eval = eval_samples.Summarize();
  row.complete = complete;
  return row;
}

}  // namespace

RoundTripResults MeasureQueryRoundTrips(const QlnCef& api,
                                        HWND parent,
                                        const RoundTripOptions& options) {
  RoundTripResults results;
  const std::string url = BenchPageUrl();
  QueryTimeline package_timeline;
  QueryTimeline raw_timeline;
  PackageBrowser package(&package_timeline);
  CefRefPtr<RawClient> raw(new RawClient(&raw_timeline));
  if (!package.Open(api, parent, url, kOpenTimeoutMs) ||
      !package.WaitLoadEnds(1, kOpenTimeoutMs)) {
    results.failure = "the package's browser did not open and load";
    return results;
  }
  if (!raw->Open(parent, url, kOpenTimeoutMs) ||
      !raw->WaitLoadEnds(1, kOpenTimeoutMs)) {
    results.failure = "the engine's own browser did not open and load";
    package.Close(api, kOpenTimeoutMs);
    return results;
  }
  for (size_t text_bytes : options.text_sizes) {
    results.rows.push_back(MeasureSize(api, &package, &package_timeline,
                                       raw.get(), &raw_timeline, text_bytes,
                                       options));
  }
  const std::string failures = cef_probe::Eval(
      package.window(), 0, "String(window.benchFailures)", kEvalTimeoutMs);
  if (failures != "0")
    results.failure = "queries failed in the package's page: " + failures;
  if (!package.Close(api, kOpenTimeoutMs) || !raw->Close(kOpenTimeoutMs))
    results.failure += " (a browser did not close)";
  return results;
}

}  // namespace qln_bench
