#include "query_handler.h"

#include <utility>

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
  std::string request_utf8 = request.ToString();
  // The router sends the answer only after we return, so the page never hears
  // "OK" before the host's function is done.
  handler_(std::move(request_utf8), MakeReplyFunction(callback));
  return true;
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
    callback->Success(CefString(answer));
  };
}

}  // namespace qln
