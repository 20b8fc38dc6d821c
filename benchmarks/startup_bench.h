// Engine start-up and shut-down times, each in a fresh process: through
// qln_cef_initialize2 / qln_cef_shutdown beside CefInitialize / CefShutdown
// with the same settings, a browser having come and gone in between.
#ifndef QLN_BENCHMARKS_STARTUP_BENCH_H_
#define QLN_BENCHMARKS_STARTUP_BENCH_H_

#include <cstddef>
#include <string>

#include "bench_clock.h"

namespace qln_bench {

struct StartupSeries {
  Summary initialize;
  Summary shutdown;
  // The most seen in one run.
  int subprocesses_started = 0;
  int subprocesses_at_shutdown = 0;
  size_t runs_done = 0;
};

struct StartupResults {
  StartupSeries package;
  StartupSeries raw;
  std::string failure;
};

// `runs` child processes of each kind, taking turns.
StartupResults MeasureStartups(size_t runs);

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_STARTUP_BENCH_H_
