// The renderer half of the message router: window.cefQuery and
// window.cefQueryCancel in every script context, and the page's callbacks
// when the answers come back.
#include <map>
#include <utility>
#include <vector>

#include "include/cef_v8.h"
#include "include/wrapper/cef_message_router.h"
#include "wrapper/message_router_protocol.h"

namespace {

using message_router::kAllRequests;

// Numbers each script context, puts the two query functions on its global object, and keeps a
// record of each query until it is settled. A query goes from Query through StartQuery to the
// browser process; the answer comes back to OnProcessMessageReceived, which finds the record by
// its two ids and posts the page's callback. OnContextCreated must run before a context can query,
// and OnContextReleased must run for its references to be dropped. The maps have no lock, so the
// calls have to stay on one thread, the renderer's.
class RendererSideRouter : public CefMessageRouterRendererSide {
 public:
  explicit RendererSideRouter(const CefMessageRouterConfig& config)
      : config_(config),
        query_message_(message_router::QueryMessageName(config)),
        cancel_message_(message_router::CancelMessageName(config)) {}
  RendererSideRouter(const RendererSideRouter&) = delete;
  RendererSideRouter& operator=(const RendererSideRouter&) = delete;

  int GetPendingCount(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefV8Context> context) override {
    const int context_id = context ? ContextId(context) : 0;
    // A context that was given but has no id must stop here: further on, id 0 means no context
    // filter and would count the queries of other contexts.
    if (context && !context_id)
      return 0;
    int count = 0;
    for (const auto& entry : pending_) {
      const Request& request = entry.second;
      if ((!browser || request.browser_id == browser->GetIdentifier()) &&
          (!context_id || entry.first.first == context_id)) {
        ++count;
      }
    }
    return count;
  }

  void OnContextCreated(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;

  // Drops the context's queries without calling their callbacks and tells the browser side with a
  // single message instead of one per query. A context that never got an id is ignored.
  void OnContextReleased(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override {
    const int context_id = ContextId(context);
    if (!context_id)
      return;
    bool had_pending = false;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->first.first == context_id) {
        had_pending = true;
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    if (had_pending && frame)
      SendCancel(frame, context_id, kAllRequests);
    // The functions in the context refer back to the router, so an entry left here would keep both
    // alive.
    contexts_.erase(context_id);
  }

  // An answer carries the context id at 0, the request id at 1 and a success flag at 2. On success
  // 3 is the result text; on failure 3 is the error code and 4 the error text. A null message or
  // another name returns false, which leaves it to other handlers.
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    if (!message || message->GetName().ToString() != query_message_)
      return false;
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    const std::pair<int, int> key(args->GetInt(0), args->GetInt(1));
    auto it = pending_.find(key);
    // The query may have been cancelled, or its context released, while the answer was on its way.
    // The message still belongs to this router, so it counts as handled.
    if (it == pending_.end())
      return true;
    const bool success = args->GetBool(2);
    // A copy, because the erase below destroys the stored record while its callbacks and context
    // are still needed.
    const Request request = it->second;
    // A failure ends even a persistent query. If one gets two successes and then a failure, the
    // third answer removes the record and a fourth would find nothing.
    if (!success || !request.persistent)
      pending_.erase(it);

    CefV8ValueList call_args;
    CefRefPtr<CefV8Value> function;
    if (success) {
      function = request.on_success;
      call_args.push_back(CefV8Value::CreateString(args->GetString(3)));
    } else {
      function = request.on_failure;
      call_args.push_back(CefV8Value::CreateInt(args->GetInt(3)));
      call_args.push_back(CefV8Value::CreateString(args->GetString(4)));
    }
    if (!function)
      return true;
    CefRefPtr<CefV8Context> context = request.context;
    // Posted so that page code does not run inside message handling. The captured references keep
    // the context and function alive until then, but the context may have been released meanwhile,
    // hence the check when the task runs.
    message_router::PostFunction(TID_RENDERER, [context, function, call_args] {
      if (context->IsValid())
        function->ExecuteFunctionWithContext(context, nullptr, call_args);
    });
    return true;
  }

  // From the window functions, in the context `context_id`.
  int StartQuery(CefRefPtr<CefV8Context> context,
                 int context_id,
                 const CefString& text,
                 bool persistent,
                 CefRefPtr<CefV8Value> on_success,
                 CefRefPtr<CefV8Value> on_failure) {
    CefRefPtr<CefFrame> frame = context->GetFrame();
    CefRefPtr<CefBrowser> browser = context->GetBrowser();
    // Nothing is recorded or sent; the script gets 0, which is not the id of a started query
    // because ids count from 1.
    if (!frame || !browser)
      return 0;
    const int request_id = next_request_id_++;
    // Stored before the message goes out, so that the record exists by the time an answer can
    // arrive.
    pending_[{context_id, request_id}] = {browser->GetIdentifier(), context,
                                          on_success, on_failure, persistent};
    CefRefPtr<CefProcessMessage> message =
        CefProcessMessage::Create(query_message_);
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    args->SetInt(0, context_id);
    args->SetInt(1, request_id);
    args->SetString(2, text);
    args->SetBool(3, persistent);
    frame->SendProcessMessage(PID_BROWSER, message);
    return request_id;
  }

  // Looks under the caller's own context id, so one context cannot cancel another's query: if
  // context 1 started request 5, a cancel from context 2 looks for {2, 5} and returns false. A
  // repeated cancel, or one after the final answer, also returns false and sends nothing.
  bool CancelQuery(CefRefPtr<CefV8Context> context,
                   int context_id,
                   int request_id) {
    if (!pending_.erase({context_id, request_id}))
      return false;
    if (CefRefPtr<CefFrame> frame = context->GetFrame())
      SendCancel(frame, context_id, request_id);
    return true;
  }

  const CefMessageRouterConfig& config() const { return config_; }

 private:
  struct Request {
    int browser_id = 0;
    CefRefPtr<CefV8Context> context;
    CefRefPtr<CefV8Value> on_success;
    CefRefPtr<CefV8Value> on_failure;
    bool persistent = false;
  };

  // Compares with IsSame because two CEF wrapper objects can stand for the same V8 context, so
  // pointers would not do. Returns 0 for an unknown context, as ids count from 1.
  int ContextId(CefRefPtr<CefV8Context> context) const {
    for (const auto& entry : contexts_) {
      if (entry.second->IsSame(context))
        return entry.first;
    }
    return 0;
  }

  void SendCancel(CefRefPtr<CefFrame> frame, int context_id, int request_id) {
    CefRefPtr<CefProcessMessage> message =
        CefProcessMessage::Create(cancel_message_);
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    args->SetInt(0, context_id);
    args->SetInt(1, request_id);
    frame->SendProcessMessage(PID_BROWSER, message);
  }

  const CefMessageRouterConfig config_;
  const std::string query_message_;
  const std::string cancel_message_;
  std::map<int, CefRefPtr<CefV8Context>> contexts_;
  // By (context id, request id).
  std::map<std::pair<int, int>, Request> pending_;
  int next_context_id_ = 1;
  // Shared by all contexts of this router, so two contexts do not get the same request id.
  int next_request_id_ = 1;
};

// window.cefQuery / window.cefQueryCancel of one context.
class QueryFunctions : public CefV8Handler {
 public:
  QueryFunctions(scoped_refptr<RendererSideRouter> router, int context_id)
      : router_(router), context_id_(context_id) {}
  QueryFunctions(const QueryFunctions&) = delete;
  QueryFunctions& operator=(const QueryFunctions&) = delete;

  // One handler serves both functions and tells them apart by the name they were created with.
  // Returning true with `exception` set makes CEF throw that text in the page; false means the
  // call was not handled.
  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override {
    CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
    if (!context)
      return false;
    if (name == router_->config().js_query_function)
      return Query(context, name, arguments, retval, exception);
    if (name == router_->config().js_cancel_function)
      return Cancel(context, name, arguments, retval, exception);
    return false;
  }

 private:
  bool Query(CefRefPtr<CefV8Context> context,
             const CefString& name,
             const CefV8ValueList& arguments,
             CefRefPtr<CefV8Value>& retval,
             CefString& exception) {
    // Functions and arrays are objects to V8 too, so IsObject alone would let them through.
    if (arguments.size() != 1 || !arguments[0]->IsObject() ||
        arguments[0]->IsFunction() || arguments[0]->IsArray()) {
      exception = "Invalid arguments; expecting a single object";
      return true;
    }
    CefRefPtr<CefV8Value> options = arguments[0];
    CefRefPtr<CefV8Value> request = options->GetValue("request");
    if (!request || !request->IsString()) {
      exception =
          "Invalid arguments; object member 'request' is required "
          "and must have type string";
      return true;
    }
    CefRefPtr<CefV8Value> on_success;
    CefRefPtr<CefV8Value> on_failure;
    CefRefPtr<CefV8Value> persistent;
    if (!OptionalMember(options, "onSuccess", &on_success, exception) ||
        !OptionalMember(options, "onFailure", &on_failure, exception) ||
        !OptionalMember(options, "persistent", &persistent, exception)) {
      return true;
    }
    if ((on_success && !on_success->IsFunction()) ||
        (on_failure && !on_failure->IsFunction())) {
      exception =
          "Invalid arguments; object members 'onSuccess' and "
          "'onFailure' must have type function";
      return true;
    }
    if (persistent && !persistent->IsBool()) {
      exception =
          "Invalid arguments; object member 'persistent' must have "
          "type boolean";
      return true;
    }
    const int request_id = router_->StartQuery(
        context, context_id_, request->GetStringValue(),
        persistent && persistent->GetBoolValue(), on_success, on_failure);
    retval = CefV8Value::CreateInt(request_id);
    return true;
  }

  bool Cancel(CefRefPtr<CefV8Context> context,
              const CefString& name,
              const CefV8ValueList& arguments,
              CefRefPtr<CefV8Value>& retval,
              CefString& exception) {
    if (arguments.size() != 1 || !arguments[0]->IsInt()) {
      exception = "Invalid arguments; expecting a single integer";
      return true;
    }
    retval = CefV8Value::CreateBool(router_->CancelQuery(
        context, context_id_, arguments[0]->GetIntValue()));
    return true;
  }

  // An absent member stays null; a present one, even undefined, must then
  // have its type.
  static bool OptionalMember(CefRefPtr<CefV8Value> options,
                             const char* key,
                             CefRefPtr<CefV8Value>* value,
                             CefString& exception) {
    if (!options->HasValue(key))
      return true;
    *value = options->GetValue(key);
    if (!*value) {
      exception = std::string("Invalid arguments; cannot read '") + key + "'";
      return false;
    }
    return true;
  }

  const scoped_refptr<RendererSideRouter> router_;
  const int context_id_;

  IMPLEMENT_REFCOUNTING(QueryFunctions);
};

// Creating functions and setting properties needs an entered V8 context, and Exit has to balance
// Enter. If entering fails, the context gets no id and no functions, and its later release finds
// nothing to do.
void RendererSideRouter::OnContextCreated(CefRefPtr<CefBrowser> browser,
                                          CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefV8Context> context) {
  if (!context || !context->Enter())
    return;
  const int context_id = next_context_id_++;
  contexts_[context_id] = context;
  CefRefPtr<CefV8Handler> functions = new QueryFunctions(this, context_id);
  CefRefPtr<CefV8Value> window = context->GetGlobal();
  // Scripts can neither replace nor delete the functions, and enumerating the window's properties
  // does not list them.
  const auto attributes = static_cast<CefV8Value::PropertyAttribute>(
      V8_PROPERTY_ATTRIBUTE_READONLY | V8_PROPERTY_ATTRIBUTE_DONTENUM |
      V8_PROPERTY_ATTRIBUTE_DONTDELETE);
  for (const CefString& name :
       {config_.js_query_function, config_.js_cancel_function}) {
    window->SetValue(name, CefV8Value::CreateFunction(name, functions),
                     attributes);
  }
  context->Exit();
}

}  // namespace

// static
CefRefPtr<CefMessageRouterRendererSide> CefMessageRouterRendererSide::Create(
    const CefMessageRouterConfig& config) {
  // Both names become properties of the window; with either one empty no router is made, so the
  // caller must test for null.
  if (config.js_query_function.empty() || config.js_cancel_function.empty())
    return nullptr;
  return new RendererSideRouter(config);
}
