// The engine's UI thread as the browsers use it.
#ifndef CEF_LIBCEF_BROWSER_UI_THREAD_H_
#define CEF_LIBCEF_BROWSER_UI_THREAD_H_

#include <functional>
#include <utility>

#include "libcef/common/task_loop.h"

namespace cef_engine {

// False when the UI thread does not run (the task is then destroyed).
inline bool PostToUi(std::function<void()> task, int64_t delay_ms = 0) {
  return PostToThread(TID_UI, std::move(task), delay_ms);
}

inline bool OnUiThread() {
  return CurrentlyOn(TID_UI);
}

// Now when called on the UI thread, else in a task there.
inline void RunOnUi(std::function<void()> task) {
  if (OnUiThread())
    task();
  else
    PostToUi(std::move(task));
}

}  // namespace cef_engine

#endif  // CEF_LIBCEF_BROWSER_UI_THREAD_H_
