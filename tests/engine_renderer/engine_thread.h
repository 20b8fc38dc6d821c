// An engine thread for tests built from the engine's sources: a TaskLoop on
// a thread of its own, registered under the ids the code under test posts
// to, and a way to run test code on it and wait (bounded) for results.
#ifndef QLN_TESTS_ENGINE_RENDERER_ENGINE_THREAD_H_
#define QLN_TESTS_ENGINE_RENDERER_ENGINE_THREAD_H_

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <vector>

#include "libcef/common/task_loop.h"

class EngineThread {
 public:
  explicit EngineThread(std::initializer_list<cef_thread_id_t> ids)
      : ids_(ids) {
    thread_.Start();
    for (cef_thread_id_t id : ids_)
      cef_engine::RegisterThread(id, thread_.loop());
  }
  ~EngineThread() {
    for (cef_thread_id_t id : ids_)
      cef_engine::RegisterThread(id, nullptr);
    thread_.Stop();
  }

  // Runs `f` on the thread and returns its result.
  template <typename F>
  auto Run(F f) -> decltype(f()) {
    using Result = decltype(f());
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(f));
    std::future<Result> future = task->get_future();
    thread_.loop()->Post([task] { (*task)(); });
    if (future.wait_for(std::chrono::seconds(20)) !=
        std::future_status::ready) {
      ADD_FAILURE() << "the engine thread did not run the task in time";
      std::abort();
    }
    return future.get();
  }

  // Polls `done` on the thread until it is true or `timeout_ms` passed.
  bool WaitFor(const std::function<bool()>& done, int timeout_ms = 10000) {
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    while (!Run(done)) {
      if (GetTickCount64() > deadline)
        return false;
      Sleep(5);
    }
    return true;
  }

  // Lets tasks already due run: one round trip through the queue.
  void Flush() {
    Run([] { return 0; });
  }

 private:
  std::vector<cef_thread_id_t> ids_;
  cef_engine::TaskLoopThread thread_;
};

#endif  // QLN_TESTS_ENGINE_RENDERER_ENGINE_THREAD_H_
