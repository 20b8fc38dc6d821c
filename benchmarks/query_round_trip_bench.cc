/*
 * Times page queries in three browsers, one opened through the package and two through RawClient,
 * for each text size asked for. A script starts a chain of queries in a page, the browser's
 * QueryTimeline marks each arrival on the UI thread, and the gaps between arrivals become the
 * samples. Evals of the page's text are timed from the calling thread instead. The browsers stay
 * open for all sizes, and problems are gathered in `failure` or in a row's `complete` flag.
 */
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
// Limit for a whole chain, all its queries together, not for one round trip.
constexpr int kChainTimeoutMs = 120000;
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
  // N arrivals have N - 1 gaps, hence the extra query. With the default options a turn has 2000 /
  // 20 = 100 round trips: 5 + 100 + 1 = 106 queries, and RoundTrips(5) yields the gaps ending at
  // arrivals 6 to 105, which are 100.
  const size_t queries = warm_up + count + 1;
  // Has to come before the start: it resizes the array that Mark() writes to on the UI thread, and
  // sets the count back to zero for this chain.
  timeline->Reset(queries);
  if (!start(QueryChainScript(queries, text_bytes)))
    return false;
  const bool arrived = timeline->WaitFor(queries, kChainTimeoutMs);
  // After a timeout the round trips that did arrive are still kept; the false result marks the row
  // incomplete.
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
    // A failed or timed-out Eval shows here as text of the wrong length. Its time is still added,
    // but the row is no longer complete.
    complete &= text.size() == text_bytes;
    if (i >= warm_up)
      samples->Add(elapsed);
  }
  return complete;
}

// The browsers the round trips run in, each with the timeline its queries
// are marked on.
struct RoundTripBrowsers {
  PackageBrowser* package;
  QueryTimeline* package_timeline;
  RawClient* raw;
  QueryTimeline* raw_timeline;
  RawClient* raw_utf8;
  QueryTimeline* raw_utf8_timeline;
};

// The starter holds a plain pointer, not a reference, so the client must outlive it. The CefRefPtr
// in MeasureQueryRoundTrips sees to that.
ChainStarter RawStarter(RawClient* raw) {
  return
      [raw](const std::string& code) { return raw->ExecuteJavaScript(code); };
}

RoundTripRow MeasureSize(const qln_test::QlnCefApi& api,
                         const RoundTripBrowsers& browsers,
                         size_t text_bytes,
                         const RoundTripOptions& options) {
  PackageBrowser* package = browsers.package;
  const ChainStarter start_package = [&api, package](const std::string& code) {
    api.execute_javascript(package->window(), code.data(),
                           static_cast<uint32_t>(code.size()));
    // Says only that the call was made. A chain that never starts shows up in RunChain as a
    // timeout.
    return true;
  };
  const ChainStarter start_raw = RawStarter(browsers.raw);
  const ChainStarter start_raw_utf8 = RawStarter(browsers.raw_utf8);
  Samples package_samples;
  Samples raw_samples;
  Samples raw_utf8_samples;
  Samples eval_samples;
  bool complete = true;
  // Whole division: 2010 round trips in 20 rounds also give 100 per turn, so 2000 samples in all.
  // `rounds` must not be 0.
  const size_t per_turn = options.round_trips / options.rounds;
  for (size_t turn = 0; turn < options.rounds; ++turn) {
    complete &= RunChain(start_package, browsers.package_timeline, per_turn,
                         text_bytes, options.warm_up, &package_samples);
    complete &= RunChain(start_raw, browsers.raw_timeline, per_turn, text_bytes,
                         options.warm_up, &raw_samples);
    complete &= RunChain(start_raw_utf8, browsers.raw_utf8_timeline, per_turn,
                         text_bytes, options.warm_up, &raw_utf8_samples);
    // The package's page now holds the text of this size.
    complete &= RunEvals(package->window(), per_turn, text_bytes,
                         options.warm_up, &eval_samples);
  }
  RoundTripRow row;
  row.text_bytes = text_bytes;
  row.package = package_samples.Summarize();
  row.raw_router = raw_samples.Summarize();
  row.raw_router_utf8 = raw_utf8_samples.Summarize();
  row.raw_eval = eval_samples.Summarize();
  row.complete = complete;
  return row;
}

}  // namespace

RoundTripResults MeasureQueryRoundTrips(const qln_test::QlnCefApi& api,
                                        HWND parent,
                                        const RoundTripOptions& options) {
  RoundTripResults results;
  const std::string url = BenchPageUrl();
  // Declared before the browsers that are given their addresses, so these locals are destroyed
  // after the browser locals.
  QueryTimeline package_timeline;
  QueryTimeline raw_timeline;
  QueryTimeline raw_utf8_timeline;
  PackageBrowser package(&package_timeline);
  CefRefPtr<RawClient> raw(new RawClient(&raw_timeline));
  CefRefPtr<RawClient> raw_utf8(new RawClient(&raw_utf8_timeline, true));
  if (!package.Open(api, parent, url, kOpenTimeoutMs) ||
      !package.WaitLoadEnds(1, kOpenTimeoutMs)) {
    results.failure = "the package's browser did not open and load";
    return results;
  }
  // A failure here does not return: the measuring loop is skipped, and the closing steps below
  // still run.
  for (RawClient* client : {raw.get(), raw_utf8.get()}) {
    if (!client->Open(parent, url, kOpenTimeoutMs) ||
        !client->WaitLoadEnds(1, kOpenTimeoutMs)) {
      results.failure = "a browser of our own client did not open and load";
    }
  }
  const RoundTripBrowsers browsers = {&package,       &package_timeline,
                                      raw.get(),      &raw_timeline,
                                      raw_utf8.get(), &raw_utf8_timeline};
  for (size_t i = 0; results.failure.empty() && i < options.text_sizes.size();
       ++i) {
    results.rows.push_back(
        MeasureSize(api, browsers, options.text_sizes[i], options));
  }
  for (HWND window : {package.window(), raw->window(), raw_utf8->window()}) {
    // String() turns the page's counter into text. Whatever differs from "0" is reported, an empty
    // answer from a failed Eval included.
    const std::string failures = cef_probe::Eval(
        window, 0, "String(window.benchFailures)", kEvalTimeoutMs);
    if (failures != "0")
      results.failure += " queries failed in a page: " + failures;
  }
  const bool closed = package.Close(api, kOpenTimeoutMs) &&
                      raw->Close(kOpenTimeoutMs) &&
                      raw_utf8->Close(kOpenTimeoutMs);
  if (!closed)
    results.failure += " (a browser did not close)";
  return results;
}

}  // namespace qln_bench
