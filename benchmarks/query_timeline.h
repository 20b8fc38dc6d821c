// When each page query reached the browser process. One writer (the engine's
// UI thread, inside the query handler), one reader that waits for the count.
#ifndef QLN_BENCHMARKS_QUERY_TIMELINE_H_
#define QLN_BENCHMARKS_QUERY_TIMELINE_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench_clock.h"
#include "message_pump.h"

namespace qln_bench {

class QueryTimeline {
 public:
  QueryTimeline() = default;
  QueryTimeline(const QueryTimeline&) = delete;
  QueryTimeline& operator=(const QueryTimeline&) = delete;

  // Not while queries arrive.
  void Reset(size_t expected);
  // Called for every query; arrivals beyond `expected` are only counted.
  void Mark();
  size_t count() const { return count_.load(std::memory_order_acquire); }
  // Pumps until `count` arrivals or the timeout; wakes at once when `count`
  // is the expected number, else within 50 ms.
  bool WaitFor(size_t count, int timeout_ms) const;
  // Time between consecutive arrivals, after the first `skip` of them: each
  // is one whole round trip (answer to the page, the page's next query).
  Samples RoundTrips(size_t skip) const;

 private:
  std::vector<int64_t> arrivals_;
  std::atomic<size_t> count_{0};
  WakeEvent wake_;
};

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_QUERY_TIMELINE_H_
