// Starting the engine for a test program that acts as its browser process.
#ifndef QLN_TESTS_ENGINE_BROWSER_TEST_ENGINE_H_
#define QLN_TESTS_ENGINE_BROWSER_TEST_ENGINE_H_

#include <windows.h>

#include <string>

#include "gtest/gtest.h"
#include "include/cef_app.h"

// Starts the engine the way a host embeds it: own UI thread, no sandbox, and
// `subprocess_path` for its renderers and other sub-processes.
inline bool StartTestEngine(const std::wstring& subprocess_path) {
  CefSettings settings;
  settings.no_sandbox = 1;
  settings.multi_threaded_message_loop = 1;
  CefString(&settings.browser_subprocess_path) = subprocess_path;
  return CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings,
                       nullptr, nullptr);
}

// One engine for the whole program; a test that stops it itself says so
// through MarkStopped().
class TestEngineEnvironment : public ::testing::Environment {
 public:
  explicit TestEngineEnvironment(std::wstring subprocess_path)
      : subprocess_path_(std::move(subprocess_path)) {}

  void SetUp() override { ASSERT_TRUE(StartTestEngine(subprocess_path_)); }
  void TearDown() override {
    if (!stopped_)
      CefShutdown();
  }
  void MarkStopped() { stopped_ = true; }

 private:
  const std::wstring subprocess_path_;
  bool stopped_ = false;
};

#endif  // QLN_TESTS_ENGINE_BROWSER_TEST_ENGINE_H_
