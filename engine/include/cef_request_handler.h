/*
 * Callbacks about a browser's navigations and the end of its renderer process. By default
 * navigations go ahead and the end of a renderer is ignored, so a subclass overrides only what it
 * wants to decide or observe.
 */
#ifndef CEF_INCLUDE_CEF_REQUEST_HANDLER_H_
#define CEF_INCLUDE_CEF_REQUEST_HANDLER_H_

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_request.h"

class CefRequestHandler : public virtual CefBaseRefCounted {
 public:
  // Lets subclasses write the status type without the name of the C enum.
  typedef cef_termination_status_t TerminationStatus;

  // Comes before each navigation; true cancels it.
  virtual bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                              CefRefPtr<CefFrame> frame,
                              CefRefPtr<CefRequest> request,
                              bool user_gesture,
                              bool is_redirect) {
    return false;
  }
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                         TerminationStatus status) {}
};

#endif  // CEF_INCLUDE_CEF_REQUEST_HANDLER_H_
