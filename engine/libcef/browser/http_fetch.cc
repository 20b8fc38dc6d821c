// http: and https: documents through WinHTTP. WinHTTP's own cookie handling
// and redirect following are off: the engine's cookie jar must see every
// response on the way, redirects included.
#include <windows.h>
#include <winhttp.h>

#include <memory>
#include <string>
#include <vector>

#include "libcef/browser/net_errors.h"
#include "libcef/browser/url_fetch.h"
#include "libcef/browser/url_text.h"
#include "libcef/common/utf_convert.h"
#include "libcef/core/context.h"
#include "libcef/core/cookie_jar.h"

namespace cef_engine {

namespace {

// Counts followed redirects, not requests: the loop in FetchHttpUrl sends up to eleven requests,
// and a redirect in answer to the eleventh ends in kNetTooManyRedirects.
constexpr int kMaxRedirects = 10;
// Applies separately to resolving, connecting, sending and receiving, so a whole fetch can take
// longer than this.
constexpr int kTimeoutMs = 30000;

struct InternetCloser {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

// An error of 0 means the exchange succeeded, whatever the HTTP status. The location is filled
// only for 3xx answers, and an empty one tells FetchHttpUrl that this response is final.
struct Response {
  int error = 0;
  int status = 0;
  std::wstring location;
  std::string mime_type;
  std::string body;
};

// Has to run directly after the failed call, before another API call replaces the thread's last
// error.
int LastNetError() {
  return NetErrorFromWinHttp(GetLastError());
}

// Asks twice: the first call has no buffer and fails with the size needed in bytes, the second
// fetches the value. With an index, WinHTTP reads that occurrence of the header and advances the
// index; a null index means the first. A missing header gives an empty string.
std::wstring QueryHeader(HINTERNET request, DWORD query, DWORD* index) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, nullptr,
                      &size, index);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0)
    return std::wstring();
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX,
                           &value[0], &size, index)) {
    return std::wstring();
  }
  // The first size includes the terminating null, the second does not: "text/html" needs 20 bytes,
  // then reports 18, which leaves 9 characters.
  value.resize(size / sizeof(wchar_t));
  return value;
}

std::vector<std::string> SetCookieHeaders(HINTERNET request) {
  std::vector<std::string> headers;
  DWORD index = 0;
  for (int i = 0; i < 100; ++i) {
    DWORD before = index;
    std::wstring value = QueryHeader(request, WINHTTP_QUERY_SET_COOKIE, &index);
    // Ends when no further header is found; the index check and the limit of 100 keep the loop
    // finite even if the index stops moving.
    if (value.empty() || index == before)
      break;
    headers.push_back(WideToUtf8(value));
  }
  return headers;
}

// Reads until WinHTTP reports no more data. On a failure it sets the error and returns what had
// arrived by then.
std::string ReadBody(HINTERNET request, int* error) {
  std::string body;
  for (;;) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request, &available)) {
      *error = LastNetError();
      return body;
    }
    if (available == 0)
      return body;
    std::string chunk(available, '\0');
    DWORD read = 0;
    if (!WinHttpReadData(request, &chunk[0], available, &read)) {
      *error = LastNetError();
      return body;
    }
    if (read == 0)
      return body;
    // A read may deliver less than was announced, so only the bytes actually read are appended.
    body.append(chunk.data(), read);
  }
}

// One request without following redirects.
Response FetchOnce(HINTERNET session, const std::string& url) {
  Response response;
  std::wstring wide_url = Utf8ToWide(url);
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof(parts);
  // A length of -1 with a null pointer makes WinHttpCrackUrl point into wide_url instead of
  // copying. The parts are therefore not null-terminated, need their lengths, and are valid only
  // while wide_url is.
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(wide_url.c_str(), 0, 0, &parts)) {
    response.error = kNetInvalidUrl;
    return response;
  }
  std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.empty())
    path = L"/";
  bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;

  InternetHandle connection(
      WinHttpConnect(session, host.c_str(), parts.nPort, 0));
  if (!connection) {
    response.error = LastNetError();
    return response;
  }
  InternetHandle request(WinHttpOpenRequest(
      connection.get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
      WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0));
  if (!request) {
    response.error = LastNetError();
    return response;
  }
  DWORD disable = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS;
  WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &disable,
                   sizeof(disable));

  std::wstring headers;
  std::string host_name = WideToUtf8(host);
  // The cookie path leaves out the query: for "/a?b=1" the request asks for "/a?b=1" but the jar
  // is asked about "/a".
  std::string cookie_path =
      WideToUtf8(std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength));
  std::string cookies = CookieJar::Get().CookieHeaderFor(
      host_name, cookie_path.empty() ? "/" : cookie_path);
  if (!cookies.empty())
    headers = L"Cookie: " + Utf8ToWide(cookies) + L"\r\n";
  // A header length of -1 lets WinHTTP measure the null-terminated string. Receiving is tried only
  // after sending succeeded, so the last error belongs to the step that failed.
  if (!WinHttpSendRequest(
          request.get(),
          headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
          headers.empty() ? 0 : static_cast<DWORD>(-1L),
          WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !WinHttpReceiveResponse(request.get(), nullptr)) {
    response.error = LastNetError();
    return response;
  }

  DWORD status = 0;
  DWORD size = sizeof(status);
  WinHttpQueryHeaders(
      request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  response.status = static_cast<int>(status);
  // Cookies are stored before the redirect is followed, so the next FetchOnce can already send
  // them.
  for (const std::string& set_cookie : SetCookieHeaders(request.get()))
    CookieJar::Get().SetFromHeader(host_name, set_cookie);
  std::wstring content_type =
      QueryHeader(request.get(), WINHTTP_QUERY_CONTENT_TYPE, nullptr);
  // Cuts off parameters: "text/html; charset=utf-8" becomes "text/html". Without a semicolon the
  // whole value is kept.
  response.mime_type =
      WideToUtf8(content_type.substr(0, content_type.find(L';')));
  if (response.status >= 300 && response.status < 400)
    response.location =
        QueryHeader(request.get(), WINHTTP_QUERY_LOCATION, nullptr);
  response.body = ReadBody(request.get(), &response.error);
  return response;
}

// Resolves a Location header against the address that sent it.
std::string ResolveLocation(const std::string& base,
                            const std::wstring& location) {
  std::string target = WideToUtf8(location);
  if (!UrlScheme(target).empty())
    return target;
  size_t authority = base.find("//");
  size_t path_start =
      base.find('/', authority == std::string::npos ? 0 : authority + 2);
  std::string origin =
      path_start == std::string::npos ? base : base.substr(0, path_start);
  // Tested before the single slash, which would match as well: "//other/x" names a new host and
  // takes over only the scheme.
  if (target.compare(0, 2, "//") == 0)
    return UrlScheme(base) + ":" + target;
  if (!target.empty() && target[0] == '/')
    return origin + target;
  std::string directory = base.substr(0, base.find_first_of("?#"));
  directory = directory.substr(0, directory.rfind('/') + 1);
  return directory + target;
}

// The settings' user agent when the client gave one.
std::wstring UserAgent() {
  // The settings are consulted only while the engine runs; otherwise, or when the agent is empty,
  // the built-in string is used.
  if (EngineRunning()) {
    const cef_string_t& agent = EngineSettings().user_agent;
    if (agent.str && agent.length > 0)
      return std::wstring(agent.str, agent.length);
  }
  return L"Mozilla/5.0 (Windows NT 10.0) Chrome/101.0.4951.0 Quillane";
}

}  // namespace

FetchResult FetchHttpUrl(const std::string& url) {
  FetchResult result;
  result.url = url;
  InternetHandle session(
      WinHttpOpen(UserAgent().c_str(), WINHTTP_ACCESS_TYPE_NO_PROXY,
                  WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) {
    result.error = LastNetError();
    return result;
  }
  WinHttpSetTimeouts(session.get(), kTimeoutMs, kTimeoutMs, kTimeoutMs,
                     kTimeoutMs);

  for (int redirects = 0; redirects <= kMaxRedirects; ++redirects) {
    Response response = FetchOnce(session.get(), result.url);
    if (response.error != 0) {
      result.error = response.error;
      return result;
    }
    if (!response.location.empty()) {
      // The address moves along with each redirect, so the caller gets the one that finally
      // answered or failed, and the next relative location is resolved against it.
      result.url = ResolveLocation(result.url, response.location);
      continue;
    }
    // A status such as 404 comes back with its body just as 200 does, and result.error is left
    // alone.
    result.http_status = response.status;
    result.mime_type = response.mime_type;
    result.body = std::move(response.body);
    return result;
  }
  result.error = kNetTooManyRedirects;
  return result;
}

}  // namespace cef_engine
