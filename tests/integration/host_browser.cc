/*
 * Gives the library's callbacks a test object to report to. A HostBrowser puts its own address
 * into the record as user_data; the static callbacks stamp an event, look that address up in a
 * process-wide set of live objects, then store the event and run the hook if one is set. Tests
 * read copies of the stored events or pump messages until enough have arrived. Callbacks and tests
 * can be on different threads, so the events and the set have locks and the counters are atomic.
 */
#include "host_browser.h"

#include <algorithm>
#include <set>

#include "include/cef_task.h"
#include "test_support.h"

namespace qln_test {

namespace {

// Guards the set from LiveBrowsers(), which takes no lock itself, so its callers must hold this
// one.
std::mutex g_live_mutex;
std::set<void*>& LiveBrowsers() {
  static std::set<void*> live;
  return live;
}
std::atomic<long> g_sequence{0};
std::atomic<int> g_stray{0};
std::atomic<int> g_trap{0};

// Compares the address without reading through it, so a pointer to an object already destroyed is
// counted as stray instead of being used.
HostBrowser* Lookup(void* user_data) {
  std::lock_guard<std::mutex> lock(g_live_mutex);
  if (LiveBrowsers().count(user_data) == 0) {
    ++g_stray;
    return nullptr;
  }
  return static_cast<HostBrowser*>(user_data);
}

}  // namespace

// The callbacks call this before they look up user_data, so a stray call uses up a sequence number
// too and leaves a gap in the recorded ones.
CallbackEvent MakeEvent(CallbackEvent::Kind kind, void* user_data) {
  CallbackEvent event{};
  event.kind = kind;
  event.sequence = ++g_sequence;
  event.thread_id = GetCurrentThreadId();
  event.on_ui_thread = CefCurrentlyOn(TID_UI);
  event.user_data = user_data;
  return event;
}

HostBrowser::HostBrowser(std::string url) : url_(std::move(url)) {
  std::lock_guard<std::mutex> lock(g_live_mutex);
  LiveBrowsers().insert(this);
}

HostBrowser::~HostBrowser() {
  std::lock_guard<std::mutex> lock(g_live_mutex);
  LiveBrowsers().erase(this);
}

qln_cef_browser_params HostBrowser::Params(HWND parent, RECT bounds) {
  qln_cef_browser_params params = {};
  params.size = sizeof(params);
  params.parent = parent;
  params.left = bounds.left;
  params.top = bounds.top;
  params.right = bounds.right;
  params.bottom = bounds.bottom;
  // The record points into url_ without a copy, so this object must outlive any use of the
  // record's url.
  params.url = url_.data();
  params.url_length = static_cast<uint32_t>(url_.size());
  params.on_created = &HostBrowser::OnCreated;
  params.on_query = &HostBrowser::OnQuery;
  params.user_data = this;
  params.on_closed = &HostBrowser::OnClosed;
  params.on_load_end = &HostBrowser::OnLoadEnd;
  return params;
}

void HostBrowser::Record(CallbackEvent event) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back(std::move(event));
}

std::vector<CallbackEvent> HostBrowser::events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

// Filters a copy that events() takes under the lock. mutex_ is not recursive, so a caller must not
// already hold it.
std::vector<CallbackEvent> HostBrowser::events(CallbackEvent::Kind kind) const {
  std::vector<CallbackEvent> all = events();
  all.erase(std::remove_if(all.begin(), all.end(),
                           [kind](const CallbackEvent& e) {
                             return e.kind != kind;
                           }),
            all.end());
  return all;
}

int HostBrowser::count(CallbackEvent::Kind kind) const {
  return static_cast<int>(events(kind).size());
}

std::vector<std::string> HostBrowser::queries() const {
  std::vector<std::string> texts;
  for (const CallbackEvent& event : events(CallbackEvent::kQuery))
    texts.push_back(event.request);
  return texts;
}

bool HostBrowser::WaitCreated(int timeout_ms) {
  return PumpUntil([this] { return count(CallbackEvent::kCreated) > 0; },
                   timeout_ms);
}

bool HostBrowser::WaitClosed(int timeout_ms) {
  return PumpUntil([this] { return count(CallbackEvent::kClosed) > 0; },
                   timeout_ms);
}

// More than n queries also satisfy this, so a test for an exact list has to compare queries()
// afterwards.
bool HostBrowser::WaitQueries(size_t n, int timeout_ms) {
  return PumpUntil([this, n] { return queries().size() >= n; }, timeout_ms);
}

bool HostBrowser::WaitLoadEnds(int n, int timeout_ms) {
  return PumpUntil([this, n] { return count(CallbackEvent::kLoadEnd) >= n; },
                   timeout_ms);
}

void QLN_CEF_CALL HostBrowser::OnCreated(HWND window, void* user_data) {
  CallbackEvent event = MakeEvent(CallbackEvent::kCreated, user_data);
  event.window = window;
  HostBrowser* browser = Lookup(user_data);
  if (!browser)
    return;
  // Stored before the event is recorded, so window() already has the handle once WaitCreated()
  // succeeds.
  browser->window_ = window;
  browser->Record(event);
  if (browser->on_created_hook)
    browser->on_created_hook(window);
}

void QLN_CEF_CALL HostBrowser::OnQuery(const char* request, void* user_data) {
  CallbackEvent event = MakeEvent(CallbackEvent::kQuery, user_data);
  // Keeps a null request distinct from an empty one in the record.
  event.request = request ? request : "<null>";
  HostBrowser* browser = Lookup(user_data);
  if (!browser)
    return;
  browser->Record(event);
  // Runs after recording, so a waiting test can see the query while a slow hook still delays the
  // callback's return.
  if (browser->on_query_hook)
    browser->on_query_hook(event.request);
}

// window_ keeps its value here, so window() still gives the old handle after the close.
void QLN_CEF_CALL HostBrowser::OnClosed(HWND window, void* user_data) {
  CallbackEvent event = MakeEvent(CallbackEvent::kClosed, user_data);
  event.window = window;
  HostBrowser* browser = Lookup(user_data);
  if (!browser)
    return;
  browser->Record(event);
}

void QLN_CEF_CALL HostBrowser::OnLoadEnd(void* user_data) {
  CallbackEvent event = MakeEvent(CallbackEvent::kLoadEnd, user_data);
  HostBrowser* browser = Lookup(user_data);
  if (!browser)
    return;
  browser->Record(event);
  if (browser->on_load_end_hook)
    browser->on_load_end_hook();
}

// Ignores user_data, so the count works without a live HostBrowser.
void QLN_CEF_CALL HostBrowser::TrapClosed(HWND, void*) {
  ++g_trap;
}

void QLN_CEF_CALL HostBrowser::TrapLoadEnd(void*) {
  ++g_trap;
}

int HostBrowser::stray_calls() {
  return g_stray.load();
}

int HostBrowser::trap_calls() {
  return g_trap.load();
}

}  // namespace qln_test
