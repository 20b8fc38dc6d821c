// Helpers shared by the test programs: paths, text conversion, waits that keep
// a window-owning thread pumping, a top-level test window and a loopback HTTP
// server.
#ifndef QLN_TESTS_COMMON_TEST_SUPPORT_H_
#define QLN_TESTS_COMMON_TEST_SUPPORT_H_

#include <winsock2.h>
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qln_test {

// The directory holding qln_cef.dll, pagehost.exe, cefdemo.exe and libcef.dll:
// this build's out/, or the one the environment's QLN_OUTPUT_DIR names.
std::wstring OutputDir();
std::wstring SourceDir();
// OutputDir() + L"\\" + name.
std::wstring OutputFile(const std::wstring& name);
// The stand-in engine built to report another API hash; only this tree's own
// build has it, whichever out/ the tests run on.
std::wstring OtherHashEngineFile();

std::string ToUtf8(const std::wstring& text);
std::wstring ToWide(const std::string& utf8);

// Pumps this thread's messages until `done` returns true or `timeout_ms`
// passes; returns the last result of `done`.
bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 20000);
// Pumps this thread's messages for `ms` milliseconds.
void PumpFor(int ms);

// A visible top-level window owned by the calling thread, with
// DefWindowProcW as its procedure unless `proc` is given.
HWND CreateTestWindow(const wchar_t* title = L"qln test host",
                      WNDPROC proc = nullptr);
// A window procedure that destroys its window when a child window is being
// created in it (at WM_PARENTNOTIFY, inside the child's CreateWindowExW).
LRESULT CALLBACK DestroyAtChildCreation(HWND window,
                                        UINT message,
                                        WPARAM wparam,
                                        LPARAM lparam);

// A child window's rectangle in its parent's client coordinates.
RECT ChildRectInParent(HWND child);

// A new empty directory under the temp directory; `name` may hold any
// characters (non-ASCII included).
std::wstring MakeTempDir(const std::wstring& name);
bool CopyInto(const std::wstring& file, const std::wstring& dir);
// The bytes of a file that others may still write; empty when it cannot be
// read.
std::string ReadWholeFile(const std::wstring& path);
// Deletes a directory tree; failures are ignored.
void RemoveTree(const std::wstring& dir);

// Runs a program and returns its exit code, or -1 when it could not start or
// did not end within `timeout_ms` (it is then terminated).
int RunProcess(const std::wstring& command_line, int timeout_ms = 30000);

// A socket bound to 127.0.0.1 at an ephemeral port, which `*port` gets. Not
// listening, it holds the port and connections to it are refused.
SOCKET BindOnLoopback(int* port);
// The same, listening.
SOCKET ListenOnLoopback(int backlog, int* port);

// An HTTP/1.1 server on 127.0.0.1 with an ephemeral port. Every request is
// answered from the route table by path (the query string is ignored); an
// unknown path gets 404. Connections close after one response.
class HttpServer {
 public:
  struct Response {
    int status = 200;
    std::string content_type = "text/html";
    std::string body;
    std::vector<std::string> headers;  // Extra "Name: value" lines.
  };
  struct Request {
    std::string method;
    std::string path;  // With its query string.
    std::map<std::string, std::string> headers;  // Names in lower case.
  };

  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  void Route(const std::string& path, Response response);
  void Route(const std::string& path, const std::string& html);
  int port() const { return port_; }
  // "http://127.0.0.1:<port><path>".
  std::string Url(const std::string& path) const;
  std::vector<Request> requests() const;

 private:
  void Serve();
  void Answer(SOCKET client);

  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Response> routes_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace qln_test

#endif  // QLN_TESTS_COMMON_TEST_SUPPORT_H_
