// The test probe's view of start-up, sub-processes, cookies and live objects.
#include <atomic>
#include <cstddef>

#include "include/cef_task.h"
#include "include/test/cef_test_probe.h"
#include "libcef/common/utf_convert.h"
#include "libcef/core/cookie_jar.h"
#include "libcef/core/engine_state.h"

namespace {

// Both counters are atomic because they are changed and read without a lock.
std::atomic<int> g_live_objects{0};
std::atomic<int> g_pending_queries{0};

// A settings member by name and by its byte offset in cef_settings_t, so that tests can ask for it
// with a string.
struct Field {
  const char* name;
  size_t offset;
};

// Makes the name and the offset from one token, so the two cannot drift apart.
#define QLN_FIELD(name) \
  { #name, offsetof(cef_settings_t, name) }

// Members listed here must be of type cef_string_t, as SettingText casts their address to that.
const Field kTextFields[] = {
    QLN_FIELD(browser_subprocess_path),
    QLN_FIELD(framework_dir_path),
    QLN_FIELD(main_bundle_path),
    QLN_FIELD(cache_path),
    QLN_FIELD(root_cache_path),
    QLN_FIELD(user_data_path),
    QLN_FIELD(user_agent),
    QLN_FIELD(user_agent_product),
    QLN_FIELD(locale),
    QLN_FIELD(log_file),
    QLN_FIELD(javascript_flags),
    QLN_FIELD(resources_dir_path),
    QLN_FIELD(locales_dir_path),
    QLN_FIELD(accept_language_list),
    QLN_FIELD(cookieable_schemes_list),
};

// SettingNumber reads these as int, so a member of another type must not be added here; size and
// background_color are handled by name there instead.
const Field kIntFields[] = {
    QLN_FIELD(no_sandbox),
    QLN_FIELD(chrome_runtime),
    QLN_FIELD(multi_threaded_message_loop),
    QLN_FIELD(external_message_pump),
    QLN_FIELD(windowless_rendering_enabled),
    QLN_FIELD(command_line_args_disabled),
    QLN_FIELD(persist_session_cookies),
    QLN_FIELD(persist_user_preferences),
    QLN_FIELD(log_severity),
    QLN_FIELD(pack_loading_disabled),
    QLN_FIELD(remote_debugging_port),
    QLN_FIELD(uncaught_exception_stack_size),
    QLN_FIELD(cookieable_schemes_exclude_defaults),
};

#undef QLN_FIELD

// Gives the address of the member at that offset. Casting it to the member's real type is up to
// the caller, and the table it came from decides which type that is.
const char* FieldAt(const cef_settings_t& settings, size_t offset) {
  return reinterpret_cast<const char*>(&settings) + offset;
}

}  // namespace

// The delta is added, so a negative one counts down.
extern "C" void cef_probe_live_object_delta(int delta) {
  g_live_objects += delta;
}

extern "C" void cef_probe_pending_query_delta(int delta) {
  g_pending_queries += delta;
}

namespace cef_engine {

// The thread is looked up on the caller's own thread, so this must be called directly and not from
// a posted task. One entry per call is kept, in call order.
void RecordCookieDeletion() {
  const char* thread = CefCurrentlyOn(TID_UI) ? "ui" : "other";
  ProbeRecord& probe = Probe();
  std::lock_guard<std::mutex> lock(probe.lock);
  probe.cookie_deletion_threads.push_back(thread);
}

}  // namespace cef_engine

namespace cef_probe {

// Reads the copy taken at start-up, so it works after CefShutdown too. An unknown field gives the
// same empty text as one that was not set; names must match exactly.
std::string SettingText(const std::string& field) {
  cef_engine::ProbeRecord& probe = cef_engine::Probe();
  std::lock_guard<std::mutex> lock(probe.lock);
  for (const Field& f : kTextFields) {
    if (field == f.name) {
      return CefString(reinterpret_cast<const cef_string_t*>(
                           FieldAt(probe.settings, f.offset)))
          .ToString();
    }
  }
  return std::string();
}

// Unknown names give -1, which a caller cannot tell from a member that holds -1.
int64_t SettingNumber(const std::string& field) {
  cef_engine::ProbeRecord& probe = cef_engine::Probe();
  std::lock_guard<std::mutex> lock(probe.lock);
  if (field == "size")
    return static_cast<int64_t>(probe.settings.size);
  if (field == "background_color")
    return probe.settings.background_color;
  for (const Field& f : kIntFields) {
    if (field == f.name)
      return *reinterpret_cast<const int*>(FieldAt(probe.settings, f.offset));
  }
  return -1;
}

int InitializeCount() {
  cef_engine::ProbeRecord& probe = cef_engine::Probe();
  std::lock_guard<std::mutex> lock(probe.lock);
  return probe.initialize_count;
}

// A copy, so the caller can read it without the probe's lock while another start-up replaces the
// original.
std::vector<std::string> BrowserProcessArgv() {
  cef_engine::ProbeRecord& probe = cef_engine::Probe();
  std::lock_guard<std::mutex> lock(probe.lock);
  return probe.argv;
}

int LiveObjects() {
  return g_live_objects;
}

int PendingRouterQueries() {
  return g_pending_queries;
}

std::vector<std::string> CookieDeletionThreads() {
  cef_engine::ProbeRecord& probe = cef_engine::Probe();
  std::lock_guard<std::mutex> lock(probe.lock);
  return probe.cookie_deletion_threads;
}

std::vector<Subprocess> Subprocesses() {
  cef_engine::ProbeRecord& probe = cef_engine::Probe();
  std::lock_guard<std::mutex> lock(probe.lock);
  std::vector<Subprocess> list;
  for (const cef_engine::ProbedSubprocess& entry : probe.subprocesses) {
    // The record holds hosts weakly. A host that is gone counts as not running, but its kind and
    // pid are still listed.
    std::shared_ptr<cef_engine::SubprocessHost> host = entry.host.lock();
    list.push_back(Subprocess{entry.kind, entry.pid, host && host->running()});
  }
  return list;
}

// One line per cookie with a tab after the host, such as "example.com", tab, "a=1". Path and flags
// are not shown.
std::vector<std::string> Cookies() {
  std::vector<std::string> list;
  for (const cef_engine::StoredCookie& cookie :
       cef_engine::CookieJar::Get().List())
    list.push_back(cookie.host + "\t" + cookie.name + "=" + cookie.value);
  return list;
}

}  // namespace cef_probe
