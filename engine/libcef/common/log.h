// The engine log. The browser process takes the file and severity from its
// settings; a sub-process from the --log-file= and --log-severity= switches
// the browser process gave it.
#ifndef CEF_LIBCEF_COMMON_LOG_H_
#define CEF_LIBCEF_COMMON_LOG_H_

#include <string>

#include "include/internal/cef_types.h"

namespace cef_engine {

// Appends a line unless logging is off or `severity` is below the level.
void EngineLog(cef_log_severity_t severity, const std::string& text);

// An empty file means "debug.log" beside the executable.
void ConfigureLog(const std::wstring& file, cef_log_severity_t severity);
std::wstring LogFile();
cef_log_severity_t LogSeverity();
// Logging is on (a severity other than LOGSEVERITY_DISABLE).
bool LogEnabled();

}  // namespace cef_engine

#endif  // CEF_LIBCEF_COMMON_LOG_H_
