#include "query_handler.h"

#include <utility>

#include "guarded_call.h"

namespace qln {

namespace {

constexpr char kQueryAnswer[] = "OK";

}  // namespace

QueryHandler::QueryHandler(QueryFunction handler)
    : handler_(std::move(handler)) {}

bool QueryHandler::OnQuery(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefFrame> frame,
                           int64 query_id,
                           const CefString& request,
                           bool persistent,
                           CefRefPtr<Callback> callback) {
  if (!handler_)
    return false;
  // The router sends the answer only after we return, so the page never hears
  // "OK" before the host's function is done. A query that cannot be handed
  // over is not taken.
  return RunGuarded([&] {
    std::string request_utf8 = request.ToString();
    handler_(std::move(request_utf8), MakeReplyFunction(callback));
  });
}

QueryFunction MakeQueryAdapter(std::function<void(std::string)> on_query) {
  return [on_query = std::move(on_query)](std::string request,
                                          ReplyFunction reply) {
    if (on_query)
      on_query(std::move(request));
    reply(kQueryAnswer);
  };
}

ReplyFunction MakeReplyFunction(
    CefRefPtr<CefMessageRouterBrowserSide::Callback> callback) {
  return [callback = std::move(callback)](std::string answer) {
    RunGuarded([&] { callback->Success(CefString(answer)); });
  };
}

}  // namespace qln
