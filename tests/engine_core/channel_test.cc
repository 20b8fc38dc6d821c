// The task loop and the channel, compiled in from the engine's sources.
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "libcef/common/ipc.h"
#include "libcef/common/task_loop.h"
#include "test_support.h"

namespace {

using cef_engine::Channel;
using cef_engine::IpcMessage;
using cef_engine::IpcValue;
using cef_engine::TaskLoop;
using cef_engine::TaskLoopThread;

// Runs `done` checks on the test thread while `loop`'s thread does the work.
bool WaitFor(const std::function<bool()>& done) {
  return qln_test::PumpUntil(done, 10000);
}

TEST(TaskLoopTest, RunsInPostingOrderAndDelayedByDueTime) {
  TaskLoopThread thread;
  thread.Start();
  std::mutex lock;
  std::vector<std::string> order;
  // Makes a task that appends one word to order. The word is captured by value because the
  // argument is gone by the time the task runs; the lock is needed because the test thread reads
  // order meanwhile.
  auto record = [&](const std::string& what) {
    return [&, what] {
      std::lock_guard<std::mutex> guard(lock);
      order.push_back(what);
    };
  };
  TaskLoop* loop = thread.loop();
  // The delayed tasks are posted first, and the longer delay before the shorter, so posting order
  // alone would give the wrong result. The expected order is the five immediate ones, then 40,
  // then 120.
  ASSERT_TRUE(loop->Post(record("late"), 120));
  ASSERT_TRUE(loop->Post(record("soon"), 40));
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(loop->Post(record(std::to_string(i))));
  std::atomic<bool> on_loop{false};
  // This task adds nothing to order, but it is due before "soon" and "late", so the wait for seven
  // entries covers it too.
  loop->Post([&] { on_loop = loop->IsCurrent(); });
  EXPECT_FALSE(loop->IsCurrent());
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> guard(lock);
    return order.size() == 7;
  }));
  EXPECT_EQ((std::vector<std::string>{"0", "1", "2", "3", "4", "soon", "late"}),
            order);
  EXPECT_TRUE(on_loop);
}

TEST(TaskLoopTest, QuitRefusesPostsAndDestroysQueuedTasks) {
  auto owned = std::make_shared<int>(1);
  // Watches the int without owning it. Once owned is reset below, the delayed task's copy is the
  // only owner, so the watch expires exactly when that task is destroyed.
  std::weak_ptr<int> watch = owned;
  {
    TaskLoopThread thread;
    thread.Start();
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Keeps the loop's thread busy, so Quit is called while one task is running and another is
    // still queued. The wait has a limit so that a failing test cannot block the thread for good.
    thread.loop()->Post([release] { WaitForSingleObject(release, 10000); });
    // The delay is far longer than the test, so this task can only go by being destroyed, not by
    // running.
    thread.loop()->Post([owned] {}, 60000);
    owned.reset();
    thread.loop()->Quit();
    EXPECT_FALSE(thread.loop()->Post([] {}));
    // Signalled before Stop so that the blocked task can finish; the handle is closed only after
    // Stop, when that task no longer waits on it.
    SetEvent(release);
    thread.Stop();
    CloseHandle(release);
    EXPECT_TRUE(watch.expired()) << "the delayed task was destroyed unrun";
  }
}

TEST(TaskLoopTest, RegistryPostsOnlyToRegisteredLoops) {
  EXPECT_FALSE(cef_engine::PostToThread(TID_FILE_BACKGROUND, [] {}));
  TaskLoopThread thread;
  thread.Start();
  cef_engine::RegisterThread(TID_FILE_BACKGROUND, thread.loop());
  std::atomic<bool> currently_on{false};
  EXPECT_TRUE(cef_engine::PostToThread(TID_FILE_BACKGROUND, [&] {
    currently_on = cef_engine::CurrentlyOn(TID_FILE_BACKGROUND);
  }));
  EXPECT_TRUE(WaitFor([&] { return currently_on.load(); }));
  EXPECT_FALSE(cef_engine::CurrentlyOn(TID_FILE_BACKGROUND));
  // Registering null takes the loop out again. The registry is not part of this test and would
  // otherwise keep a pointer to a loop that ends with it.
  cef_engine::RegisterThread(TID_FILE_BACKGROUND, nullptr);
  EXPECT_FALSE(cef_engine::PostToThread(TID_FILE_BACKGROUND, [] {}));
}

TEST(IpcMessageTest, SerializesEveryValueType) {
  // The name holds a two-byte UTF-8 character. The string is given its length, 4 + 1 + 8 = 13,
  // because it would otherwise end at the embedded nul, and 1 << 40 needs more than 32 bits.
  IpcMessage message{"name \xC3\xA9",
                     {std::monostate(), true, false, -7, 2.5,
                      std::string("text\0with nul", 13), int64_t{1} << 40}};
  IpcMessage parsed;
  std::string body = cef_engine::SerializeIpcMessage(message);
  ASSERT_TRUE(cef_engine::ParseIpcMessage(body, &parsed));
  EXPECT_EQ(message.name, parsed.name);
  EXPECT_EQ(message.args, parsed.args);
  // Every cut-short body is refused, and so is one with extra bytes.
  for (size_t size = 0; size < body.size(); ++size)
    EXPECT_FALSE(cef_engine::ParseIpcMessage(body.substr(0, size), &parsed));
  EXPECT_FALSE(cef_engine::ParseIpcMessage(body + "x", &parsed));
}

TEST(ChannelTest, MessagesBothWaysInOrderAndTheCloseArrives) {
  std::wstring name = Channel::UniquePipeName("test");
  std::unique_ptr<Channel> server = Channel::CreateServer(name);
  ASSERT_TRUE(server);
  // Sent before the client is there: kept for it.
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(server->Send(IpcMessage{"early", {i}}));

  TaskLoopThread server_thread;
  TaskLoopThread client_thread;
  server_thread.Start();
  client_thread.Start();
  std::mutex lock;
  std::vector<int> client_got;
  std::vector<std::string> server_got;
  std::atomic<bool> server_saw_close{false};
  // Starts true and is combined with each message's result, so one callback on the wrong thread
  // leaves it false for good.
  std::atomic<bool> on_server_loop{true};
  server->Start(
      server_thread.loop(),
      [&](IpcMessage message) {
        on_server_loop = on_server_loop && server_thread.loop()->IsCurrent();
        std::lock_guard<std::mutex> guard(lock);
        server_got.push_back(message.name);
      },
      [&] { server_saw_close = true; });

  std::unique_ptr<Channel> client = Channel::Connect(name);
  ASSERT_TRUE(client);
  client->Start(
      client_thread.loop(),
      [&](IpcMessage message) {
        std::lock_guard<std::mutex> guard(lock);
        client_got.push_back(std::get<int>(message.args[0]));
      },
      [] {});
  for (int i = 3; i < 50; ++i)
    ASSERT_TRUE(server->Send(IpcMessage{"late", {i}}));
  // Much larger than the other messages, with a small one sent right behind it, which must not
  // overtake it.
  std::string big(200000, 'b');
  ASSERT_TRUE(client->Send(IpcMessage{"hello", {big}}));
  ASSERT_TRUE(client->Send(IpcMessage{"bye", {}}));

  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> guard(lock);
    // 3 early messages and 47 late ones make the client's 50; the server gets "hello" and "bye".
    return client_got.size() == 50 && server_got.size() == 2;
  }));
  // The early messages carry 0 to 2 and the late ones 3 to 49, so each value equals its position
  // if nothing was lost or reordered.
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(i, client_got[i]);
  EXPECT_EQ((std::vector<std::string>{"hello", "bye"}), server_got);
  EXPECT_TRUE(on_server_loop);

  client->Close();
  EXPECT_TRUE(WaitFor([&] { return server_saw_close.load(); }));
  // Once the other end has closed, Send reports failure instead of keeping the message as it did
  // before a client had connected.
  EXPECT_FALSE(server->Send(IpcMessage{"after", {}}));
  server->Close();
}

TEST(ChannelTest, CloseBeforeAnyClientReturns) {
  std::unique_ptr<Channel> server =
      Channel::CreateServer(Channel::UniquePipeName("lonely"));
  ASSERT_TRUE(server);
  TaskLoopThread thread;
  thread.Start();
  // A plain bool is enough, as it is read only after the thread has been stopped.
  bool closed_called = false;
  server->Start(
      thread.loop(), [](IpcMessage) {}, [&] { closed_called = true; });
  server->Close();
  thread.Stop();
  EXPECT_FALSE(closed_called) << "our own close is not reported";
}

}  // namespace
