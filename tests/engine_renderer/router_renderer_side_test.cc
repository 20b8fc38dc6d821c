// The renderer half of the message router in a real script context with a
// fake frame: the page functions' argument checks, what travels to the
// browser, answers reaching the page later, and cancellations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_thread.h"
#include "include/wrapper/cef_message_router.h"
#include "libcef/renderer/v8_context_impl.h"
#include "router_fakes.h"

namespace {

using cef_engine::V8ContextImpl;

// Runs page code against the renderer-side router in a real V8 context, with the test playing the
// browser process. Eval calls the page functions, the queries they send are recorded by frame_,
// and Answer delivers a reply as the browser side would. Router and contexts are used on one
// EngineThread. The router calls the page's functions from a later task, so tests Flush before
// they look at what the page received.
class RouterRendererSideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    thread_.Run([this] {
      router_ = CefMessageRouterRendererSide::Create(CefMessageRouterConfig());
      context_ = NewContext();
      return 0;
    });
  }
  void TearDown() override {
    thread_.Run([this] {
      // A test may have released context_ itself, and it must not be released a second time.
      if (context_->IsValid())
        Release(context_);
      context_ = nullptr;
      router_ = nullptr;
      return 0;
    });
  }

  // Engine thread only.
  CefRefPtr<V8ContextImpl> NewContext() {
    CefRefPtr<V8ContextImpl> context = new V8ContextImpl(browser_, frame_);
    // The context has to be entered while the router adds its functions to the page's window.
    cef_engine::ScopedContextEntry entry(context.get());
    router_->OnContextCreated(browser_, frame_, context);
    return context;
  }
  void Release(CefRefPtr<V8ContextImpl> context) {
    // The router goes first, while the document is still there, and cancels the context's open
    // queries.
    router_->OnContextReleased(browser_, frame_, context);
    context->ReleaseDocument();
  }

  std::string Eval(const std::string& code,
                   CefRefPtr<V8ContextImpl> context = nullptr) {
    return thread_.Run(
        [&] { return (context ? context : context_)->EvalToText(code); });
  }
  // The browser process answers request `request_id` of context 1.
  bool Answer(int request_id,
              bool success,
              const std::string& text,
              int code = 0) {
    return thread_.Run([&] {
      CefRefPtr<CefProcessMessage> message =
          CefProcessMessage::Create("cefQueryMsg");
      CefRefPtr<CefListValue> args = message->GetArgumentList();
      args->SetInt(0, 1);
      args->SetInt(1, request_id);
      args->SetBool(2, success);
      // The fourth argument depends on the outcome: the text after success, the code after
      // failure, with the text then moving to the fifth. Answer(2, false, "no", -1) sends 1, 2,
      // false, -1, "no".
      if (success) {
        args->SetString(3, text);
      } else {
        args->SetInt(3, code);
        args->SetString(4, text);
      }
      return router_->OnProcessMessageReceived(browser_, frame_, PID_BROWSER,
                                               message);
    });
  }
  // Without a context the count takes in all contexts of the browser.
  int Pending(CefRefPtr<V8ContextImpl> context = nullptr) {
    return thread_.Run(
        [&] { return router_->GetPendingCount(browser_, context); });
  }

  EngineThread thread_{TID_RENDERER};
  CefRefPtr<FakeBrowser> browser_ = new FakeBrowser(4);
  CefRefPtr<FakeFrame> frame_ = new FakeFrame(browser_, true);
  CefRefPtr<CefMessageRouterRendererSide> router_;
  CefRefPtr<V8ContextImpl> context_;
};

TEST_F(RouterRendererSideTest, CreateNeedsBothFunctionNames) {
  CefMessageRouterConfig config;
  EXPECT_EQ("cefQuery", config.js_query_function.ToString());
  EXPECT_EQ("cefQueryCancel", config.js_cancel_function.ToString());
  config.js_query_function = "";
  EXPECT_FALSE(CefMessageRouterRendererSide::Create(config));
  EXPECT_FALSE(CefMessageRouterBrowserSide::Create(config));
  // Starts from the defaults again, so that only the cancel name is empty in the last check.
  config = CefMessageRouterConfig();
  config.js_cancel_function = "";
  EXPECT_FALSE(CefMessageRouterRendererSide::Create(config));
}

TEST_F(RouterRendererSideTest, WrongArgumentsThrowAndSendNothing) {
  // A member that is present must have the right type, so undefined and null are refused where
  // leaving the member out is allowed.
  const char* calls[] = {
      "cefQuery()",
      "cefQuery('text')",
      "cefQuery({})",
      "cefQuery({request: 1})",
      "cefQuery({request: 'a', onSuccess: 1})",
      "cefQuery({request: 'a', onFailure: 'f'})",
      "cefQuery({request: 'a', persistent: 'yes'})",
      "cefQuery({request: 'a', onSuccess: undefined})",
      "cefQuery({request: 'a', onFailure: undefined})",
      "cefQuery({request: 'a', persistent: undefined})",
      "cefQuery({request: 'a', onSuccess: null})",
      "cefQuery({request: 'a', persistent: null})",
      "cefQuery({request: 'a'}, 2)",
      "cefQuery(function() {})",
      "cefQueryCancel()",
      "cefQueryCancel('1')",
  };
  for (const char* call : calls) {
    // The script's value is that of the last expression it ran, 'threw' when the catch block was
    // reached.
    EXPECT_EQ("threw", Eval(std::string("try { ") + call +
                            "; 'no throw' } catch (e) { 'threw' }"))
        << call;
  }
  EXPECT_TRUE(frame_->Sent().empty());
  // The third part is empty because Object.keys lists only enumerable properties: the functions
  // exist but don't show up when a page walks its window.
  EXPECT_EQ("function,function,",
            Eval("typeof cefQuery + ',' + typeof cefQueryCancel + ',' + "
                 "Object.keys(window).filter(function(k) {"
                 "  return k.indexOf('cefQuery') == 0; }).join()"));
}

TEST_F(RouterRendererSideTest, QueriesTravelAndAnswersReachThePageLater) {
  EXPECT_EQ(
      "1,2",
      Eval("var got = [];\n"
           "function ok(r) { got.push('ok:' + r); }\n"
           "function fail(c, m) { got.push('fail:' + c + ':' + m); }\n"
           "[cefQuery({request: 'ping', onSuccess: ok, onFailure: fail}),\n"
           " cefQuery({request: '', onFailure: fail, persistent: "
           "false})].join()"));
  // The second query shows that an empty request is valid and that onSuccess may be left out.
  EXPECT_EQ((std::vector<std::string>{"browser cefQueryMsg 1|1|ping|false",
                                      "browser cefQueryMsg 1|2||false"}),
            frame_->Sent());
  EXPECT_EQ(2, Pending(context_));

  // The answer is handed over now; the page hears of it from a task.
  const std::string right_after = thread_.Run([&] {
    // Delivered and read in one task, so the page's function has had no chance to run in between.
    CefRefPtr<CefProcessMessage> message =
        CefProcessMessage::Create("cefQueryMsg");
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    args->SetInt(0, 1);
    args->SetInt(1, 1);
    args->SetBool(2, true);
    args->SetString(3, "pong");
    router_->OnProcessMessageReceived(browser_, frame_, PID_BROWSER, message);
    return context_->EvalToText("got.join()");
  });
  EXPECT_EQ("", right_after);
  EXPECT_TRUE(Answer(2, false, "no", -1));
  thread_.Flush();
  // The failure reaches the page with both its code and its text, after the earlier success.
  EXPECT_EQ("ok:pong,fail:-1:no", Eval("got.join()"));
  EXPECT_EQ(0, Pending());

  // Answers nobody waits for are still the router's; other messages not.
  EXPECT_TRUE(Answer(1, true, "again"));
  EXPECT_FALSE(thread_.Run([&] {
    return router_->OnProcessMessageReceived(
        browser_, frame_, PID_BROWSER, CefProcessMessage::Create("other"));
  }));
  thread_.Flush();
  EXPECT_EQ("ok:pong,fail:-1:no", Eval("got.join()"));
}

TEST_F(RouterRendererSideTest,
       PersistentQueriesStayUntilCanceledByPageOrRelease) {
  EXPECT_EQ("1", Eval("var got = [];\n"
                      "var id = cefQuery({request: 'watch', persistent: true,\n"
                      "  onSuccess: function(r) { got.push(r); }});\n"
                      "id"));
  Answer(1, true, "a");
  Answer(1, true, "b");
  thread_.Flush();
  EXPECT_EQ("a,b", Eval("got.join()"));
  // Two answers were delivered and the query is still there, as only a cancellation or a release
  // ends it.
  EXPECT_EQ(1, Pending());
  frame_->ClearSent();
  EXPECT_EQ("true,false",
            Eval("[cefQueryCancel(id), cefQueryCancel(id)].join()"));
  // The second cancel finds no query, returns false and sends nothing, so there is one message for
  // two calls.
  EXPECT_EQ(std::vector<std::string>{"browser cefQueryCancelMsg 1|1"},
            frame_->Sent());
  Answer(1, true, "c");
  thread_.Flush();
  EXPECT_EQ("a,b", Eval("got.join()"));

  // A second context keeps its own queries; releasing the first cancels all
  // of the first's at once.
  CefRefPtr<V8ContextImpl> second = thread_.Run([&] { return NewContext(); });
  Eval("cefQuery({request: 'x', persistent: true})", second);
  Eval(
      "cefQuery({request: 'y', persistent: true});"
      "cefQuery({request: 'z'})");
  EXPECT_EQ(2, Pending(context_));
  EXPECT_EQ(1, Pending(second));
  frame_->ClearSent();
  thread_.Run([&] {
    Release(context_);
    return 0;
  });
  // One message with -1 stands for both "y" and "z"; they aren't canceled one by one.
  EXPECT_EQ(std::vector<std::string>{"browser cefQueryCancelMsg 1|-1"},
            frame_->Sent());
  EXPECT_EQ(0, Pending(context_));
  // The query left is "x" of the second context.
  EXPECT_EQ(1, Pending());
  // Context 1 is gone, but the router still claims a message addressed to it.
  EXPECT_TRUE(Answer(3, true, "after release"));
  thread_.Flush();
  // TearDown releases only context_, so the test has to release the second context itself.
  thread_.Run([&] {
    Release(second);
    return 0;
  });
  EXPECT_EQ(0, Pending());
}

}  // namespace
