/*
 * Turns browser callbacks into a list of short text events that tests wait for and compare. Each
 * callback formats its arguments as a verb plus details and passes them to Add, which appends
 * under lock_; the query methods take the same lock, so they can be called while callbacks are
 * still arriving. List order is the order in which Add ran, which lets tests check sequences. The
 * browser and its window handles are kept beside the list under the same lock. A few callbacks
 * also steer the browser through settings held in the client: cancelling a navigation, or choosing
 * how a close proceeds.
 */
#include "recording_client.h"

#include "include/cef_request.h"

// Returns a copy, so the caller can walk it without the lock while more events are added.
std::vector<std::string> RecordingClient::Events() const {
  std::lock_guard<std::mutex> guard(lock_);
  return events_;
}

bool RecordingClient::HasEvent(const std::string& event) const {
  std::lock_guard<std::mutex> guard(lock_);
  for (const std::string& recorded : events_) {
    if (recorded == event)
      return true;
  }
  return false;
}

// Gives the index of the first event that begins with the prefix, or -1. Indexes can be compared
// to check order. "terminated" finds "terminated 2", but a short prefix such as "load" would match
// both "loading" and "loaded".
int RecordingClient::FindEvent(const std::string& prefix) const {
  std::lock_guard<std::mutex> guard(lock_);
  for (size_t i = 0; i < events_.size(); ++i) {
    if (events_[i].compare(0, prefix.size(), prefix) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> RecordingClient::EventsAbout(
    const std::string& url) const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<std::string> about;
  for (const std::string& recorded : events_) {
    // "<verb> <url>" or "<verb> <url> <more>".
    size_t start = recorded.find(' ');
    if (start == std::string::npos)
      continue;
    std::string rest = recorded.substr(start + 1);
    if (rest == url || rest.compare(0, url.size() + 1, url + " ") == 0)
      about.push_back(recorded);
  }
  return about;
}

int RecordingClient::CountEvents(const std::string& prefix) const {
  std::lock_guard<std::mutex> guard(lock_);
  int count = 0;
  for (const std::string& recorded : events_) {
    if (recorded.compare(0, prefix.size(), prefix) == 0)
      ++count;
  }
  return count;
}

HWND RecordingClient::window() const {
  std::lock_guard<std::mutex> guard(lock_);
  return window_;
}

HWND RecordingClient::closed_window() const {
  std::lock_guard<std::mutex> guard(lock_);
  return closed_window_;
}

CefRefPtr<CefBrowser> RecordingClient::browser() const {
  std::lock_guard<std::mutex> guard(lock_);
  return browser_;
}

void RecordingClient::OnAddressChange(CefRefPtr<CefBrowser> browser,
                                      CefRefPtr<CefFrame> frame,
                                      const CefString& url) {
  Add("address " + url.ToString());
}

void RecordingClient::OnTitleChange(CefRefPtr<CefBrowser> browser,
                                    const CefString& title) {
  Add("title " + title.ToString());
}

// Returning false lets the message go on to the default console handling.
bool RecordingClient::OnConsoleMessage(CefRefPtr<CefBrowser> browser,
                                       cef_log_severity_t level,
                                       const CefString& message,
                                       const CefString& source,
                                       int line) {
  Add("console " + message.ToString());
  return false;
}

// The inner scope frees lock_ before Add takes it again; std::mutex isn't recursive, so holding it
// across the call could deadlock. Storing the fields first means that whoever sees "created" can
// already read browser() and window().
void RecordingClient::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    browser_ = browser;
    window_ = browser->GetHost()->GetWindowHandle();
  }
  Add("created");
}

bool RecordingClient::DoClose(CefRefPtr<CefBrowser> browser) {
  Add("do-close");
  if (destroy_in_do_close_) {
    // DestroyWindow sends its messages before it returns, so callbacks run from inside it land
    // between "do-close" and "window-destroyed". No lock is held here, since those callbacks need
    // it.
    DestroyWindow(browser->GetHost()->GetWindowHandle());
    Add("window-destroyed");
  }
  // In CEF, true means the client deals with the close itself, and false lets the default close go
  // on.
  return do_close_result_;
}

void RecordingClient::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  Add("before-close");
  std::lock_guard<std::mutex> guard(lock_);
  closed_window_ = browser->GetHost()->GetWindowHandle();
  // Drops the client's reference, which would otherwise keep the browser object alive after its
  // close. window_ is left as it was, so the old handle can still be compared with closed_window_.
  browser_ = nullptr;
}

void RecordingClient::OnLoadingStateChange(CefRefPtr<CefBrowser> browser,
                                           bool isLoading,
                                           bool canGoBack,
                                           bool canGoForward) {
  Add(isLoading ? "loading" : "loaded");
}

void RecordingClient::OnLoadStart(CefRefPtr<CefBrowser> browser,
                                  CefRefPtr<CefFrame> frame,
                                  TransitionType transition_type) {
  Add("start " + frame->GetURL().ToString());
}

void RecordingClient::OnLoadEnd(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                int httpStatusCode) {
  Add("end " + frame->GetURL().ToString() + " " +
      std::to_string(httpStatusCode));
}

void RecordingClient::OnLoadError(CefRefPtr<CefBrowser> browser,
                                  CefRefPtr<CefFrame> frame,
                                  ErrorCode errorCode,
                                  const CefString& errorText,
                                  const CefString& failedUrl) {
  // The recorded form is "error <url> <code> <text>", with the failed URL and not the frame's, so
  // EventsAbout finds it by the address that was asked for.
  Add("error " + failedUrl.ToString() + " " + std::to_string(errorCode) + " " +
      errorText.ToString());
}

bool RecordingClient::OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                                     CefRefPtr<CefFrame> frame,
                                     CefRefPtr<CefRequest> request,
                                     bool user_gesture,
                                     bool is_redirect) {
  std::string url = request->GetURL().ToString();
  Add("browse " + url);
  // True cancels the navigation, after it has been recorded. The empty check is needed because
  // find("") matches at position 0 and would cancel every navigation.
  return !cancel_text_.empty() && url.find(cancel_text_) != std::string::npos;
}

void RecordingClient::OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                                TerminationStatus status) {
  Add("terminated " + std::to_string(status));
}

// Takes lock_ itself, so callers must not hold it.
void RecordingClient::Add(const std::string& event) {
  std::lock_guard<std::mutex> guard(lock_);
  events_.push_back(event);
}
