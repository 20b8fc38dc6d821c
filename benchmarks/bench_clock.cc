/*
 * Times short operations in raw performance-counter ticks and reduces the collected durations to a
 * count, mean, median and 99th percentile. A caller adds the difference of two Now() readings to a
 * Samples; Summarize() stays in ticks until its last step, where TicksToMicroseconds divides by
 * the counter frequency. MeasureClockOverhead sends empty intervals down the same path, so its
 * figures compare directly with the others.
 */
#include "bench_clock.h"

#include <windows.h>

#include <algorithm>
#include <numeric>

namespace qln_bench {

namespace {

// The value at rank `fraction` (0..1) of sorted `ticks`, nearest rank.
int64_t Percentile(std::vector<int64_t>& ticks, double fraction) {
  // Adding just under 1 rounds up: 0.5 of 5 ticks gives 3.499999, so rank 3 and index 2, the
  // middle one.
  size_t rank = static_cast<size_t>(fraction * ticks.size() + 0.999999);
  rank = std::min(std::max<size_t>(rank, 1), ticks.size()) - 1;
  std::nth_element(ticks.begin(), ticks.begin() + rank, ticks.end());
  return ticks[rank];
}

}  // namespace

int64_t Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

int64_t CounterFrequency() {
  static const int64_t frequency = [] {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
  }();
  return frequency;
}

double TicksToMicroseconds(double ticks) {
  return ticks * 1e6 / static_cast<double>(CounterFrequency());
}

void Samples::Append(const Samples& other) {
  ticks_.insert(ticks_.end(), other.ticks_.begin(), other.ticks_.end());
}

Summary Samples::Summarize() const {
  Summary summary;
  summary.count = ticks_.size();
  // Zeros stand for no samples; going on would divide by zero and index an empty vector.
  if (ticks_.empty())
    return summary;
  // A copy, because Percentile reorders its input and this method is const.
  std::vector<int64_t> sorted = ticks_;
  const double total =
      std::accumulate(sorted.begin(), sorted.end(), 0.0,
                      [](double sum, int64_t t) { return sum + t; });
  summary.mean_us = TicksToMicroseconds(total / sorted.size());
  summary.median_us = TicksToMicroseconds(Percentile(sorted, 0.5));
  summary.p99_us = TicksToMicroseconds(Percentile(sorted, 0.99));
  return summary;
}

Summary MeasureClockOverhead(size_t reads) {
  Samples samples;
  samples.Reserve(reads);
  for (size_t i = 0; i < reads; ++i) {
    const int64_t start = Now();
    samples.Add(Now() - start);
  }
  return samples.Summarize();
}

}  // namespace qln_bench
