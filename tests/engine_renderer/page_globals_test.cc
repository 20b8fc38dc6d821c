// The window functions a document's script has: alert, console, timers,
// location and document.title, seen through a fake page host.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "engine_thread.h"
#include "libcef/renderer/page_globals.h"
#include "libcef/renderer/page_host.h"
#include "libcef/renderer/v8_context_impl.h"

namespace {

using cef_engine::V8ContextImpl;

// Turns each call that changes something into one line of text, so a test can compare what reached
// the host, and in which order, with a single list. Getters leave no line.
class FakePageHost : public cef_engine::PageHost {
 public:
  std::string DocumentUrl() override { return "http://host/dir/page.html"; }
  std::string DocumentTitle() override { return title_; }
  void SetDocumentTitle(const std::string& title) override {
    title_ = title;
    Add("title " + title);
  }
  void Navigate(const std::string& url) override { Add("navigate " + url); }
  void ShowAlert(const std::string& text) override { Add("alert " + text); }
  void AddConsoleMessage(cef_log_severity_t level,
                         const std::string& message,
                         const std::string& source,
                         int line) override {
    // The level is written as its number: 2 is LOGSEVERITY_INFO and 4 is LOGSEVERITY_ERROR.
    Add("console " + std::to_string(level) + " " + message + " @" + source +
        ":" + std::to_string(line));
  }
  void AddUnloadListener(CefRefPtr<CefV8Value> listener) override {
    Add("unload listener " + listener->GetFunctionName().ToString());
  }
  void SetOnUnload(CefRefPtr<CefV8Value> handler) override {
    onunload_ = handler;
    // An empty reference means that the script removed its handler.
    Add(std::string("onunload ") + (handler ? "set" : "cleared"));
  }
  CefRefPtr<CefV8Value> GetOnUnload() override { return onunload_; }

  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(lock_);
    return events_;
  }

 private:
  void Add(const std::string& event) {
    std::lock_guard<std::mutex> lock(lock_);
    events_.push_back(event);
  }

  // Guards events_ only: script adds to it on the engine thread while the test reads it from its
  // own.
  std::mutex lock_;
  std::vector<std::string> events_;
  std::string title_ = "first";
  CefRefPtr<CefV8Value> onunload_;

  IMPLEMENT_REFCOUNTING(FakePageHost);
};

class PageGlobalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The context is created, used and released on the engine thread, so every step goes through
    // thread_.Run, which waits for the result.
    context_ = thread_.Run([this] {
      CefRefPtr<V8ContextImpl> context = new V8ContextImpl(nullptr, nullptr);
      cef_engine::InstallPageGlobals(context, host_);
      return context;
    });
  }
  void TearDown() override {
    thread_.Run([this] {
      if (context_)
        context_->ReleaseDocument();
      // Dropping the fixture's reference here keeps the release on the engine thread; left to the
      // destructor, it would happen on the test's thread.
      context_ = nullptr;
      return 0;
    });
  }

  // Runs page script; true when nothing was thrown out of it.
  bool Run(const std::string& code, int line = 1) {
    // Capturing by reference is fine because Run does not return before the task is done.
    return thread_.Run([&] {
      return context_->RunScript(code, "http://host/dir/page.html", line);
    });
  }
  std::string Eval(const std::string& code) {
    return thread_.Run([&] { return context_->EvalToText(code); });
  }

  // Declared first, so it is destroyed last and the thread outlives the host and the context.
  EngineThread thread_{TID_RENDERER};
  CefRefPtr<FakePageHost> host_ = new FakePageHost();
  CefRefPtr<V8ContextImpl> context_;
};

TEST_F(PageGlobalsTest, AlertConsoleTitleAndLocationReachTheHost) {
  ASSERT_TRUE(
      Run("alert('hi');\n"
          "console.log('a', 1, {});\n"
          "console.error('bad');\n"
          "document.title = 'second';\n"
          "location.href = 'other.html?x#y';\n"
          "window.location = '/root';\n",
          20));
  EXPECT_EQ((std::vector<std::string>{
                "alert hi",
                "console 2 a 1 [object Object] @http://host/dir/page.html:21",
                "console 4 bad @http://host/dir/page.html:22", "title second",
                "navigate http://host/dir/other.html?x#y",
                "navigate http://host/root"}),
            host_->Events());
  // The fake only records navigations and its address stays fixed, so location still gives the
  // first page after both assignments.
  EXPECT_EQ(
      "second|http://host/dir/page.html|http://host/dir/page.html",
      Eval("[document.title, location.href, String(location)].join('|')"));
  EXPECT_EQ("true",
            Eval("self === window && typeof window.alert == 'function'"));
}

// Only unload handlers are kept, and only functions; onunload reads back
// what the frame holds.
TEST_F(PageGlobalsTest, UnloadHandlersReachTheHost) {
  ASSERT_TRUE(
      Run("addEventListener('unload', function byListener() {});\n"
          "addEventListener('load', function onLoad() {});\n"
          "addEventListener('unload', 'not a function');\n"
          "window.onunload = function byProperty() {};\n"));
  EXPECT_EQ("byProperty", Eval("window.onunload.name"));
  ASSERT_TRUE(Run("window.onunload = null;"));
  EXPECT_EQ("null", Eval("String(window.onunload)"));
  // The load listener and the string passed as a listener leave no event.
  EXPECT_EQ((std::vector<std::string>{"unload listener byListener",
                                      "onunload set", "onunload cleared"}),
            host_->Events());
}

TEST_F(PageGlobalsTest, TimersRunInOrderWithTheirArgumentsUntilCleared) {
  // Nothing runs inside the script itself.
  EXPECT_EQ("", thread_.Run([&] {
    // The script and the reading of its log share one task, so no timer can run between them and
    // the log must still be empty.
    EXPECT_TRUE(context_->RunScript(
        "var log = [];\n"
        "setTimeout(function(a, b) { log.push('late' + a + b); }, 30, 1, 2);\n"
        "setTimeout(function() { log.push('soon'); }, 0);\n"
        "var dropped = setTimeout(function() { log.push('dropped'); }, 10);\n"
        "clearTimeout(dropped);\n"
        "setTimeout(\"log.push('text')\", 5);\n"
        "var ticks = 0;\n"
        "var every = setInterval(function() {\n"
        "  if (++ticks == 3) { clearInterval(every); log.push('ticks'); }\n"
        "}, 1);\n",
        "http://host/dir/page.html", 1));
    return context_->EvalToText("log.join()");
  }));
  // Each poll is a task of its own, which leaves the loop free to run timers in between.
  EXPECT_TRUE(thread_.WaitFor([&] {
    const std::string log = context_->EvalToText("log.join()");
    return log.find("late12") != std::string::npos &&
           log.find("ticks") != std::string::npos;
  }));
  // Time for a timer that was not cleared, or one tick too many, to show.
  thread_.Run([] {
    // Sleeping on the engine thread lets the remaining delays pass, and the Flush after it gives
    // whatever fell due the chance to run before the log is read.
    Sleep(50);
    return 0;
  });
  thread_.Flush();
  const std::string log = Eval("log.join()");
  // One-shot timers run by due time; the interval's ticks interleave.
  EXPECT_EQ(0u, log.find("soon")) << log;
  // Their delays are 5 and 30 ms; "late12" is 'late' joined with the timer's extra arguments 1 and
  // 2.
  EXPECT_LT(log.find("text"), log.find("late12")) << log;
  EXPECT_EQ(std::string::npos, log.find("dropped")) << log;
  // Entries are commas plus one: soon, text, ticks and late12 make four.
  EXPECT_EQ(4, std::count(log.begin(), log.end(), ',') + 1) << log;
  // The interval clears itself from inside its own callback at the third tick, so a count of 4
  // would mean that it ran on.
  EXPECT_EQ("3", Eval("ticks"));
}

TEST_F(PageGlobalsTest,
       ScriptErrorsStayInTheirScriptAndTimersDieWithTheDocument) {
  std::vector<std::string> uncaught;
  thread_.Run([&] {
    // The sink runs on the engine thread, so it is also set there.
    context_->set_uncaught_exception_sink([&](CefRefPtr<CefV8Exception> e) {
      uncaught.push_back(e->GetMessage().ToString());
    });
    return 0;
  });
  EXPECT_FALSE(Run("throw new TypeError('first');"));
  // The context must still run script after the error before it.
  EXPECT_TRUE(Run("var after = 1;"));
  ASSERT_TRUE(Run("setTimeout(function() { throw 'in timer'; }, 0);"));
  // The first entry comes from the script that threw and the second from the timer, which has no
  // caller to report to.
  EXPECT_TRUE(thread_.WaitFor([&] { return uncaught.size() == 2; }));
  // The document goes in the very task that set this timer.
  thread_.Run([&] {
    EXPECT_TRUE(context_->RunScript(
        "setTimeout(function() { alert('never'); }, 20);", "page.html", 1));
    // TearDown calls this again on the same context, so a second call has to be harmless.
    context_->ReleaseDocument();
    return 0;
  });
  thread_.Run([] {
    // 80 ms is well past the timer's 20, so a timer that survived the document would be due by the
    // Flush.
    Sleep(80);
    return 0;
  });
  thread_.Flush();
  ASSERT_EQ(2u, uncaught.size());
  EXPECT_EQ("Uncaught TypeError: first", uncaught[0]);
  // A thrown string has no error type, so the message holds only its text.
  EXPECT_EQ("Uncaught in timer", uncaught[1]);
  // An alert from the dead document would show up as "alert never".
  for (const std::string& event : host_->Events())
    EXPECT_EQ(std::string::npos, event.find("never"));
}

}  // namespace
