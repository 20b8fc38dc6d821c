// A renderer of the test's own: its render process handler records what the
// engine tells it and reports on request, over process messages.
//   "report" -> "report" [event, event, ...]
//   "echo" [args...] -> "echo-reply" [came from the browser, read-only,
//                                     args...]
#include <windows.h>

#include <string>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_render_process_handler.h"

namespace {

// One object is both the app and its render process handler, so everything the engine reports in
// this process ends up in a single list, in the order it arrived.
class RecordingRendererApp : public CefApp, public CefRenderProcessHandler {
 public:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override {
    return this;
  }

  void OnWebKitInitialized() override { events_.push_back("webkit"); }
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefDictionaryValue> extra_info) override {
    events_.push_back("browser-created");
  }
  void OnContextCreated(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    // The page's scripts must find this already.
    context->GetGlobal()->SetValue("fromHandler", CefV8Value::CreateInt(1),
                                   V8_PROPERTY_ATTRIBUTE_NONE);
    // The suffix " same" is added only when the frame hands out the very context passed in. A
    // mismatch therefore shows in the report as a missing word, with no separate check here.
    events_.push_back("context-created " + frame->GetURL().ToString() +
                      (context->IsSame(frame->GetV8Context()) ? " same" : ""));
  }
  void OnContextReleased(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override {
    events_.push_back("context-released " + frame->GetURL().ToString());
  }
  void OnUncaughtException(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefV8Context> context,
                           CefRefPtr<CefV8Exception> exception,
                           CefRefPtr<CefV8StackTrace> stack_trace) override {
    events_.push_back("uncaught " + exception->GetMessage().ToString() +
                      " line " + std::to_string(exception->GetLineNumber()));
  }
  // Returns true for the two names it answers and false for the rest, which tells the engine that
  // the message was not handled here.
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    const std::string name = message->GetName().ToString();
    if (name == "report") {
      CefRefPtr<CefProcessMessage> reply = CefProcessMessage::Create("report");
      // events_ is not cleared after a report, so a second report repeats the earlier entries and
      // adds the new ones. With no events the reply has an empty list.
      for (size_t i = 0; i < events_.size(); ++i)
        reply->GetArgumentList()->SetString(i, events_[i]);
      frame->SendProcessMessage(PID_BROWSER, reply);
      return true;
    }
    if (name == "echo") {
      CefRefPtr<CefProcessMessage> reply =
          CefProcessMessage::Create("echo-reply");
      CefRefPtr<CefListValue> out = reply->GetArgumentList();
      // Slots 0 and 1 describe the delivery itself, so each argument is written two places further
      // on: argument 0 lands in slot 2.
      out->SetBool(0, source_process == PID_BROWSER);
      out->SetBool(1, message->IsReadOnly());
      CefRefPtr<CefListValue> in = message->GetArgumentList();
      for (size_t i = 0; i < in->GetSize(); ++i) {
        // Each value is copied with the setter of its own type, so the browser side can check that
        // types survive the trip both ways and not just the values.
        switch (in->GetType(i)) {
          case VTYPE_BOOL:
            out->SetBool(i + 2, in->GetBool(i));
            break;
          case VTYPE_INT:
            out->SetInt(i + 2, in->GetInt(i));
            break;
          case VTYPE_DOUBLE:
            out->SetDouble(i + 2, in->GetDouble(i));
            break;
          case VTYPE_STRING:
            out->SetString(i + 2, in->GetString(i));
            break;
          default:
            // A type not handled above becomes null instead of being skipped, which keeps the
            // later arguments at their expected positions.
            out->SetNull(i + 2);
        }
      }
      frame->SendProcessMessage(PID_BROWSER, reply);
      return true;
    }
    return false;
  }

 private:
  // Grows for the life of the process; nothing removes entries, even when a context is released.
  std::vector<std::string> events_;

  IMPLEMENT_REFCOUNTING(RecordingRendererApp);
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // The local reference keeps the app alive until CefExecuteProcess returns, and that result
  // becomes the exit code.
  CefRefPtr<CefApp> app = new RecordingRendererApp();
  return CefExecuteProcess(CefMainArgs(instance), app, nullptr);
}
