// CefListValue held in memory: the values a process message carries.
#ifndef CEF_LIBCEF_VALUES_LIST_VALUE_IMPL_H_
#define CEF_LIBCEF_VALUES_LIST_VALUE_IMPL_H_

#include <variant>
#include <vector>

#include "include/cef_values.h"

namespace cef_engine {

class ListValueImpl : public CefListValue {
 public:
  // A null entry, or a bool, int, double or string.
  using Entry = std::variant<std::monostate, bool, int, double, CefString>;

  ListValueImpl() = default;
  ListValueImpl(const ListValueImpl&) = delete;
  ListValueImpl& operator=(const ListValueImpl&) = delete;

  // Received messages are read-only: every setter fails from then on.
  void MakeReadOnly() { read_only_ = true; }
  bool read_only() const { return read_only_; }
  // A writable copy.
  CefRefPtr<ListValueImpl> CopyList() const;

  // CefListValue:
  bool IsValid() override { return true; }
  bool SetSize(size_t size) override;
  size_t GetSize() override { return entries_.size(); }
  bool Clear() override;
  CefValueType GetType(size_t index) override;
  bool GetBool(size_t index) override;
  int GetInt(size_t index) override;
  double GetDouble(size_t index) override;
  CefString GetString(size_t index) override;
  bool SetNull(size_t index) override;
  bool SetBool(size_t index, bool value) override;
  bool SetInt(size_t index, int value) override;
  bool SetDouble(size_t index, double value) override;
  bool SetString(size_t index, const CefString& value) override;

 private:
  const Entry* At(size_t index) const;
  bool Store(size_t index, Entry value);

  std::vector<Entry> entries_;
  bool read_only_ = false;

  IMPLEMENT_REFCOUNTING(ListValueImpl);
};

}  // namespace cef_engine

#endif  // CEF_LIBCEF_VALUES_LIST_VALUE_IMPL_H_
