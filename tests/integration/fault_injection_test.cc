// A failure inside work that the engine runs on its UI thread drops that one
// operation: the host's process lives on and the next operation works. The
// failure is injected by redirecting qln_cef.dll's import of malloc, so that
// the library's own large allocations fail while the engine's do not.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>

#include "child_process.h"
#include "host_browser.h"
#include "import_patch.h"
#include "include/test/cef_test_probe.h"
#include "qln_cef_api.h"
#include "test_support.h"

namespace qln_test {
namespace {

// ---- child side ----

using MallocFunction = void*(__cdecl*)(size_t);
MallocFunction g_malloc = nullptr;
std::atomic<size_t> g_fail_from{SIZE_MAX};
std::atomic<int> g_refused{0};

void* __cdecl FailingMalloc(size_t size) {
  if (size >= g_fail_from.load()) {
    ++g_refused;
    return nullptr;
  }
  return g_malloc(size);
}

void ExecuteScript(QlnCefApi& api, HWND window, const std::string& script) {
  api.execute_javascript(window, script.data(),
                         static_cast<uint32_t>(script.size()));
}

// A page navigates to an unknown host under an address of 100000 bytes while
// every allocation of 64 KiB or more in qln_cef.dll fails: the load-error
// page cannot be built from it.
QLN_CHILD_CASE(load_error_allocation_failure) {
  QlnCefApi api;
  if (!api.Load())
    return 10;
  g_malloc = reinterpret_cast<MallocFunction>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"msvcrt.dll"), "malloc")));
  const bool patched =
      g_malloc && PatchImport(api.module, "malloc",
                              reinterpret_cast<void*>(&FailingMalloc));
  Report("patched", patched ? 1 : 0);
  if (!patched)
    return 0;
  const HWND parent = CreateTestWindow(L"qln fault injection host");
  qln_cef_init_params init = QuietInitParams();
  api.initialize2(&init);

  HttpServer server;
  server.Route("/plain", "<html><body>plain</body></html>");
  server.Route("/ask",
               "<html><body><script>cefQuery({request: 'next'});"
               "</script></body></html>");
  HostBrowser failing(server.Url("/plain"));
  qln_cef_browser_params params = failing.Params(parent);
  api.browser_create3(&params);
  if (!failing.WaitCreated() || !failing.WaitLoadEnds(1))
    return 11;

  g_fail_from = 64 * 1024;
  ExecuteScript(api, failing.window(),
                "location.href = 'http://qln-no-such-host.invalid/' + "
                "new Array(100001).join('x');");
  Report("refused", PumpUntil([] { return g_refused > 0; }) ? 1 : 0);
  PumpFor(500);  // The rest of the failed load's handling.
  g_fail_from = SIZE_MAX;

  // The next operations: a new browser whose page queries the host, and the
  // close of the browser whose load failed.
  HostBrowser next(server.Url("/ask"));
  params = next.Params(parent);
  api.browser_create3(&params);
  Report("next_query",
         next.WaitQueries(1) ? next.queries()[0] : std::string("<none>"));
  api.browser_destroy(failing.window());
  Report("failing_closed", failing.WaitClosed() ? 1 : 0);
  api.browser_destroy(next.window());
  Report("next_closed", next.WaitClosed() ? 1 : 0);
  api.shutdown();
  DestroyWindow(parent);
  return 0;
}

// ---- parent side ----

TEST(FaultInjection, FailedLoadErrorPageDropsOnlyThatPage) {
  ChildResult child = RunChild("load_error_allocation_failure");
  EXPECT_EQ(child.exit_code, 0) << "out:\n"
                                << child.out << "\nerr:\n"
                                << child.err;
  if (child.values["patched"] != "1")
    GTEST_SKIP() << "qln_cef.dll does not import malloc";
  EXPECT_EQ(child.values["refused"], "1");
  EXPECT_EQ(child.values["next_query"], "next");
  EXPECT_EQ(child.values["failing_closed"], "1");
  EXPECT_EQ(child.values["next_closed"], "1");
}

}  // namespace
}  // namespace qln_test
