// The page-query round trip through the package (page cefQuery, the host's
// on_query, the page's onSuccess) beside the same round trip through the
// engine's message router with a client of the benchmark's own, and beside
// the engine's bare browser->renderer->browser message round trip.
#ifndef QLN_BENCHMARKS_QUERY_ROUND_TRIP_BENCH_H_
#define QLN_BENCHMARKS_QUERY_ROUND_TRIP_BENCH_H_

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "qln_cef_api.h"

namespace qln_bench {

struct RoundTripRow {
  size_t text_bytes = 0;
  Summary package;     // Through qln_cef.dll.
  Summary raw_router;  // The engine's router, answered at once.
  // The same, with the request made UTF-8 first, as the package does: the
  // package's share of the difference, measured.
  Summary raw_router_utf8;
  Summary raw_eval;  // The probe's Eval of the page's text.
  bool complete = false;
};

struct RoundTripOptions {
  size_t round_trips = 2000;  // Of each kind and size.
  // The kinds take turns this many times: short turns, so that the load of
  // the machine weighs on all alike.
  size_t rounds = 20;
  size_t warm_up = 5;  // Round trips dropped at the start of a turn.
  std::vector<size_t> text_sizes = {16, 65536};
};

struct RoundTripResults {
  std::vector<RoundTripRow> rows;
  std::string failure;  // Empty when every browser opened and loaded.
};

RoundTripResults MeasureQueryRoundTrips(const qln_test::QlnCefApi& api,
                                        HWND parent,
                                        const RoundTripOptions& options);

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_QUERY_ROUND_TRIP_BENCH_H_
