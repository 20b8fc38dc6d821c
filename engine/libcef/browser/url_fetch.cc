/*
 * Turns an address into a document or an error number. FetchUrl picks a loader by the lower-case
 * scheme, and the loaders rely on that choice: they skip the scheme's fixed length without testing
 * it again. Each result carries the address it answers for, and a non-zero error means there is no
 * document in it.
 */
#include "libcef/browser/url_fetch.h"

#include <windows.h>

#include <memory>

#include "libcef/browser/net_errors.h"
#include "libcef/browser/url_text.h"
#include "libcef/common/utf_convert.h"

namespace cef_engine {

namespace {

FetchResult Failure(const std::string& url, int error) {
  FetchResult result;
  result.url = url;
  result.error = error;
  return result;
}

// "file:///C:/dir/a%20b.html" -> L"C:\\dir\\a b.html";
// "file://server/share/x" -> L"\\\\server\\share\\x".
std::wstring FilePathFromUrl(const std::string& url) {
  std::string rest = url.substr(5);  // After "file:".
  std::string path;
  if (rest.compare(0, 2, "//") == 0) {
    rest = rest.substr(2);
    size_t slash = rest.find('/');
    std::string host = rest.substr(0, slash);
    std::string local = slash == std::string::npos ? "" : rest.substr(slash);
    if (!host.empty() && host != "localhost")
      path = "//" + host + local;
    else
      path = local;
  } else {
    path = rest;
  }
  // Cut before decoding, so that "%23" and "%3F" in a file name survive as "#" and "?" instead of
  // ending the path.
  size_t cut = path.find_first_of("?#");
  if (cut != std::string::npos)
    path.erase(cut);
  path = PercentDecode(path);
  // "/C:/x" names a drive.
  if (path.size() >= 3 && path[0] == '/' && path[2] == ':')
    path.erase(0, 1);
  std::wstring wide = Utf8ToWide(path);
  for (wchar_t& c : wide) {
    if (c == L'/')
      c = L'\\';
  }
  return wide;
}

}  // namespace

FetchResult FetchDataUrl(const std::string& url) {
  size_t comma = url.find(',');
  if (comma == std::string::npos)
    return Failure(url, kNetInvalidUrl);
  std::string header = url.substr(5, comma - 5);  // Between "data:" and ",".
  std::string payload = url.substr(comma + 1);
  // The fragment goes before decoding too: an escaped "%23" stays part of the data.
  size_t hash = payload.find('#');
  if (hash != std::string::npos)
    payload.erase(hash);

  FetchResult result;
  result.url = url;
  result.http_status = 200;
  const std::string kBase64 = ";base64";
  // Only a ";base64" at the very end of the header counts. In "text/html;charset=utf-8;base64" it
  // is removed first, and the type is then what stands before the first remaining ";", here
  // "text/html".
  bool base64 = header.size() >= kBase64.size() &&
                header.compare(header.size() - kBase64.size(), kBase64.size(),
                               kBase64) == 0;
  if (base64)
    header.erase(header.size() - kBase64.size());
  result.mime_type = header.substr(0, header.find(';'));
  // "data:,hi" has an empty header, so it becomes plain text with the body "hi".
  if (result.mime_type.empty())
    result.mime_type = "text/plain";
  std::string bytes = PercentDecode(payload);
  if (base64 && !DecodeDataBase64(bytes, &result.body))
    return Failure(url, kNetInvalidUrl);
  if (!base64)
    result.body = bytes;
  return result;
}

FetchResult FetchFileUrl(const std::string& url) {
  std::wstring path = FilePathFromUrl(url);
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return Failure(url, kNetFileNotFound);
  std::unique_ptr<void, decltype(&CloseHandle)> closer(file, &CloseHandle);

  FetchResult result;
  result.url = url;
  result.http_status = 200;
  result.mime_type = "text/html";
  char buffer[16384];
  DWORD read = 0;
  // At the end of the file ReadFile succeeds with zero bytes, which is what stops the loop.
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
    result.body.append(buffer, read);
  return result;
}

FetchResult FetchUrl(const std::string& url) {
  std::string scheme = UrlScheme(url);
  if (scheme == "data")
    return FetchDataUrl(url);
  if (scheme == "file")
    return FetchFileUrl(url);
  if (scheme == "http" || scheme == "https")
    return FetchHttpUrl(url);
  // "about:" is six characters, so the comparison starts just behind it. It looks at five
  // characters only, so "about:blank#x" matches as well. The result has an empty body and keeps
  // http_status 0.
  if (scheme == "about" && url.compare(6, 5, "blank") == 0) {
    FetchResult result;
    result.url = url;
    result.mime_type = "text/html";
    return result;
  }
  if (scheme.empty())
    return Failure(url, kNetInvalidUrl);
  return Failure(url, kNetUnknownUrlScheme);
}

}  // namespace cef_engine
