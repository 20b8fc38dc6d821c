/*
 * Drives one browser through the DLL's exports and turns its callbacks into blocking waits. Open
 * passes `this` as user_data; the static callbacks cast it back and, apart from OnQuery, update an
 * atomic and signal wake_, while the waiting method pumps messages until that atomic has the value
 * it needs. Open comes first, as Close needs the window that on_created delivered.
 */
#include "package_browser.h"

namespace qln_bench {

namespace {

PackageBrowser* From(void* user_data) {
  return static_cast<PackageBrowser*>(user_data);
}

}  // namespace

PackageBrowser::PackageBrowser(QueryTimeline* timeline) : timeline_(timeline) {}

bool PackageBrowser::Open(const qln_test::QlnCefApi& api,
                          HWND parent,
                          const std::string& url,
                          int timeout_ms) {
  qln_cef_browser_params params = {};
  params.size = QLN_CEF_BROWSER_PARAMS_V3_SIZE;
  params.parent = parent;
  params.right = 320;
  params.bottom = 240;
  params.url = url.data();
  params.url_length = static_cast<uint32_t>(url.size());
  params.on_created = &PackageBrowser::OnCreated;
  params.on_query = &PackageBrowser::OnQuery;
  // The callbacks use this pointer unchecked, so the object must stay alive until on_closed has
  // come, even if a wait times out.
  params.user_data = this;
  params.on_closed = &PackageBrowser::OnClosed;
  params.on_load_end = &PackageBrowser::OnLoadEnd;
  api.browser_create3(&params);
  return PumpUntil([this] { return window() != nullptr; }, timeout_ms, &wake_);
}

bool PackageBrowser::WaitLoadEnds(int count, int timeout_ms) {
  // The count runs from the browser's creation and is not reset, so waiting for a second load
  // takes 2.
  return PumpUntil([this, count] { return load_ends_.load() >= count; },
                   timeout_ms, &wake_);
}

bool PackageBrowser::Close(const qln_test::QlnCefApi& api, int timeout_ms) {
  // A refused request returns at once, since no on_closed could be expected from it.
  if (!api.browser_destroy(window()))
    return false;
  return PumpUntil([this] { return closed_.load(); }, timeout_ms, &wake_);
}

void QLN_CEF_CALL PackageBrowser::OnCreated(HWND browser_window,
                                            void* user_data) {
  // Stored before the signal, so the woken thread finds the new value when it tests again.
  From(user_data)->window_.store(browser_window);
  From(user_data)->wake_.Notify();
}

void QLN_CEF_CALL PackageBrowser::OnQuery(const char* request,
                                          void* user_data) {
  // Does not signal wake_, because none of this class's waits depends on queries.
  if (From(user_data)->timeline_)
    From(user_data)->timeline_->Mark();
}

void QLN_CEF_CALL PackageBrowser::OnClosed(HWND browser_window,
                                           void* user_data) {
  From(user_data)->closed_.store(true);
  From(user_data)->wake_.Notify();
}

void QLN_CEF_CALL PackageBrowser::OnLoadEnd(void* user_data) {
  From(user_data)->load_ends_.fetch_add(1);
  From(user_data)->wake_.Notify();
}

}  // namespace qln_bench
