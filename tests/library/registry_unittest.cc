// The library object's registry where the window handle value can be
// chosen: this program replaces the engine's CreateBrowserSync with one that
// hands out fake browsers (or fails, when it has none), so a handle value can
// come back as the platform may hand it out again.
#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "fake_browser.h"
#include "gtest/gtest.h"
#include "include/cef_browser.h"
#include "qln_cef_lib.h"

namespace {

CefRefPtr<qln_test::FakeBrowser> g_next_browser;

CefRefPtr<CefBrowser> FakeCreateBrowserSync(const CefWindowInfo&,
                                            CefRefPtr<CefClient>,
                                            const CefString&,
                                            const CefBrowserSettings&,
                                            CefRefPtr<CefDictionaryValue>,
                                            CefRefPtr<CefRequestContext>) {
  if (!g_next_browser)
    throw std::bad_alloc();
  return g_next_browser;
}

}  // namespace

// The import slot that the library's calls of CefBrowserHost::
// CreateBrowserSync go through, defined here so that libcef.dll's is not
// linked in.
extern "C" void* g_create_browser_sync_slot asm(
    "__imp___ZN14CefBrowserHost17CreateBrowserSyncERK13CefWindowInfo13scoped_"
    "refptrI9CefClientERK14CefStringUTF16RK13CefStructBaseI24CefBrowserSetting"
    "sTraitsES3_I18CefDictionaryValueES3_I17CefRequestContextE");
void* g_create_browser_sync_slot =
    reinterpret_cast<void*>(&FakeCreateBrowserSync);

namespace qln {
namespace {

BrowserCallbacks RecordingCallbacks(std::vector<HWND>* created) {
  BrowserCallbacks callbacks;
  callbacks.on_created = [created](HWND window) { created->push_back(window); };
  callbacks.on_query = [](std::string) {};
  callbacks.on_closed = [](HWND) {};
  callbacks.on_load_end = [] {};
  return callbacks;
}

TEST(Registry, ReusedHandleValueReplacesTheStaleEntry) {
  const HWND window = reinterpret_cast<HWND>(0x5a5a0);
  CefRefPtr<qln_cef_lib> library(new qln_cef_lib());
  std::vector<HWND> created;
  CefRefPtr<qln_test::FakeBrowser> stale(new qln_test::FakeBrowser(window));
  CefRefPtr<qln_test::FakeBrowser> fresh(new qln_test::FakeBrowser(window));

  g_next_browser = stale;
  library->CreateBrowser(nullptr, "stale", RECT{},
                         RecordingCallbacks(&created));
  EXPECT_FALSE(stale->HasOneRef());  // The registry holds it.
  g_next_browser = fresh;
  library->CreateBrowser(nullptr, "fresh", RECT{},
                         RecordingCallbacks(&created));
  g_next_browser = nullptr;
  EXPECT_EQ(created, std::vector<HWND>({window, window}));
  EXPECT_TRUE(stale->HasOneRef());  // Released by the replacement.

  // One destroy closes the browser now registered, and only that one.
  library->DestroyBrowser(window);
  EXPECT_EQ(fresh->host()->close_requests, std::vector<bool>({false}));
  EXPECT_TRUE(stale->host()->close_requests.empty());
  EXPECT_TRUE(fresh->HasOneRef());
  library->DestroyBrowser(window);
  EXPECT_EQ(fresh->host()->close_requests.size(), 1u);
}

// A creation task whose work throws drops that creation only: nothing is
// registered or reported, and the next creation works.
TEST(Registry, FailedCreationTaskIsDroppedAndTheNextWorks) {
  const HWND window = reinterpret_cast<HWND>(0x5a5b0);
  CefRefPtr<qln_cef_lib> library(new qln_cef_lib());
  std::vector<HWND> created;
  g_next_browser = nullptr;
  RunLibraryOperation<&qln_cef_lib::CreateBrowser>(
      library, HWND(), std::string("fails"), RECT{},
      RecordingCallbacks(&created));
  EXPECT_TRUE(created.empty());
  g_next_browser = new qln_test::FakeBrowser(window);
  RunLibraryOperation<&qln_cef_lib::CreateBrowser>(
      library, HWND(), std::string("works"), RECT{},
      RecordingCallbacks(&created));
  g_next_browser = nullptr;
  EXPECT_EQ(created, std::vector<HWND>({window}));
}

}  // namespace
}  // namespace qln
