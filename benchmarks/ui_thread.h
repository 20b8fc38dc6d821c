// Reaching the engine's UI thread from the benchmark's main thread, which
// keeps pumping its messages while it waits.
#ifndef QLN_BENCHMARKS_UI_THREAD_H_
#define QLN_BENCHMARKS_UI_THREAD_H_

#include "include/base/cef_callback.h"

namespace qln_bench {

// Waits until every task posted to TID_UI from this thread so far has run
// (tasks from one thread run in posting order); false on a timeout.
bool DrainUiThread(int timeout_ms);

// Posts `work` to TID_UI and waits until it has run; false when the engine
// refused it or the wait timed out.
bool RunOnUiAndWait(base::OnceClosure work, int timeout_ms);

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_UI_THREAD_H_
