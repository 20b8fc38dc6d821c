// Process messages and argument lists <-> the values the channel carries.
#ifndef CEF_LIBCEF_VALUES_IPC_VALUES_H_
#define CEF_LIBCEF_VALUES_IPC_VALUES_H_

#include <string>
#include <vector>

#include "include/cef_process_message.h"
#include "include/cef_values.h"
#include "libcef/common/ipc.h"

namespace cef_engine {

// Appends the list's entries; types the channel does not carry (binary,
// dictionary, list) travel as null.
void AppendListToIpc(CefRefPtr<CefListValue> list, std::vector<IpcValue>* out);
// A new list of values[first], values[first + 1], ...; an int64 that does
// not fit an int becomes a double.
CefRefPtr<CefListValue> ListFromIpc(const std::vector<IpcValue>& values,
                                    size_t first);

// Appends the message's name, then its arguments.
void AppendProcessMessageToIpc(CefRefPtr<CefProcessMessage> message,
                               std::vector<IpcValue>* out);
// The read-only message named values[name_index] whose arguments follow the
// name; null when there is no name there.
CefRefPtr<CefProcessMessage> ProcessMessageFromIpc(
    const std::vector<IpcValue>& values,
    size_t name_index);

// Tolerant readers: a missing or differently typed entry gives 0 / false /
// "" (numbers convert between int, int64 and double).
int IpcInt(const std::vector<IpcValue>& values, size_t index);
int64_t IpcInt64(const std::vector<IpcValue>& values, size_t index);
double IpcDouble(const std::vector<IpcValue>& values, size_t index);
bool IpcBool(const std::vector<IpcValue>& values, size_t index);
std::string IpcString(const std::vector<IpcValue>& values, size_t index);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_VALUES_IPC_VALUES_H_
