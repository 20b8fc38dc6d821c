/*
 * Appends timestamped lines to a log file that several processes may share, and holds the file
 * name and level that decide where and whether a line goes. ConfigureLog replaces both settings,
 * EngineLog reads them again for each line, and the getters hand out copies. All of them take the
 * one mutex in LogState, so a line is never filtered by one configuration and written to the file
 * of another. Before ConfigureLog runs, lines go to the default file at the default level.
 */
#include "libcef/common/log.h"

#include <windows.h>

#include <cstdio>
#include <mutex>

#include "libcef/common/utf_convert.h"

namespace cef_engine {

namespace {

struct LogState {
  std::mutex lock;
  std::wstring file;
  cef_log_severity_t severity = LOGSEVERITY_DEFAULT;
};

// Built on the first call, so code that logs during static initialization finds a constructed
// lock.
LogState& State() {
  static LogState state;
  return state;
}

std::wstring DefaultLogFile() {
  wchar_t path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path, length);
  size_t slash = dir.find_last_of(L"\\/");
  // Keeps the separator: "C:\app\host.exe" becomes "C:\app\" and the result "C:\app\debug.log".
  // Without a separator the name is relative to the current directory.
  dir = slash == std::wstring::npos ? std::wstring() : dir.substr(0, slash + 1);
  return dir + L"debug.log";
}

const char* SeverityName(cef_log_severity_t severity) {
  switch (severity) {
    case LOGSEVERITY_VERBOSE:
      return "VERBOSE";
    case LOGSEVERITY_WARNING:
      return "WARNING";
    case LOGSEVERITY_ERROR:
      return "ERROR";
    case LOGSEVERITY_FATAL:
      return "FATAL";
    default:
      return "INFO";
  }
}

// LOGSEVERITY_DEFAULT means INFO.
cef_log_severity_t Threshold(cef_log_severity_t severity) {
  return severity == LOGSEVERITY_DEFAULT ? LOGSEVERITY_INFO : severity;
}

std::string FormatLine(cef_log_severity_t severity, const std::string& text) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char prefix[96];
  std::snprintf(prefix, sizeof(prefix),
                "[%lu:%lu:%02u%02u/%02u%02u%02u.%03u:%s:engine] ",
                GetCurrentProcessId(), GetCurrentThreadId(), now.wMonth,
                now.wDay, now.wHour, now.wMinute, now.wSecond,
                now.wMilliseconds, SeverityName(severity));
  return prefix + text + "\n";
}

// Opened for each line: the browser process and its sub-processes append to
// the same file.
void AppendToFile(const std::wstring& file, const std::string& line) {
  // FILE_APPEND_DATA without general write access puts each write at the current end of the file,
  // even when another process has just extended it.
  HANDLE handle =
      CreateFileW(file.c_str(), FILE_APPEND_DATA,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return;
  DWORD written = 0;
  WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
  CloseHandle(handle);
}

}  // namespace

void EngineLog(cef_log_severity_t severity, const std::string& text) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.lock);
  if (state.severity == LOGSEVERITY_DISABLE)
    return;
  // Both sides are mapped because LOGSEVERITY_DEFAULT is the lowest value of the enum; unmapped, a
  // default line would rank below a verbose one.
  if (Threshold(severity) < Threshold(state.severity))
    return;
  AppendToFile(state.file.empty() ? DefaultLogFile() : state.file,
               FormatLine(severity, text));
}

void ConfigureLog(const std::wstring& file, cef_log_severity_t severity) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.lock);
  state.file = file;
  state.severity = severity;
}

std::wstring LogFile() {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.lock);
  return state.file.empty() ? DefaultLogFile() : state.file;
}

cef_log_severity_t LogSeverity() {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.lock);
  return state.severity;
}

bool LogEnabled() {
  return LogSeverity() != LOGSEVERITY_DISABLE;
}

}  // namespace cef_engine
