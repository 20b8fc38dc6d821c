/*
 * Gives the test programs their shared plumbing: paths, text conversion, message pumping, windows,
 * files, child processes and loopback sockets. The waits all rest on PumpUntil, which dispatches
 * the calling thread's messages between checks. The HTTP server answers on a thread of its own, so
 * a test can pump while its pages are served. Its route table and request log are shared between
 * the two threads under one mutex.
 */
#include "test_support.h"

#include <shellapi.h>

#include <algorithm>
#include <sstream>

namespace qln_test {

namespace {

std::wstring WideFromLiteral(const char* text) {
  return ToWide(text);
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string StatusText(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// A single send may take only part of the data, so the loop goes on from the first unsent byte. An
// error ends it with false.
bool SendAll(SOCKET socket, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    int n = send(socket, data.data() + sent, static_cast<int>(data.size() - sent), 0);
    if (n <= 0)
      return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Reads up to the end of the request head; bodies are not used by the tests.
std::string ReadHead(SOCKET socket) {
  std::string head;
  char buffer[4096];
  // The whole head is searched again after each read, because the blank line may arrive split
  // across two reads. The size limit ends the loop for a client that never sends one.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    int n = recv(socket, buffer, sizeof(buffer), 0);
    if (n <= 0)
      break;
    head.append(buffer, static_cast<size_t>(n));
  }
  return head;
}

// Turns "Cookie: a=b" into headers["cookie"] = "a=b". Lines without a colon, the closing blank one
// among them, are skipped, and a repeated name keeps its last value. An empty head leaves method
// and path empty.
HttpServer::Request ParseHead(const std::string& head) {
  HttpServer::Request request;
  std::istringstream lines(head);
  std::string line;
  if (std::getline(lines, line)) {
    std::istringstream first(line);
    first >> request.method >> request.path;
  }
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    size_t colon = line.find(':');
    if (colon == std::string::npos)
      continue;
    std::string value = line.substr(colon + 1);
    size_t start = value.find_first_not_of(' ');
    request.headers[Lower(line.substr(0, colon))] =
        start == std::string::npos ? std::string() : value.substr(start);
  }
  return request;
}

}  // namespace

std::wstring OutputDir() {
  // QLN_OUTPUT_DIR in the environment points the tests at another build's out/.
  wchar_t dir[MAX_PATH];
  // The call returns 0 for an unset variable and the needed size, at least MAX_PATH, for a value
  // too long for the buffer. Both cases fall back to the compiled-in path.
  DWORD length = GetEnvironmentVariableW(L"QLN_OUTPUT_DIR", dir, MAX_PATH);
  if (length > 0 && length < MAX_PATH)
    return std::wstring(dir, length);
  return WideFromLiteral(QLN_OUTPUT_DIR);
}

std::wstring SourceDir() {
  return WideFromLiteral(QLN_SOURCE_DIR);
}

std::wstring OutputFile(const std::wstring& name) {
  return OutputDir() + L"\\" + name;
}

std::wstring OtherHashEngineFile() {
  return WideFromLiteral(QLN_OUTPUT_DIR) + L"\\otherhash\\libcef.dll";
}

std::string ToUtf8(const std::wstring& text) {
  if (text.empty())
    return std::string();
  // The first call only measures. Since the length is passed explicitly, no terminator is counted,
  // and the string gets exactly the converted bytes.
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                 nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size,
                      nullptr, nullptr);
  return out;
}

std::wstring ToWide(const std::string& utf8) {
  if (utf8.empty())
    return std::wstring();
  int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                 nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], size);
  return out;
}

// `done` runs on the calling thread after its queue has been emptied, so it sees the effects of
// the messages just dispatched. With a timeout of 0 the queue is still drained once.
bool PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms);
  while (true) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done())
      return true;
    ULONGLONG now = GetTickCount64();
    if (now >= deadline)
      return done();
    // The wait ends early when a message arrives. The cap of 10 ms is for conditions that another
    // thread fulfils without sending this one a message.
    DWORD wait = static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 10));
    MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
  }
}

void PumpFor(int ms) {
  // A condition that never holds turns the timeout into the duration.
  PumpUntil([] { return false; }, ms);
}

HWND CreateTestWindow(const wchar_t* title, WNDPROC proc) {
  WNDPROC window_proc = proc ? proc : DefWindowProcW;
  // One class per procedure, so tests can mix plain and custom windows.
  wchar_t class_name[64];
  // The name comes from the procedure's address, so a second window with the same procedure finds
  // its class already registered.
  wsprintfW(class_name, L"qln_test_window_%p", reinterpret_cast<void*>(window_proc));
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = window_proc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = class_name;
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterClassW(&window_class);  // Fails harmlessly when already registered.
  HWND window = CreateWindowExW(0, class_name, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                1000, 800, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Handles the messages that the creation left in the queue before the caller goes on.
  PumpFor(0);
  return window;
}

LRESULT CALLBACK DestroyAtChildCreation(HWND window,
                                        UINT message,
                                        WPARAM wparam,
                                        LPARAM lparam) {
  if (message == WM_PARENTNOTIFY && LOWORD(wparam) == WM_CREATE) {
    DestroyWindow(window);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

std::wstring MakeTempDir(const std::wstring& name) {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  // The temp path already ends in a backslash, so the name follows directly. Process id and tick
  // count keep the directories of separate runs apart.
  std::wstring dir = std::wstring(base) + name + L"-" + std::to_wstring(GetCurrentProcessId()) +
                     L"-" + std::to_wstring(GetTickCount64());
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

bool CopyInto(const std::wstring& file, const std::wstring& dir) {
  size_t slash = file.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? file : file.substr(slash + 1);
  // FALSE lets the copy replace a file of the same name.
  return CopyFileW(file.c_str(), (dir + L"\\" + name).c_str(), FALSE) != FALSE;
}

void RemoveTree(const std::wstring& dir) {
  std::wstring from = dir;
  from.push_back(L'\0');  // SHFileOperation wants a double terminator.
  SHFILEOPSTRUCTW op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NO_UI;
  SHFileOperationW(&op);
}

RECT ChildRectInParent(HWND child) {
  RECT rect = {};
  GetWindowRect(child, &rect);
  // The rectangle is passed as two points, its corners, and converted from screen coordinates,
  // which the null window stands for.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect),
                  2);
  return rect;
}

std::string ReadWholeFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return std::string();
  std::string data;
  char buffer[4096];
  DWORD read = 0;
  // At the end of the file ReadFile succeeds with 0 bytes, so both conditions are needed to stop.
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
    data.append(buffer, read);
  CloseHandle(file);
  return data;
}

int RunProcess(const std::wstring& command_line, int timeout_ms) {
  // CreateProcessW may write into the command line, so it gets a copy it can modify.
  std::wstring mutable_line = command_line;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, &mutable_line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return -1;
  }
  CloseHandle(process.hThread);
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeout_ms)) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    TerminateProcess(process.hProcess, 1);
    // TerminateProcess does not wait for the end, so this gives the process up to five seconds to
    // be gone. `code` keeps its -1.
    WaitForSingleObject(process.hProcess, 5000);
  }
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

SOCKET BindOnLoopback(int* port) {
  WSADATA data;
  // Winsock counts its start-ups; the destructors of HttpServer and SilentServer balance this one
  // with WSACleanup.
  WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET bound = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname then reads back.
  address.sin_port = 0;
  bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  int length = sizeof(address);
  getsockname(bound, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(address.sin_port);
  return bound;
}

SOCKET ListenOnLoopback(int backlog, int* port) {
  SOCKET listener = BindOnLoopback(port);
  listen(listener, backlog);
  return listener;
}

HttpServer::HttpServer() {
  // The socket listens before the thread starts, so a client that connects as soon as the
  // constructor has returned waits in the backlog and is not refused.
  listener_ = ListenOnLoopback(64, &port_);
  thread_ = std::thread([this] { Serve(); });
}

HttpServer::~HttpServer() {
  closesocket(listener_);  // Ends accept() in Serve().
  if (thread_.joinable())
    thread_.join();
  WSACleanup();
}

void HttpServer::Route(const std::string& path, Response response) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A second call for the same path replaces the response, also while the server is running.
  routes_[path] = std::move(response);
}

void HttpServer::Route(const std::string& path, const std::string& html) {
  Response response;
  response.body = html;
  Route(path, std::move(response));
}

std::string HttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<HttpServer::Request> HttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

// Clients are served one after another; the next one waits in the backlog until the current answer
// has been sent.
void HttpServer::Serve() {
  while (true) {
    SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET)
      return;
    Answer(client);
    closesocket(client);
  }
}

void HttpServer::Answer(SOCKET client) {
  Request request = ParseHead(ReadHead(client));
  // "/a?x=1" is looked up as "/a". Without a question mark find returns npos, and substr then
  // keeps the whole path.
  std::string path = request.path.substr(0, request.path.find('?'));
  Response response;
  {
    // The lock covers only the log and the table, and the response is copied out, so a slow client
    // does not hold up Route or requests(). The request is logged before the answer goes out, so a
    // test that has seen the answer also finds the request.
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    auto route = routes_.find(path);
    if (route != routes_.end()) {
      response = route->second;
    } else {
      response.status = 404;
      response.body = "<html><head><title>Not Found</title></head><body>Not Found</body></html>";
    }
  }
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                     StatusText(response.status) + "\r\nContent-Type: " + response.content_type +
                     "\r\nContent-Length: " + std::to_string(response.body.size()) +
                     "\r\nConnection: close\r\n";
  for (const std::string& header : response.headers)
    head += header + "\r\n";
  SendAll(client, head + "\r\n" + response.body);
  shutdown(client, SD_SEND);
}

}  // namespace qln_test
