// The browser side of a page query: hands the request to the host, then
// answers "OK".
#ifndef QLN_LIBRARY_QUERY_HANDLER_H_
#define QLN_LIBRARY_QUERY_HANDLER_H_

#include <functional>
#include <string>

#include "include/wrapper/cef_message_router.h"

namespace qln {

// Gives an answer (UTF-8) to the router's callback of one query.
using ReplyFunction = std::function<void(std::string answer)>;
// Takes a request (UTF-8) and the way to answer it.
using QueryFunction =
    std::function<void(std::string request, ReplyFunction reply)>;

class QueryHandler : public CefMessageRouterBrowserSide::Handler {
 public:
  explicit QueryHandler(QueryFunction handler);

  QueryHandler(const QueryHandler&) = delete;
  QueryHandler& operator=(const QueryHandler&) = delete;

  // CefMessageRouterBrowserSide::Handler:
  bool OnQuery(CefRefPtr<CefBrowser> browser,
               CefRefPtr<CefFrame> frame,
               int64 query_id,
               const CefString& request,
               bool persistent,
               CefRefPtr<Callback> callback) override;

 private:
  const QueryFunction handler_;
};

// Calls `on_query` (when it holds a target) with the request, then replies
// "OK" whatever it did.
QueryFunction MakeQueryAdapter(std::function<void(std::string)> on_query);

// Passes the answer to `callback`'s Success.
ReplyFunction MakeReplyFunction(
    CefRefPtr<CefMessageRouterBrowserSide::Callback> callback);

}  // namespace qln

#endif  // QLN_LIBRARY_QUERY_HANDLER_H_
