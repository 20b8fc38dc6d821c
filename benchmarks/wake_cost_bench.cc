/*
 * Times each Notify on a single event separately, with no waiter, so a sample holds the signalling
 * call plus the clock's own cost.
 */
#include "wake_cost_bench.h"

#include "message_pump.h"

namespace qln_bench {

Summary MeasureEventSignal(size_t calls) {
  const WakeEvent event;
  Samples samples;
  samples.Reserve(calls);
  for (size_t i = 0; i < calls; ++i) {
    const int64_t start = Now();
    event.Notify();
    samples.Add(Now() - start);
  }
  return samples.Summarize();
}

}  // namespace qln_bench
