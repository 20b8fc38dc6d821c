/*
 * Checks how RunSubprocess calls the engine, without starting one. The fixture passes it a fake
 * execute function, which copies its arguments into a record and returns a preset result; the
 * tests then compare both with what each process kind should give.
 */
#include "subprocess_entry.h"

#include <gtest/gtest.h>

#include <climits>

#include "cef_app_render_adapter.h"

namespace {

// What the stand-in for CefExecuteProcess saw, and what it answers.
struct ExecuteRecord {
  int calls = 0;
  HINSTANCE instance = nullptr;
  CefRefPtr<CefApp> app;
  // Starts non-null, so the tests' null checks pass only if the fake was really handed null.
  void* sandbox_info = reinterpret_cast<void*>(1);
  int result = 0;
};

// A plain function pointer carries no state, so the fake finds the running test's record here; it
// is set only between SetUp and TearDown.
ExecuteRecord* g_record = nullptr;

int FakeExecuteProcess(const CefMainArgs& args,
                       CefRefPtr<CefApp> application,
                       void* windows_sandbox_info) {
  ++g_record->calls;
  g_record->instance = args.instance;
  g_record->app = application;
  g_record->sandbox_info = windows_sandbox_info;
  return g_record->result;
}

class SubprocessEntryTest : public testing::Test {
 protected:
  void SetUp() override { g_record = &record_; }
  void TearDown() override { g_record = nullptr; }

  int Run(ProcessKind kind, int engine_result) {
    record_.result = engine_result;
    return RunSubprocess(CefMainArgs(instance_), kind, &FakeExecuteProcess);
  }

  const HINSTANCE instance_ = GetModuleHandleW(nullptr);
  ExecuteRecord record_;
};

TEST_F(SubprocessEntryTest, RendererGetsTheAdapterAndNoSandbox) {
  Run(kRenderer, 0);
  EXPECT_EQ(1, record_.calls);
  EXPECT_EQ(instance_, record_.instance);
  EXPECT_EQ(nullptr, record_.sandbox_info);
  // Stops the test on a null application, which the lines below would dereference.
  ASSERT_TRUE(record_.app);
  EXPECT_NE(nullptr, dynamic_cast<CefAppRenderAdapter*>(record_.app.get()));
  // The entry kept no reference of its own once it returned.
  EXPECT_TRUE(record_.app->HasOneRef());
}

TEST_F(SubprocessEntryTest, OtherKindsRunWithoutApplication) {
  Run(kOther, 0);
  EXPECT_EQ(1, record_.calls);
  EXPECT_FALSE(record_.app);
  EXPECT_EQ(nullptr, record_.sandbox_info);
}

TEST_F(SubprocessEntryTest, EngineResultIsTheExitCode) {
  // Includes both ends of int, so clamping or dropping the sign would show.
  for (int engine_result : {0, 1, 7, -1, -2, INT_MAX, INT_MIN}) {
    for (ProcessKind kind : {kRenderer, kOther}) {
      EXPECT_EQ(engine_result, Run(kind, engine_result))
          << "kind " << kind << " result " << engine_result;
    }
  }
}

}  // namespace
