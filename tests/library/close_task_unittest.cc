// The close notice that OnBeforeClose posts, with the engine running: the
// engine may drop its last reference to the client right after
// OnBeforeClose, and the task's own reference keeps the client until the
// host has heard of the close.
#include <windows.h>

#include <atomic>
#include <memory>

#include "fake_browser.h"
#include "gtest/gtest.h"
#include "include/base/cef_callback.h"
#include "include/wrapper/cef_closure_task.h"
#include "simple_handler.h"
#include "test_engine.h"
#include "test_support.h"

namespace qln {
namespace {

const testing::Environment* const g_engine = testing::AddGlobalTestEnvironment(
    new TestEngineEnvironment(qln_test::OutputFile(L"pagehost.exe")));

TEST(CloseTask, KeepsTheClientUntilTheHostHeardOfTheClose) {
  // Held only by the client's closed function: it expires with the client.
  auto token = std::make_shared<int>(0);
  const std::weak_ptr<int> client_alive = token;
  std::atomic<int> closed_calls{0};
  std::atomic<int> alive_after_release{-1};
  const HWND window = reinterpret_cast<HWND>(0x1234);
  CefPostTask(
      TID_UI, base::BindOnce([&, token]() mutable {
        CefRefPtr<SimpleHandler> client(new SimpleHandler(
            MakeQueryAdapter(nullptr),
            [token = std::move(token), &closed_calls, window](HWND closed) {
              closed_calls += closed == window ? 1 : 100;
            },
            [] {}));
        client->OnBeforeClose(new qln_test::FakeBrowser(window));
        client = nullptr;  // The engine's last reference.
        alive_after_release = client_alive.expired() ? 0 : 1;
      }));
  token.reset();
  EXPECT_TRUE(
      qln_test::PumpUntil([&] { return closed_calls.load() > 0; }, 10000));
  EXPECT_EQ(alive_after_release.load(), 1);
  EXPECT_EQ(closed_calls.load(), 1);
  EXPECT_TRUE(
      qln_test::PumpUntil([&] { return client_alive.expired(); }, 10000));
}

}  // namespace
}  // namespace qln
