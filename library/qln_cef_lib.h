// The process-wide library object: the registry of browsers and the work
// that the browser exports queue for the engine's UI thread.
#ifndef QLN_LIBRARY_QLN_CEF_LIB_H_
#define QLN_LIBRARY_QLN_CEF_LIB_H_

#include <windows.h>

#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "browser_callbacks.h"
#include "guarded_call.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_callback.h"
#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/wrapper/cef_closure_task.h"

namespace qln {

class qln_cef_lib : public CefBaseRefCounted {
 public:
  qln_cef_lib();

  qln_cef_lib(const qln_cef_lib&) = delete;
  qln_cef_lib& operator=(const qln_cef_lib&) = delete;

  // Run only by posted tasks, on the engine's UI thread.
  void CreateBrowser(HWND parent,
                     std::string url,
                     RECT rect,
                     BrowserCallbacks callbacks);
  void DestroyBrowser(HWND browser_window);
  void RunJavaScript(HWND browser_window, std::string script);
  void DeleteAllCookies();

 private:
  ~qln_cef_lib() override;

  // Keyed by the browser's own window handle; touched only on the UI thread.
  std::unordered_map<HWND, CefRefPtr<CefBrowser>> browsers_;

  IMPLEMENT_REFCOUNTING(qln_cef_lib);
};

// Created on first use and kept until the library is unloaded. The caller
// gets no reference of its own.
qln_cef_lib* GetLibrary();

// The body of a posted task: the operation, guarded, so that what it throws
// drops that one operation and nothing else.
template <auto kOperation, typename... Args>
void RunLibraryOperation(CefRefPtr<qln_cef_lib> library, Args... args) {
  RunGuarded([&] { (library.get()->*kOperation)(std::move(args)...); });
}

// Binds `kOperation` with a reference to `library` and the arguments (moved
// in), and posts it to the UI thread. True when the engine took the task; a
// refused task is destroyed at once. Callers get the library object before
// they make their copies.
template <auto kOperation, typename... Args>
bool PostToLibrary(qln_cef_lib* library, Args&&... args) {
  return CefPostTask(
      TID_UI,
      base::BindOnce(&RunLibraryOperation<kOperation, std::decay_t<Args>...>,
                     CefRefPtr<qln_cef_lib>(library),
                     std::forward<Args>(args)...));
}

}  // namespace qln

#endif  // QLN_LIBRARY_QLN_CEF_LIB_H_
