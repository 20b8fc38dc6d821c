// Per-call timing with the performance counter, and the summaries the
// report prints.
#ifndef QLN_BENCHMARKS_BENCH_CLOCK_H_
#define QLN_BENCHMARKS_BENCH_CLOCK_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qln_bench {

// Performance-counter ticks.
int64_t Now();
double TicksToMicroseconds(double ticks);
// Ticks per second of the counter.
int64_t CounterFrequency();

struct Summary {
  size_t count = 0;
  double median_us = 0;
  double p99_us = 0;
  double mean_us = 0;
};

// Durations in ticks.
class Samples {
 public:
  void Reserve(size_t count) { ticks_.reserve(count); }
  void Add(int64_t ticks) { ticks_.push_back(ticks); }
  void Append(const Samples& other);
  size_t size() const { return ticks_.size(); }
  Summary Summarize() const;

 private:
  std::vector<int64_t> ticks_;
};

// Median and p99 of back-to-back counter reads: what every per-call figure
// carries on top of the call itself.
Summary MeasureClockOverhead(size_t reads);

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_BENCH_CLOCK_H_
