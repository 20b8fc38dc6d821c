/*
 * Keeps a process-wide table of browsers by id, and lists of the alerts, console messages and
 * scripts recorded for the test probe. Worker threads and renderer callbacks carry only a browser
 * id and look it up here when they deliver, so a null result tells them that the browser has gone.
 * One mutex guards the table and the lists, and readers get copies or counted references that stay
 * usable after it is released.
 */
#include "libcef/browser/browser_registry.h"

#include <atomic>
#include <map>
#include <mutex>

#include "libcef/browser/browser_impl.h"

namespace cef_engine {

namespace {

struct Registry {
  std::mutex lock;
  std::map<int, CefRefPtr<BrowserImpl>> browsers;
  std::vector<std::string> alerts;
  std::vector<std::string> console_messages;
  std::vector<std::string> scripts;
  std::vector<std::string> script_sources;
};

// Never destroyed: its browsers' teardown would wait for threads that
// process exit has already ended.
Registry& GetRegistry() {
  static auto* const registry = new Registry();
  return *registry;
}

// The caller passes only a reference to the list; the copy is made while the guard is still held.
std::vector<std::string> Snapshot(const std::vector<std::string>& records) {
  std::lock_guard<std::mutex> guard(GetRegistry().lock);
  return records;
}

void Append(std::vector<std::string>* records, const std::string& text) {
  std::lock_guard<std::mutex> guard(GetRegistry().lock);
  records->push_back(text);
}

}  // namespace

int NextBrowserId() {
  // Counts up before returning, so the first id is 1.
  static std::atomic<int> last_id{0};
  return ++last_id;
}

int64 NextFrameId() {
  static std::atomic<int64> last_id{0};
  return ++last_id;
}

void RegisterBrowser(CefRefPtr<BrowserImpl> browser) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  registry.browsers[browser->GetIdentifier()] = browser;
}

void UnregisterBrowser(int browser_id) {
  // Locals are destroyed in reverse order, so declaring this before the guard drops the reference
  // after the unlock. A browser destructor that came back to the registry under this non-recursive
  // mutex would deadlock.
  CefRefPtr<BrowserImpl> released;  // Freed outside the lock.
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto found = registry.browsers.find(browser_id);
  if (found == registry.browsers.end())
    return;
  released = found->second;
  registry.browsers.erase(found);
}

CefRefPtr<BrowserImpl> FindBrowser(int browser_id) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto found = registry.browsers.find(browser_id);
  return found == registry.browsers.end() ? nullptr : found->second;
}

CefRefPtr<BrowserImpl> FindBrowserByWindow(HWND window) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  // GetWindowHandle runs with the lock held, so it must not call into the registry.
  for (const auto& entry : registry.browsers) {
    if (entry.second->GetWindowHandle() == window)
      return entry.second;
  }
  return nullptr;
}

std::vector<CefRefPtr<BrowserImpl>> AllBrowsers() {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  // Copying the references lets a caller unregister browsers while it walks the result.
  std::vector<CefRefPtr<BrowserImpl>> browsers;
  for (const auto& entry : registry.browsers)
    browsers.push_back(entry.second);
  return browsers;
}

int BrowserCount() {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  return static_cast<int>(registry.browsers.size());
}

void RecordAlert(const std::string& text) {
  Append(&GetRegistry().alerts, text);
}

void RecordConsoleMessage(const std::string& text) {
  Append(&GetRegistry().console_messages, text);
}

void RecordScriptExecuted(const std::string& code,
                          const std::string& script_url,
                          int start_line) {
  Append(&GetRegistry().scripts, code);
  // The source entry joins URL and line with a tab: "a.js" and 5 give "a.js", a tab, then "5".
  Append(&GetRegistry().script_sources,
         script_url + "\t" + std::to_string(start_line));
}

std::vector<std::string> RecordedAlerts() {
  return Snapshot(GetRegistry().alerts);
}

std::vector<std::string> RecordedConsoleMessages() {
  return Snapshot(GetRegistry().console_messages);
}

std::vector<std::string> RecordedScripts() {
  return Snapshot(GetRegistry().scripts);
}

std::vector<std::string> RecordedScriptSources() {
  return Snapshot(GetRegistry().script_sources);
}

}  // namespace cef_engine
