#include "query_timeline.h"

#include <algorithm>

namespace qln_bench {

void QueryTimeline::Reset(size_t expected) {
  arrivals_.assign(expected, 0);
  count_.store(0, std::memory_order_release);
}

void QueryTimeline::Mark() {
  const int64_t now = Now();
  const size_t index = count_.load(std::memory_order_relaxed);
  if (index < arrivals_.size())
    arrivals_[index] = now;
  count_.store(index + 1, std::memory_order_release);
  // Only the last one wakes the reader: a wake costs the writer a system
  // call, which would weigh on every round trip measured.
  if (index + 1 == arrivals_.size())
    wake_.Notify();
}

bool QueryTimeline::WaitFor(size_t wanted, int timeout_ms) const {
  return PumpUntil([this, wanted] { return count() >= wanted; }, timeout_ms,
                   &wake_);
}

Samples QueryTimeline::RoundTrips(size_t skip) const {
  Samples samples;
  const size_t arrived = std::min(count(), arrivals_.size());
  for (size_t i = skip + 1; i < arrived; ++i)
    samples.Add(arrivals_[i] - arrivals_[i - 1]);
  return samples;
}

}  // namespace qln_bench
