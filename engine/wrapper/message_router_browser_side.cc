// The browser half of the message router: offers page queries to handlers
// and carries their answers back.
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "include/wrapper/cef_message_router.h"
#include "wrapper/message_router_protocol.h"

namespace {

using message_router::kAllRequests;
using message_router::kCanceledErrorCode;
using message_router::kCanceledErrorMessage;

class BrowserSideRouter;

// The answer channel of one query offered to one handler. Success and
// Failure may come from any thread, also during OnQuery: the answer is sent
// afterwards from a task on the UI thread.
class QueryCallback : public CefMessageRouterBrowserSide::Callback {
 public:
  // The id is shared by all handlers offered the same query, but each of them gets its own
  // callback object. The reference to the router keeps it alive for as long as a handler holds the
  // callback.
  QueryCallback(scoped_refptr<BrowserSideRouter> router, int64 query_id)
      : router_(router), query_id_(query_id) {}
  QueryCallback(const QueryCallback&) = delete;
  QueryCallback& operator=(const QueryCallback&) = delete;

  void Success(const CefString& response) override;
  void Failure(int error_code, const CefString& error_message) override;

 private:
  const scoped_refptr<BrowserSideRouter> router_;
  const int64 query_id_;

  IMPLEMENT_REFCOUNTING(QueryCallback);
};

// Keeps the table of queries that a handler has accepted but not finished. A query message from
// the renderer goes through OfferQuery, which asks the handlers in order and stores the query
// under the first that accepts. The handler's callback later posts a task that ends in Answer,
// which sends the result to the query's frame. Cancellations of every kind go through CancelWhere
// and differ only in which queries they match and whether the page is told. The table has no lock,
// so code that touches it belongs on the UI thread, where answers are posted.
class BrowserSideRouter : public CefMessageRouterBrowserSide {
 public:
  explicit BrowserSideRouter(const CefMessageRouterConfig& config)
      : query_message_(message_router::QueryMessageName(config)),
        cancel_message_(message_router::CancelMessageName(config)) {}
  // Takes back what this router still has counted in the probe, so the total does not keep queries
  // of a router that is gone.
  ~BrowserSideRouter() override { cef_probe_pending_query_delta(-reported_); }
  BrowserSideRouter(const BrowserSideRouter&) = delete;
  BrowserSideRouter& operator=(const BrowserSideRouter&) = delete;

  bool AddHandler(Handler* handler, bool first) override {
    // Refusing duplicates means a handler is asked at most once per query and one RemoveHandler is
    // enough to take it out.
    if (!handler || IsRegistered(handler))
      return false;
    handlers_.insert(first ? handlers_.begin() : handlers_.end(), handler);
    return true;
  }

  bool RemoveHandler(Handler* handler) override {
    auto it = std::find(handlers_.begin(), handlers_.end(), handler);
    if (it == handlers_.end())
      return false;
    handlers_.erase(it);
    // The handler is already off the list here, so a query arriving while it hears of its
    // cancellations is not offered to it again. Its pointer is still used for those calls and has
    // to stay valid until this method returns.
    CancelWhere([handler](const Query& q) { return q.handler == handler; },
                true);
    return true;
  }

  void CancelPending(CefRefPtr<CefBrowser> browser, Handler* handler) override {
    CancelWhere([this, browser, handler](
                    const Query& q) { return Matches(q, browser, handler); },
                true);
  }

  // Uses the same matching as CancelPending, so it counts what that call would cancel with the
  // same arguments.
  int GetPendingCount(CefRefPtr<CefBrowser> browser,
                      Handler* handler) override {
    return static_cast<int>(
        std::count_if(pending_.begin(), pending_.end(), [&](const auto& entry) {
          return Matches(entry.second, browser, handler);
        }));
  }

  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override {
    CancelBrowser(browser);
  }

  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser) override {
    CancelBrowser(browser);
  }

  void OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefFrame> frame) override {
    // Only a navigation of the main frame cancels; one in a subframe leaves all the browser's
    // queries pending, including the subframe's own.
    if (frame && frame->IsMain())
      CancelBrowser(browser);
  }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    if (!message)
      return false;
    const std::string name = message->GetName().ToString();
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    // Messages with other names return false, which leaves them to the caller. A missing argument
    // reads as 0, false or an empty string.
    if (name == query_message_) {
      OfferQuery(browser, frame, args->GetInt(0), args->GetInt(1),
                 args->GetString(2), args->GetBool(3));
      return true;
    }
    if (name == cancel_message_) {
      const int context_id = args->GetInt(0);
      const int request_id = args->GetInt(1);
      // Without a browser the id is -1, the same value OfferQuery stores for such a query, so the
      // two still match.
      const int browser_id = browser ? browser->GetIdentifier() : -1;
      CancelWhere(
          [=](const Query& q) {
            // Context and request ids are compared together with the browser's id, so equal
            // numbers from another browser do not match.
            return q.browser_id == browser_id && q.context_id == context_id &&
                   (request_id == kAllRequests || q.request_id == request_id);
          },
          false);
      // The message was meant for this router even if nothing matched, for example because the
      // query had already been answered.
      return true;
    }
    return false;
  }

  // From a QueryCallback's task, on the UI thread.
  void Answer(int64 query_id,
              const QueryCallback* callback,
              bool success,
              int error_code,
              const CefString& text) {
    auto it = pending_.find(query_id);
    // The id alone is not enough. If handler A declines and B accepts, both hold callbacks for the
    // same id, but only B's is in the table, so a late answer from A is dropped. An answer to a
    // finished or canceled query finds no entry and is dropped too.
    if (it == pending_.end() || it->second.callback.get() != callback)
      return;
    // A copy, since the erase below destroys the entry while its frame and ids are still needed.
    const Query query = it->second;
    // A persistent query stays pending after a success and can be answered repeatedly; a failure
    // ends it as it ends any other.
    if (!success || !query.persistent) {
      pending_.erase(it);
      ReportPending();
    }
    SendAnswer(query.frame, query.context_id, query.request_id, success,
               error_code, text);
  }

 private:
  struct Query {
    // The references keep browser and frame usable for the cancel call, while the handler below is
    // a plain pointer that is not owned.
    CefRefPtr<CefBrowser> browser;
    int browser_id = 0;
    CefRefPtr<CefFrame> frame;
    int context_id = 0;
    int request_id = 0;
    bool persistent = false;
    Handler* handler = nullptr;
    CefRefPtr<QueryCallback> callback;
  };

  bool IsRegistered(Handler* handler) const {
    return std::find(handlers_.begin(), handlers_.end(), handler) !=
           handlers_.end();
  }

  // A null browser or handler matches everything, so passing null for both selects every pending
  // query.
  static bool Matches(const Query& query,
                      CefRefPtr<CefBrowser> browser,
                      Handler* handler) {
    return (!browser || query.browser_id == browser->GetIdentifier()) &&
           (!handler || query.handler == handler);
  }

  void OfferQuery(CefRefPtr<CefBrowser> browser,
                  CefRefPtr<CefFrame> frame,
                  int context_id,
                  int request_id,
                  const CefString& request,
                  bool persistent) {
    // Taken once per query, not per handler, so a query that everybody declines also uses up an
    // id.
    const int64 query_id = next_query_id_++;
    // A handler may add or remove handlers while it is asked.
    const std::vector<Handler*> handlers = handlers_;
    for (Handler* handler : handlers) {
      // The loop runs over a copy, so a handler removed by an earlier one in the same round is
      // still in it and must be skipped. One added during the round is not asked until the next
      // query.
      if (!IsRegistered(handler))
        continue;
      CefRefPtr<QueryCallback> callback = new QueryCallback(this, query_id);
      if (handler->OnQuery(browser, frame, query_id, request, persistent,
                           callback)) {
        // The entry is stored only after OnQuery returns. An answer given inside OnQuery still
        // finds it, because the callback posts a task instead of calling Answer directly.
        pending_[query_id] = {
            browser,    browser ? browser->GetIdentifier() : -1,
            frame,      context_id,
            request_id, persistent,
            handler,    callback};
        ReportPending();
        return;
      }
    }
    // Reached when no handler accepted, also when there are none; the page gets a failure at once
    // and nothing becomes pending.
    SendAnswer(frame, context_id, request_id, false, kCanceledErrorCode,
               message_router::kUnhandledErrorMessage);
  }

  // The page is not told, as its document is going away; the handlers still are.
  void CancelBrowser(CefRefPtr<CefBrowser> browser) {
    if (!browser)
      return;
    const int browser_id = browser->GetIdentifier();
    CancelWhere(
        [browser_id](const Query& q) { return q.browser_id == browser_id; },
        false);
  }

  // Each canceled query leaves the table before its handler hears of it, so
  // it is canceled once whatever the handler does meanwhile.
  void CancelWhere(const std::function<bool(const Query&)>& matches,
                   bool tell_page) {
    // The copies hold the browser, frame and callback alive after the erase, until the handlers
    // have been called.
    std::vector<std::pair<int64, Query>> canceled;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (matches(it->second)) {
        canceled.emplace_back(it->first, it->second);
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    // The probe is brought up to date before any handler runs, since a handler may call back into
    // the router and change the table again.
    ReportPending();
    for (auto& entry : canceled) {
      const Query& query = entry.second;
      if (tell_page) {
        SendAnswer(query.frame, query.context_id, query.request_id, false,
                   kCanceledErrorCode, kCanceledErrorMessage);
      }
      query.handler->OnQueryCanceled(query.browser, query.frame, entry.first);
    }
  }

  void SendAnswer(CefRefPtr<CefFrame> frame,
                  int context_id,
                  int request_id,
                  bool success,
                  int error_code,
                  const CefString& text) {
    // A query that came without a frame has nowhere to send its answer.
    if (!frame)
      return;
    // Never null: Create refuses only an empty name, and this one ends in "Msg" whatever the
    // configuration.
    CefRefPtr<CefProcessMessage> message =
        CefProcessMessage::Create(query_message_);
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    args->SetInt(0, context_id);
    args->SetInt(1, request_id);
    args->SetBool(2, success);
    // Index 2 tells the receiver how to read the rest: a success has its text at 3, a failure has
    // the code at 3 and the text at 4.
    if (success) {
      args->SetString(3, text);
    } else {
      args->SetInt(3, error_code);
      args->SetString(4, text);
    }
    frame->SendProcessMessage(PID_RENDERER, message);
  }

  // Tells the test probe how the number of pending queries changed.
  void ReportPending() {
    const int now = static_cast<int>(pending_.size());
    // Sends a difference, not a total: going from 3 pending queries to 1 reports -2. With no
    // change it reports 0.
    cef_probe_pending_query_delta(now - reported_);
    reported_ = now;
  }

  const std::string query_message_;
  const std::string cancel_message_;
  std::vector<Handler*> handlers_;
  std::map<int64, Query> pending_;
  int reported_ = 0;
  int64 next_query_id_ = 1;
};

void QueryCallback::Success(const CefString& response) {
  scoped_refptr<BrowserSideRouter> router = router_;
  // Holding the callback until the task has run keeps its address from being reused by a newer
  // callback, which the pointer comparison in Answer relies on.
  CefRefPtr<QueryCallback> self(this);
  const int64 query_id = query_id_;
  message_router::PostFunction(TID_UI, [router, self, query_id, response] {
    router->Answer(query_id, self.get(), true, 0, response);
  });
}

void QueryCallback::Failure(int error_code, const CefString& error_message) {
  scoped_refptr<BrowserSideRouter> router = router_;
  CefRefPtr<QueryCallback> self(this);
  const int64 query_id = query_id_;
  // The values are captured by copy, because the handler's string may be gone when the task runs.
  message_router::PostFunction(
      TID_UI, [router, self, query_id, error_code, error_message] {
        router->Answer(query_id, self.get(), false, error_code, error_message);
      });
}

}  // namespace

// static
CefRefPtr<CefMessageRouterBrowserSide> CefMessageRouterBrowserSide::Create(
    const CefMessageRouterConfig& config) {
  // Empty names would reduce both message names to "Msg", and queries could not be told from
  // cancellations.
  if (config.js_query_function.empty() || config.js_cancel_function.empty())
    return nullptr;
  return new BrowserSideRouter(config);
}
