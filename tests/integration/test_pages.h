// Pages that the browser tests load, served from one loopback server.
#ifndef QLN_TESTS_INTEGRATION_TEST_PAGES_H_
#define QLN_TESTS_INTEGRATION_TEST_PAGES_H_

#include "test_support.h"

namespace qln_test {

// The process-wide page server, with the common pages routed:
//   /plain          a page with a title and no script
//   /query-on-load  sends the query "loaded"
//   /answer-on-load sends the query "loaded", keeps the answer in `answer`
//   /query-on-unload sends the query "unloading" from its unload handler
HttpServer& Pages();

}  // namespace qln_test

#endif  // QLN_TESTS_INTEGRATION_TEST_PAGES_H_
