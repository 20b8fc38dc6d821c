/*
 * Runs queued functions on one thread and lets other threads reach that thread through a registry
 * keyed by thread id. Post stores a task under the loop's lock and signals an event; Run drains
 * the ready queue, dispatches window messages between tasks, then sleeps until the event, a
 * message or the next due time. TaskLoopThread owns a loop together with its thread and offers two
 * ways to end them. Tasks are run and destroyed outside the locks, so they may post or quit
 * themselves.
 */
#include "libcef/common/task_loop.h"

#include <utility>
#include <vector>

namespace cef_engine {

// Auto-reset and initially unset. A signal that comes between the last queue check and the wait
// stays set, so the wait returns at once and no post is missed.
TaskLoop::TaskLoop()
    : wake_event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

TaskLoop::~TaskLoop() {
  CloseHandle(wake_event_);
}

bool TaskLoop::Post(std::function<void()> task, int64_t delay_ms) {
  return TryPost(task, delay_ms);
}

// On refusal the task stays with the caller, who can destroy it after releasing its own locks; a
// captured object's destructor may post again, and these mutexes are not recursive.
bool TaskLoop::TryPost(std::function<void()>& task, int64_t delay_ms) {
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (quit_)
      return false;
    if (delay_ms <= 0)
      ready_.push_back(std::move(task));
    else
      delayed_.emplace(GetTickCount64() + static_cast<uint64_t>(delay_ms),
                       std::move(task));
  }
  SetEvent(wake_event_);
  return true;
}

void TaskLoop::Run() {
  MSG msg;
  // Makes sure this thread has a message queue before anyone waits on it.
  PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  thread_id_ = GetCurrentThreadId();
  for (;;) {
    // Messages are dispatched after each task, so a long queue does not starve the thread's
    // windows.
    while (RunOneReadyTask())
      DispatchWindowMessages();
    {
      std::lock_guard<std::mutex> lock(lock_);
      if (quit_)
        break;
    }
    // MWMO_INPUTAVAILABLE also wakes for messages that an earlier peek saw but left in the queue;
    // without it they could wait until new input arrives.
    MsgWaitForMultipleObjectsEx(1, &wake_event_,
                                MillisecondsToNextDelayedTask(), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    DispatchWindowMessages();
  }
  std::deque<std::function<void()>> ready;
  std::multimap<uint64_t, std::function<void()>> delayed;
  {
    std::lock_guard<std::mutex> lock(lock_);
    ready.swap(ready_);
    delayed.swap(delayed_);
  }
  // Destroyed here, on the loop's thread and outside the lock.
}

void TaskLoop::Quit() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    quit_ = true;
  }
  SetEvent(wake_event_);
}

bool TaskLoop::IsCurrent() const {
  return thread_id_ != 0 && thread_id_ == GetCurrentThreadId();
}

// Moves one task out under the lock and runs it after release. Returns false when nothing is ready
// or the loop has quit, so Quit takes effect before the next task even if more are queued.
bool TaskLoop::RunOneReadyTask() {
  std::function<void()> task;
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (quit_)
      return false;
    uint64_t now = GetTickCount64();
    // Delayed tasks that are due join the ready queue in due order.
    while (!delayed_.empty() && delayed_.begin()->first <= now) {
      ready_.push_back(std::move(delayed_.begin()->second));
      delayed_.erase(delayed_.begin());
    }
    if (ready_.empty())
      return false;
    task = std::move(ready_.front());
    ready_.pop_front();
  }
  if (task)
    task();
  return true;
}

void TaskLoop::DispatchWindowMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The loop ends by Quit only: a stray PostQuitMessage must not stop the
    // engine's thread.
    if (msg.message == WM_QUIT)
      continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// For example, a task due at tick 5000 gives 300 at tick 4700 and 0 from tick 5000 on.
DWORD TaskLoop::MillisecondsToNextDelayedTask() {
  std::lock_guard<std::mutex> lock(lock_);
  if (!ready_.empty() || quit_)
    return 0;
  if (delayed_.empty())
    return INFINITE;
  uint64_t now = GetTickCount64();
  uint64_t due = delayed_.begin()->first;
  return due <= now ? 0 : static_cast<DWORD>(due - now);
}

TaskLoopThread::TaskLoopThread() = default;

TaskLoopThread::~TaskLoopThread() {
  Stop();
}

void TaskLoopThread::Start() {
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Queued before the thread exists, so it runs once the loop is up. GetCurrentThread returns a
  // pseudo handle that means whichever thread uses it, so the new thread must duplicate its own.
  // Start waits for this, hence thread_handle_ is set before Stop can read it.
  loop_.Post([this, started] {
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(),
                    GetCurrentProcess(), &thread_handle_, SYNCHRONIZE, FALSE,
                    0);
    SetEvent(started);
  });
  thread_ = std::thread([this] { loop_.Run(); });
  WaitForSingleObject(started, INFINITE);
  CloseHandle(started);
}

void TaskLoopThread::Stop() {
  loop_.Quit();
  if (!thread_.joinable())
    return;
  if (thread_handle_) {
    constexpr DWORD kTimeoutMs = 30000;
    ULONGLONG deadline = GetTickCount64() + kTimeoutMs;
    for (ULONGLONG now = GetTickCount64(); now < deadline;
         now = GetTickCount64()) {
      DWORD result = MsgWaitForMultipleObjectsEx(
          1, &thread_handle_, static_cast<DWORD>(deadline - now), QS_ALLINPUT,
          MWMO_INPUTAVAILABLE);
      // WAIT_OBJECT_0 + 1 means messages arrived. Any other result, be it thread exit, timeout or
      // failure, ends the pumping, and the join below then waits without dispatching.
      if (result != WAIT_OBJECT_0 + 1)
        break;
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    CloseHandle(thread_handle_);
    thread_handle_ = nullptr;
  }
  thread_.join();
}

void TaskLoopThread::StopAfterPendingTasks() {
  TaskLoop* loop = &loop_;
  // Quit travels as a task, so it runs behind the ready tasks. Delayed tasks that are not due by
  // then are destroyed.
  loop_.Post([loop] { loop->Quit(); });
  if (thread_.joinable())
    thread_.join();
  // Covers a loop whose thread never started: nothing ran the posted Quit, and later posts must
  // still be refused.
  loop_.Quit();
  if (thread_handle_) {
    CloseHandle(thread_handle_);
    thread_handle_ = nullptr;
  }
}

namespace {

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

// Callers hold RegistryLock while they use the reference. An id out of range gets a scratch slot
// that is cleared on each call, so registering one has no effect and looking it up gives null.
TaskLoop*& RegistrySlot(cef_thread_id_t id) {
  static TaskLoop* loops[TID_RENDERER + 1] = {};
  static TaskLoop* invalid = nullptr;
  if (id < 0 || id > TID_RENDERER) {
    invalid = nullptr;
    return invalid;
  }
  return loops[id];
}

}  // namespace

void RegisterThread(cef_thread_id_t id, TaskLoop* loop) {
  std::lock_guard<std::mutex> lock(RegistryLock());
  RegistrySlot(id) = loop;
}

TaskLoop* GetThread(cef_thread_id_t id) {
  std::lock_guard<std::mutex> lock(RegistryLock());
  return RegistrySlot(id);
}

bool PostToThread(cef_thread_id_t id,
                  std::function<void()> task,
                  int64_t delay_ms) {
  bool posted = false;
  {
    std::lock_guard<std::mutex> lock(RegistryLock());
    // TryPost takes the loop's lock inside the registry's. Keep that order: code that holds a
    // loop's lock must not call into the registry.
    if (TaskLoop* loop = RegistrySlot(id))
      posted = loop->TryPost(task, delay_ms);
  }
  // A refused task (and what it holds) goes here, outside the lock.
  return posted;
}

bool CurrentlyOn(cef_thread_id_t id) {
  std::lock_guard<std::mutex> lock(RegistryLock());
  TaskLoop* loop = RegistrySlot(id);
  return loop && loop->IsCurrent();
}

}  // namespace cef_engine
