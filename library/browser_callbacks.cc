/*
 * Turns a host's browser record into four function objects. MakeBrowserCallbacks first takes a
 * trimmed copy with CopyBrowserRecord and then gives each adapter its own copy of that, so later
 * calls do not read the host's record again. The url pointer in those copies is only borrowed and
 * must not be read once the host's call has returned.
 */
#include "browser_callbacks.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace qln {

namespace {

// One host callback of the kept record: `kField` is called with the given
// arguments and the record's `user_data`, provided `size` covers the version
// that added the field (0 for the first version's fields) and it is not null.
template <auto kField, uint32_t kVersionSize>
class HostCallbackAdapter {
 public:
  explicit HostCallbackAdapter(const qln_cef_browser_params& record)
      : record_(record) {}

  template <typename... Args>
  void operator()(Args... args) const {
    // First-version adapters use 0, which no unsigned size is below, so only the null test counts
    // for them. With size 48, on_closed is called (48 is not below 48) and on_load_end is skipped
    // (48 is below 52).
    if (record_.size < kVersionSize || !(record_.*kField))
      return;
    (record_.*kField)(args..., record_.user_data);
  }

 private:
  qln_cef_browser_params record_;
};

using CreatedAdapter =
    HostCallbackAdapter<&qln_cef_browser_params::on_created, 0>;
using ClosedAdapter = HostCallbackAdapter<&qln_cef_browser_params::on_closed,
                                          QLN_CEF_BROWSER_PARAMS_V2_SIZE>;
using LoadEndAdapter = HostCallbackAdapter<&qln_cef_browser_params::on_load_end,
                                           QLN_CEF_BROWSER_PARAMS_V3_SIZE>;

// The query text is handed over NUL-terminated and freed after the call.
class QueryAdapter {
 public:
  explicit QueryAdapter(const qln_cef_browser_params& record) : call_(record) {}
  // A NUL byte inside the text ends it early for the host.
  void operator()(std::string request) const { call_(request.c_str()); }

 private:
  HostCallbackAdapter<&qln_cef_browser_params::on_query, 0> call_;
};

template <typename T>
T TakeCallable(T& source) {
  // The standard leaves a moved-from std::function in an unspecified state, so the source is
  // emptied explicitly.
  T taken = std::move(source);
  source = nullptr;
  return taken;
}

}  // namespace

qln_cef_browser_params CopyBrowserRecord(const qln_cef_browser_params& params) {
  qln_cef_browser_params copy = {};
  // A whole-struct copy could read too far, since a caller built for the first version owns only
  // 44 bytes. Size 48 adds on_closed and leaves on_load_end null.
  std::memcpy(&copy, &params, QLN_CEF_BROWSER_PARAMS_V1_SIZE);
  if (params.size >= QLN_CEF_BROWSER_PARAMS_V2_SIZE)
    copy.on_closed = params.on_closed;
  if (params.size >= QLN_CEF_BROWSER_PARAMS_V3_SIZE)
    copy.on_load_end = params.on_load_end;
  return copy;
}

BrowserCallbacks::BrowserCallbacks(BrowserCallbacks&& other) noexcept
    : on_created(TakeCallable(other.on_created)),
      on_query(TakeCallable(other.on_query)),
      on_closed(TakeCallable(other.on_closed)),
      on_load_end(TakeCallable(other.on_load_end)) {}

BrowserCallbacks& BrowserCallbacks::operator=(
    BrowserCallbacks&& other) noexcept {
  on_created = TakeCallable(other.on_created);
  on_query = TakeCallable(other.on_query);
  on_closed = TakeCallable(other.on_closed);
  on_load_end = TakeCallable(other.on_load_end);
  return *this;
}

BrowserCallbacks MakeBrowserCallbacks(const qln_cef_browser_params& params) {
  const qln_cef_browser_params record = CopyBrowserRecord(params);
  BrowserCallbacks callbacks;
  callbacks.on_created = CreatedAdapter(record);
  callbacks.on_query = QueryAdapter(record);
  callbacks.on_closed = ClosedAdapter(record);
  callbacks.on_load_end = LoadEndAdapter(record);
  return callbacks;
}

}  // namespace qln
