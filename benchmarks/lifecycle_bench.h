// Browsers opened on the small page and closed again, many times: the time
// per cycle and what the host process keeps afterwards, through the package
// and through the engine's API with the benchmark's own client.
#ifndef QLN_BENCHMARKS_LIFECYCLE_BENCH_H_
#define QLN_BENCHMARKS_LIFECYCLE_BENCH_H_

#include <windows.h>

#include <cstddef>
#include <string>

#include "bench_clock.h"
#include "process_memory.h"
#include "qln_cef_api.h"

namespace qln_bench {

struct LifecycleSeries {
  Summary cycle;  // Create, first load end, destroy, closed.
  size_t cycles_done = 0;
  ProcessFootprint before_warm_up;  // Before the series' first browser.
  ProcessFootprint before;          // After its warm-up, engine idle.
  ProcessFootprint after;
  bool live_objects_back = false;  // At `before`'s count again, in time.
  std::string failure;
};

struct LifecycleResults {
  LifecycleSeries package;
  LifecycleSeries raw;
};

struct LifecycleOptions {
  size_t package_cycles = 1000;
  size_t raw_cycles = 1000;
  size_t warm_up = 10;  // Of each kind, before the footprint is first read.
};

LifecycleResults MeasureLifecycles(const qln_test::QlnCefApi& api,
                                   HWND parent,
                                   const LifecycleOptions& options);

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_LIFECYCLE_BENCH_H_
