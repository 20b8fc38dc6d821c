#include "cef_app_render_adapter.h"

#include <gtest/gtest.h>

#include "failing_allocations.h"
#include "include/cef_process_message.h"
#include "include/test/cef_test_probe.h"

namespace {

CefRefPtr<CefProcessMessage> Message(const char* name) {
  return CefProcessMessage::Create(name);
}

TEST(CefAppRenderAdapterTest, IsItsOwnRenderProcessHandler) {
  CefRefPtr<CefAppRenderAdapter> adapter = new CefAppRenderAdapter();
  EXPECT_TRUE(adapter->HasOneRef());
  CefRefPtr<CefRenderProcessHandler> first = adapter->GetRenderProcessHandler();
  CefRefPtr<CefRenderProcessHandler> second =
      adapter->GetRenderProcessHandler();
  EXPECT_EQ(static_cast<CefRenderProcessHandler*>(adapter.get()), first.get());
  EXPECT_EQ(first.get(), second.get());
  // One count shared by both interfaces.
  EXPECT_FALSE(adapter->HasOneRef());
  first = nullptr;
  second = nullptr;
  EXPECT_TRUE(adapter->HasOneRef());
}

TEST(CefAppRenderAdapterTest, ForwardsNothingBeforeTheScriptEngineIsReady) {
  CefRefPtr<CefAppRenderAdapter> adapter = new CefAppRenderAdapter();
  // With no router these must not touch their (null) arguments.
  adapter->OnContextCreated(nullptr, nullptr, nullptr);
  adapter->OnContextReleased(nullptr, nullptr, nullptr);
  EXPECT_FALSE(adapter->OnProcessMessageReceived(nullptr, nullptr, PID_BROWSER,
                                                 Message("cefQueryMsg")));
}

TEST(CefAppRenderAdapterTest, RouterIgnoresForeignMessages) {
  CefRefPtr<CefAppRenderAdapter> adapter = new CefAppRenderAdapter();
  adapter->OnWebKitInitialized();
  EXPECT_FALSE(adapter->OnProcessMessageReceived(nullptr, nullptr, PID_BROWSER,
                                                 Message("otherMsg")));
  EXPECT_FALSE(adapter->OnProcessMessageReceived(nullptr, nullptr, PID_BROWSER,
                                                 Message("cefQuery")));
}

// The router's own messages are claimed, whatever they answer.
TEST(CefAppRenderAdapterTest, RouterClaimsItsOwnMessages) {
  CefRefPtr<CefAppRenderAdapter> adapter = new CefAppRenderAdapter();
  adapter->OnWebKitInitialized();
  EXPECT_TRUE(adapter->OnProcessMessageReceived(nullptr, nullptr, PID_BROWSER,
                                                Message("cefQueryMsg")));
}

// What an entry point's own work throws stays inside it: that call is
// dropped, and the next one works.
TEST(CefAppRenderAdapterTest, AFailedCallIsDroppedAndTheNextWorks) {
  CefRefPtr<CefAppRenderAdapter> adapter = new CefAppRenderAdapter();
  CefRefPtr<CefProcessMessage> answer = Message("cefQueryMsg");
  {
    qln_test::FailingAllocations failing;
    adapter->OnWebKitInitialized();
  }
  EXPECT_FALSE(
      adapter->OnProcessMessageReceived(nullptr, nullptr, PID_BROWSER, answer));
  adapter->OnWebKitInitialized();
  EXPECT_TRUE(
      adapter->OnProcessMessageReceived(nullptr, nullptr, PID_BROWSER, answer));
}

// The probe counts every reference-counted object of the process: a second
// initialisation must free the first router, and the last release the rest.
TEST(CefAppRenderAdapterTest, HoldsOneRouterAndFreesEverythingAtLastRelease) {
  const int before = cef_probe::LiveObjects();
  CefAppRenderAdapter* raw = new CefAppRenderAdapter();
  raw->AddRef();
  raw->OnWebKitInitialized();
  const int with_router = cef_probe::LiveObjects();
  EXPECT_GT(with_router, before + 1);
  raw->OnWebKitInitialized();
  EXPECT_EQ(with_router, cef_probe::LiveObjects());
  raw->AddRef();
  EXPECT_FALSE(raw->Release());
  EXPECT_TRUE(raw->Release());
  EXPECT_EQ(before, cef_probe::LiveObjects());
}

}  // namespace
