// A thread's task queue with a Win32 message queue: tasks run one at a time
// in posting order (delayed ones by due time), and window messages are
// dispatched between them, so the thread can own windows.
#ifndef CEF_LIBCEF_COMMON_TASK_LOOP_H_
#define CEF_LIBCEF_COMMON_TASK_LOOP_H_

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "include/internal/cef_types.h"

namespace cef_engine {

class TaskLoop {
 public:
  TaskLoop();
  ~TaskLoop();
  TaskLoop(const TaskLoop&) = delete;
  TaskLoop& operator=(const TaskLoop&) = delete;

  // Any thread. Tasks posted before Run are kept for it; false after Quit
  // (the task is then destroyed at once).
  bool Post(std::function<void()> task, int64_t delay_ms = 0);
  // As Post, but `task` is moved from only when it is accepted.
  bool TryPost(std::function<void()>& task, int64_t delay_ms = 0);
  // On the loop's own thread, until Quit. Tasks still queued then are
  // destroyed without running.
  void Run();
  // Any thread.
  void Quit();
  bool IsCurrent() const;
  DWORD thread_id() const { return thread_id_; }

 private:
  bool RunOneReadyTask();
  void DispatchWindowMessages();
  DWORD MillisecondsToNextDelayedTask();

  mutable std::mutex lock_;
  std::deque<std::function<void()>> ready_;
  // By due tick, then posting order.
  std::multimap<uint64_t, std::function<void()>> delayed_;
  bool quit_ = false;
  std::atomic<DWORD> thread_id_{0};
  HANDLE wake_event_;
};

// A thread of its own running a TaskLoop.
class TaskLoopThread {
 public:
  TaskLoopThread();
  ~TaskLoopThread();  // Stop()

  // Returns once the thread runs its loop.
  void Start();
  // Quits the loop and joins the thread; queued tasks are destroyed. The
  // calling thread dispatches its messages meanwhile: windows the loop's
  // thread still owns may have parents there.
  void Stop();
  // Runs the tasks queued so far, then quits and joins the thread without
  // dispatching the calling thread's messages. Later tasks are destroyed.
  void StopAfterPendingTasks();
  TaskLoop* loop() { return &loop_; }

 private:
  TaskLoop loop_;
  std::thread thread_;
  HANDLE thread_handle_ = nullptr;  // A real handle, for a pumping wait.
};

// The loops CefPostTask and CefCurrentlyOn use: TID_UI in the browser process,
// TID_RENDERER in a renderer. Null unregisters.
void RegisterThread(cef_thread_id_t id, TaskLoop* loop);
TaskLoop* GetThread(cef_thread_id_t id);
// Posts under the registry's lock, so a loop that is unregistered and then
// destroyed is never posted to; false when none is registered or it quit.
bool PostToThread(cef_thread_id_t id,
                  std::function<void()> task,
                  int64_t delay_ms = 0);
bool CurrentlyOn(cef_thread_id_t id);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_COMMON_TASK_LOOP_H_
