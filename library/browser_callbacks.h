// The host's callbacks of one browser, held as function objects that apply
// the browser record's null and size rules at the moment of each call.
#ifndef QLN_LIBRARY_BROWSER_CALLBACKS_H_
#define QLN_LIBRARY_BROWSER_CALLBACKS_H_

#include <functional>
#include <string>

#include "qln_cef.h"

namespace qln {

// The host's record as the library keeps it: the first version's fields
// whatever `size` says, a later callback only when `size` covers it (null
// otherwise), and `size` as the caller gave it. Reads nothing of `params`
// that `size` does not cover past the first version.
qln_cef_browser_params CopyBrowserRecord(const qln_cef_browser_params& params);

struct BrowserCallbacks {
  BrowserCallbacks() = default;
  // Moved, never copied; a move leaves the source's callables empty.
  BrowserCallbacks(BrowserCallbacks&& other) noexcept;
  BrowserCallbacks& operator=(BrowserCallbacks&& other) noexcept;
  BrowserCallbacks(const BrowserCallbacks&) = delete;
  BrowserCallbacks& operator=(const BrowserCallbacks&) = delete;

  std::function<void(HWND browser_window)> on_created;
  // Takes over the query text; the host sees it NUL-terminated.
  std::function<void(std::string request)> on_query;
  std::function<void(HWND browser_window)> on_closed;
  std::function<void()> on_load_end;
};

// Each member holds its own copy of CopyBrowserRecord(params).
BrowserCallbacks MakeBrowserCallbacks(const qln_cef_browser_params& params);

}  // namespace qln

#endif  // QLN_LIBRARY_BROWSER_CALLBACKS_H_
