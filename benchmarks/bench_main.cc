// The benchmark program: what the package adds to the engine's own cost.
// Run by tools/bench.sh, never by the tests. Progress goes to stderr, the
// table to stdout.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench_clock.h"
#include "bench_options.h"
#include "conversion_bench.h"
#include "lifecycle_bench.h"
#include "message_pump.h"
#include "post_cost_bench.h"
#include "qln_cef_api.h"
#include "query_round_trip_bench.h"
#include "report_table.h"
#include "startup_bench.h"
#include "startup_child.h"
#include "wake_cost_bench.h"

namespace qln_bench {

namespace {

// A script of a typical size for a host: long enough to need the heap.
constexpr char kScript[] =
    "document.title = 'qln benchmark ' + (window.benchRuns = "
    "(window.benchRuns || 0) + 1);";

// Flushed at once, so the step's name is out before the long step begins.
void Progress(const char* step) {
  std::fprintf(stderr, "[bench] %s\n", step);
  std::fflush(stderr);
}

// The three doubles are passed whatever `format` uses; surplus ones are ignored, so the defaults
// serve shorter formats. Conversions must be for double, such as %.1f, and text beyond 255
// characters is cut off.
std::string Format(const char* format, double a, double b = 0, double c = 0) {
  char text[256];
  std::snprintf(text, sizeof(text), format, a, b, c);
  return text;
}

void AddPostRows(const PostCostResults& posts, ReportTable* table) {
  table->Add({"execute_javascript, host thread",
              "CefPostTask(BindOnce(member, CefRefPtr, HWND, script copy))",
              posts.script.package, posts.script.bare, false, 1.2,
              posts.script.complete});
  table->Add({"delete_all_cookies, host thread",
              "CefPostTask(BindOnce(member, CefRefPtr))", posts.cookies.package,
              posts.cookies.bare, false, 1.2, posts.cookies.complete});
}

// Whole KiB, rounded down: 1023 gives "1023 B" and 1536 gives "1 KiB".
std::string SizeText(size_t bytes) {
  return bytes >= 1024 ? std::to_string(bytes / 1024) + " KiB"
                       : std::to_string(bytes) + " B";
}

// Each text size yields two table rows, the package against the router and against Eval, and two
// notes that help to split up the package's time. Both rows share the size's one `complete` flag.
void AddRoundTripRows(const RoundTripResults& trips, ReportTable* table) {
  for (const RoundTripRow& row : trips.rows) {
    const std::string size = SizeText(row.text_bytes);
    table->Add({"page query round trip, " + size + " vs router",
                "same page in a browser of our own client, its "
                "CefMessageRouterBrowserSide answering OK at once",
                row.package, row.raw_router, false, 1.2, row.complete});
    table->Add({"page query round trip, " + size + " vs Eval",
                "probe Eval returning the page's text (host thread -> UI -> "
                "renderer -> host thread)",
                row.package, row.raw_eval, false, 1.2, row.complete});
    // The ratio divides medians: 300 us for the package over 250 us for this router prints 1.20. A
    // zero median, as an empty Summary has, prints 0 instead of dividing by zero.
    table->Note(
        "attribution, " + size +
        ": router with the request made "
        "UTF-8 first (QueryHandler::OnQuery's request.ToString()): " +
        Format("med %.1f us, p99 %.1f us; package / that = %.2f",
               row.raw_router_utf8.median_us, row.raw_router_utf8.p99_us,
               row.raw_router_utf8.median_us > 0
                   ? row.package.median_us / row.raw_router_utf8.median_us
                   : 0));
    // Measured here, while the table is being filled, and not with the round trips; those have
    // finished by now, so the 2000 conversions do not disturb them.
    const Summary conversion = MeasureRequestConversion(row.text_bytes, 2000);
    table->Note("attribution, " + size + ": request.ToString() alone: " +
                Format("med %.1f us, p99 %.1f us", conversion.median_us,
                       conversion.p99_us));
  }
  // Added after the rows, so whatever was measured before the failure is still reported beside its
  // cause.
  if (!trips.failure.empty())
    table->Note("ROUND TRIPS: " + trips.failure);
}

// "before -> after", or "n/a" where the platform counts nothing.
std::string CountChange(int64_t before, int64_t after) {
  if (before == 0 && after == 0)
    return "n/a";
  return std::to_string(before) + " -> " + std::to_string(after);
}

void AddFootprintNotes(const char* name,
                       const LifecycleSeries& series,
                       ReportTable* table) {
  // Growth counts from the reading after the warm-up, so what the first browsers allocate once is
  // left out; the note gives the earlier reading separately. The limit is 1024 KiB: growth of 512
  // KiB is met, and exactly 1024 KiB is already missed.
  const double growth_kib =
      (series.after.private_bytes - series.before.private_bytes) / 1024.0;
  table->Note(std::string(name) + ": " + std::to_string(series.cycles_done) +
              " cycles; private bytes " +
              Format("%.0f KiB -> %.0f KiB, growth %.0f KiB",
                     series.before.private_bytes / 1024.0,
                     series.after.private_bytes / 1024.0, growth_kib) +
              (growth_kib < 1024 ? " (< 1 MiB: met)" : " (>= 1 MiB: MISSED)") +
              Format("; %.0f KiB before its warm-up",
                     series.before_warm_up.private_bytes / 1024.0));
  // The verdict is the result of RunSeries' timed wait, not a comparison of the two numbers
  // printed here. That wait accepts a count at or below the baseline, so ending with fewer objects
  // also reads as back.
  table->Note(
      std::string(name) + ": live objects " +
      std::to_string(series.before.live_objects) + " -> " +
      std::to_string(series.after.live_objects) +
      (series.live_objects_back ? " (back at baseline)"
                                : " (NOT back at baseline)") +
      "; handles " + CountChange(series.before.handles, series.after.handles) +
      "; USER objects " +
      CountChange(series.before.user_objects, series.after.user_objects));
  if (!series.failure.empty())
    table->Note(std::string(name) + ": FAILED: " + series.failure);
}

// The row is complete only when neither series failed. RunSeries stops at its first failing cycle,
// so the time of an incomplete row may rest on far fewer cycles than were asked for; the cycle
// count in the notes tells how many ran.
void AddLifecycleRows(const LifecycleResults& cycles, ReportTable* table) {
  table->Add({"browser create/load/destroy cycle",
              "CreateBrowserSync + CloseBrowser with our own client",
              cycles.package.cycle, cycles.raw.cycle, true, 0,
              cycles.package.failure.empty() && cycles.raw.failure.empty()});
  // The trailing space in the second name makes both names 14 characters long, so the notes line
  // up.
  AddFootprintNotes("package cycles", cycles.package, table);
  AddFootprintNotes("engine cycles ", cycles.raw, table);
}

void AddStartupRows(const StartupResults& startups, ReportTable* table) {
  // One failure text covers both kinds of child, so a failure marks the initialize row and the
  // shutdown row incomplete together.
  const bool complete = startups.failure.empty();
  table->Add({"qln_cef_initialize2 to return (fresh process)",
              "CefInitialize with the same settings, no app",
              startups.package.initialize, startups.raw.initialize, true, 0,
              complete});
  table->Add({"qln_cef_shutdown to return (fresh process)",
              "CefShutdown, same sub-processes", startups.package.shutdown,
              startups.raw.shutdown, true, 0, complete});
  table->Note(
      "start-up children: a browser opened, loaded and closed before each "
      "shut-down; sub-processes started / still running at shut-down: "
      "package " +
      std::to_string(startups.package.subprocesses_started) + " / " +
      std::to_string(startups.package.subprocesses_at_shutdown) + ", engine " +
      std::to_string(startups.raw.subprocesses_started) + " / " +
      std::to_string(startups.raw.subprocesses_at_shutdown));
  if (!complete)
    table->Note("START-UP: " + startups.failure);
}

// Runs the steps in a fixed order on one thread: load the DLL, start the engine, measure posts,
// round trips and browser cycles, stop the engine, then time fresh processes. Everything between
// initialize2 and shutdown needs the running engine. A failed measurement does not end the run or
// change the exit code; it appears in the table. Only a DLL that fails to load returns early, with
// 2.
int RunBenchmark(const BenchOptions& options) {
  qln_test::QlnCefApi api;
  if (!api.Load()) {
    std::fprintf(stderr, "qln_cef.dll or one of its exports is missing\n");
    return 2;
  }
  ReportTable table;
  // Read before the engine starts, so its threads cannot compete with the clock loop.
  const Summary clock = MeasureClockOverhead(100000);
  table.Note(Format(
      "counter: %.0f Hz; one read costs %.3f us median, %.3f "
      "us p99 (inside every per-call figure)",
      static_cast<double>(CounterFrequency()), clock.median_us, clock.p99_us));
  // Made on this thread, which therefore has to pump its messages; the waits of the browser steps
  // do so through PumpUntil.
  HWND window = CreateHostWindow();

  Progress("starting the engine through qln_cef_initialize2");
  const qln_cef_init_params params = qln_test::QuietInitParams();
  // Covers the one call and nothing around it. At a 10 MHz counter, 25,000,000 ticks are 2,500,000
  // us, which the division by 1000 turns into 2500 ms.
  int64_t start = Now();
  api.initialize2(&params);
  const double first_start_ms = TicksToMicroseconds(Now() - start) / 1000;

  Progress("host-thread cost of the queueing exports");
  PostCostOptions post;
  // MeasurePair works in whole batches, so the count is rounded up: 1500 calls in batches of 1000
  // time 2000 calls of each kind, after a warm-up batch whose samples are dropped.
  post.calls = options.post_calls;
  post.batch = options.post_batch;
  post.script = kScript;
  post.browser_window = window;  // Never a browser's.
  AddPostRows(MeasurePostCosts(api, post), &table);
  const Summary wake = MeasureEventSignal(10000);
  table.Note(
      Format("attribution, posts: one SetEvent (the engine's task loop "
             "signals one per task) alone: med %.1f us, p99 %.1f us",
             wake.median_us, wake.p99_us));

  Progress("page-query round trips");
  RoundTripOptions trips;
  trips.round_trips = options.round_trips;
  AddRoundTripRows(MeasureQueryRoundTrips(api, window, trips), &table);

  Progress("browser create/destroy cycles");
  // The warm-up count is not set here, so it keeps its default of 10 browsers of each kind, even
  // in a quick run.
  LifecycleOptions cycles;
  cycles.package_cycles = options.cycles;
  cycles.raw_cycles = options.raw_cycles;
  AddLifecycleRows(MeasureLifecycles(api, window, cycles), &table);

  Progress("stopping the engine through qln_cef_shutdown");
  // `start` is reused, since the start-up time has already been converted. By now this engine has
  // served every measurement above, unlike the engines in the fresh processes below.
  start = Now();
  api.shutdown();
  const double last_shutdown_ms = TicksToMicroseconds(Now() - start) / 1000;
  // The window is the parent handed to the browsers above, so it has to outlive the engine that
  // may still send it messages.
  DestroyWindow(window);
  table.Note(
      Format("this process: qln_cef_initialize2 %.1f ms, "
             "qln_cef_shutdown %.1f ms (after every browser closed)",
             first_start_ms, last_shutdown_ms));

  // Comes last, when this process's own engine has stopped and no longer competes with the
  // children for the machine.
  Progress("start-up and shut-down in fresh processes");
  AddStartupRows(MeasureStartups(options.startups), &table);

  table.Print();
  return 0;
}

}  // namespace

}  // namespace qln_bench

// The same program serves as the benchmark and as its start-up child; the command line decides
// which. A bad argument ends it with 2 before any engine work, the same code as a DLL that does
// not load.
int main() {
  const qln_bench::BenchOptions options = qln_bench::ParseOptions();
  if (!options.valid) {
    std::fprintf(stderr, "qln_benchmark: %s\n", options.error.c_str());
    return 2;
  }
  // Has to branch off before RunBenchmark, or a child would run the whole benchmark, including the
  // step that measures start-up children.
  if (options.startup_child)
    return qln_bench::RunStartupChild(options.child_kind, options.result_file);
  return qln_bench::RunBenchmark(options);
}
