/*
 * Creates one page server on first use and adds its routes before a caller gets the reference.
 */
#include "test_pages.h"

namespace qln_test {

HttpServer& Pages() {
  static HttpServer server;
  // A static's initialiser runs once, and other threads arriving meanwhile wait for it, so the
  // routes are neither added twice nor seen half done.
  static const bool routed = [] {
    server.Route(
        "/plain",
        "<html><head><title>plain</title></head><body>plain</body></html>");
    server.Route("/query-on-load",
                 "<html><body><script>cefQuery({request: 'loaded'});</script>"
                 "</body></html>");
    server.Route("/answer-on-load",
                 "<html><body><script>cefQuery({request: 'loaded', onSuccess: "
                 "function(r) { window.answer = r; }});</script></body></html>");
    server.Route(
        "/query-on-unload",
        "<html><body><script>addEventListener('unload', function() "
        "{ cefQuery({request: 'unloading'}); });</script></body></html>");
    return true;
  }();
  (void)routed;
  return server;
}

}  // namespace qln_test
