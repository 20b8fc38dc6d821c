// What the host's thread pays for a queueing export, beside a bare post of
// an equivalent closure to the engine's UI thread.
#ifndef QLN_BENCHMARKS_POST_COST_BENCH_H_
#define QLN_BENCHMARKS_POST_COST_BENCH_H_

#include <windows.h>

#include <cstddef>
#include <string>

#include "bench_clock.h"
#include "qln_cef_api.h"

namespace qln_bench {

struct PostCostPair {
  Summary package;
  Summary bare;
  bool complete = false;  // Every call was queued and every batch drained.
};

struct PostCostResults {
  PostCostPair script;
  PostCostPair cookies;
};

struct PostCostOptions {
  size_t calls = 100000;  // Of each kind.
  size_t batch = 1000;    // Calls of each kind between two drains.
  std::string script;
  // A handle no browser has: the export's host-thread work is the same, and
  // the UI thread's share stays small.
  HWND browser_window = nullptr;
};

PostCostResults MeasurePostCosts(const qln_test::QlnCefApi& api,
                                 const PostCostOptions& options);

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_POST_COST_BENCH_H_
