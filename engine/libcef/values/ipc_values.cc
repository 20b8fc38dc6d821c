/*
 * Converts between CEF lists or messages and flat vectors of IpcValue. Outgoing entries are
 * appended one by one to a vector the caller may already have begun, so a message can follow other
 * fields. Incoming conversions take the index where the list or the name starts and read from
 * there to the end of the vector, so the list or message has to be the last thing in it. The
 * readers at the end pick out single fields and never fail: they fall back to a zero value
 * instead.
 */
#include "libcef/values/ipc_values.h"

#include <limits>
#include <type_traits>

#include "libcef/values/list_value_impl.h"
#include "libcef/values/process_message_impl.h"

namespace cef_engine {

namespace {

// The entry's own type selects the getter, so no number is converted here. A null entry, like a
// type without a case, ends as monostate.
IpcValue EntryToIpc(CefRefPtr<CefListValue> list, size_t index) {
  switch (list->GetType(index)) {
    case VTYPE_BOOL:
      return list->GetBool(index);
    case VTYPE_INT:
      return list->GetInt(index);
    case VTYPE_DOUBLE:
      return list->GetDouble(index);
    case VTYPE_STRING:
      return list->GetString(index).ToString();
    default:
      return std::monostate();
  }
}

void StoreIpc(const IpcValue& value, size_t index, CefListValue* list) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // The chain is resolved at compile time for each alternative of the variant; whatever is
        // not named here reaches the last branch and must be an integer that can be compared with
        // int's limits.
        if constexpr (std::is_same_v<T, std::monostate>) {
          list->SetNull(index);
        } else if constexpr (std::is_same_v<T, bool>) {
          list->SetBool(index, v);
        } else if constexpr (std::is_same_v<T, int>) {
          list->SetInt(index, v);
        } else if constexpr (std::is_same_v<T, double>) {
          list->SetDouble(index, v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          list->SetString(index, CefString(v));
        } else {
          // 5 is stored as an int, while 3000000000 exceeds 2147483647 and is stored as a double.
          if (v >= std::numeric_limits<int>::min() &&
              v <= std::numeric_limits<int>::max()) {
            list->SetInt(index, static_cast<int>(v));
          } else {
            list->SetDouble(index, static_cast<double>(v));
          }
        }
      },
      value);
}

// The pointer refers into the caller's vector and is good only until that vector changes; null
// means the index is past the end.
const IpcValue* At(const std::vector<IpcValue>& values, size_t index) {
  return index < values.size() ? &values[index] : nullptr;
}

}  // namespace

void AppendListToIpc(CefRefPtr<CefListValue> list, std::vector<IpcValue>* out) {
  if (!list)
    return;
  const size_t size = list->GetSize();
  for (size_t i = 0; i < size; ++i)
    out->push_back(EntryToIpc(list, i));
}

CefRefPtr<CefListValue> ListFromIpc(const std::vector<IpcValue>& values,
                                    size_t first) {
  CefRefPtr<ListValueImpl> list = new ListValueImpl();
  // Indexes are shifted so the list starts at 0: with five values and first = 2, values[2] to
  // values[4] become entries 0 to 2. A start past the end gives an empty list.
  for (size_t i = first; i < values.size(); ++i)
    StoreIpc(values[i], i - first, list.get());
  return list;
}

void AppendProcessMessageToIpc(CefRefPtr<CefProcessMessage> message,
                               std::vector<IpcValue>* out) {
  out->push_back(message->GetName().ToString());
  AppendListToIpc(message->GetArgumentList(), out);
}

CefRefPtr<CefProcessMessage> ProcessMessageFromIpc(
    const std::vector<IpcValue>& values,
    size_t name_index) {
  const IpcValue* name = At(values, name_index);
  if (!name || !std::holds_alternative<std::string>(*name))
    return nullptr;
  CefRefPtr<ListValueImpl> arguments = new ListValueImpl();
  // With the name at index 1, values[2] becomes argument 0.
  for (size_t i = name_index + 1; i < values.size(); ++i)
    StoreIpc(values[i], i - name_index - 1, arguments.get());
  CefRefPtr<ProcessMessageImpl> message = new ProcessMessageImpl(
      CefString(std::get<std::string>(*name)), arguments);
  // Must come after the loop, since a read-only list refuses every store.
  message->MakeReadOnly();
  return message;
}

// Tries int, then int64, then double, whose fraction is cut off: 3.9 gives 3. A bool does not
// count as a number and gives 0.
int64_t IpcInt64(const std::vector<IpcValue>& values, size_t index) {
  const IpcValue* value = At(values, index);
  if (!value)
    return 0;
  if (const int* v = std::get_if<int>(value))
    return *v;
  if (const int64_t* v = std::get_if<int64_t>(value))
    return *v;
  if (const double* v = std::get_if<double>(value))
    return static_cast<int64_t>(*v);
  return 0;
}

int IpcInt(const std::vector<IpcValue>& values, size_t index) {
  return static_cast<int>(IpcInt64(values, index));
}

double IpcDouble(const std::vector<IpcValue>& values, size_t index) {
  const IpcValue* value = At(values, index);
  // Doubles are returned directly, because the route through IpcInt64 would lose their fraction.
  if (value && std::holds_alternative<double>(*value))
    return std::get<double>(*value);
  return static_cast<double>(IpcInt64(values, index));
}

// Only a stored bool can give true; a nonzero number still reads as false.
bool IpcBool(const std::vector<IpcValue>& values, size_t index) {
  const IpcValue* value = At(values, index);
  const bool* v = value ? std::get_if<bool>(value) : nullptr;
  return v && *v;
}

std::string IpcString(const std::vector<IpcValue>& values, size_t index) {
  const IpcValue* value = At(values, index);
  const std::string* v = value ? std::get_if<std::string>(value) : nullptr;
  return v ? *v : std::string();
}

}  // namespace cef_engine
