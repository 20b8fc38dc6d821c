#include "browser_callbacks.h"

#include <cstring>
#include <utility>

namespace qln {

namespace {

class CreatedAdapter {
 public:
  explicit CreatedAdapter(const qln_cef_browser_params& record)
      : record_(record) {}
  void operator()(HWND browser_window) const {
    if (!record_.on_created)
      return;
    record_.on_created(browser_window, record_.user_data);
  }

 private:
  qln_cef_browser_params record_;
};

class QueryAdapter {
 public:
  explicit QueryAdapter(const qln_cef_browser_params& record)
      : record_(record) {}
  void operator()(std::string request) const {
    if (!record_.on_query)
      return;
    record_.on_query(request.c_str(), record_.user_data);
  }

 private:
  qln_cef_browser_params record_;
};

class ClosedAdapter {
 public:
  explicit ClosedAdapter(const qln_cef_browser_params& record)
      : record_(record) {}
  void operator()(HWND browser_window) const {
    if (record_.size < QLN_CEF_BROWSER_PARAMS_V2_SIZE || !record_.on_closed)
      return;
    record_.on_closed(browser_window, record_.user_data);
  }

 private:
  qln_cef_browser_params record_;
};

class LoadEndAdapter {
 public:
  explicit LoadEndAdapter(const qln_cef_browser_params& record)
      : record_(record) {}
  void operator()() const {
    if (record_.size < QLN_CEF_BROWSER_PARAMS_V3_SIZE || !record_.on_load_end)
      return;
    record_.on_load_end(record_.user_data);
  }

 private:
  qln_cef_browser_params record_;
};

template <typename T>
T TakeCallable(T& source) {
  T taken = std::move(source);
  source = nullptr;
  return taken;
}

}  // namespace

qln_cef_browser_params CopyBrowserRecord(const qln_cef_browser_params& params) {
  qln_cef_browser_params copy = {};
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
