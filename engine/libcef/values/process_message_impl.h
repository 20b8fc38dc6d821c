// CefProcessMessage: a name and an argument list.
#ifndef CEF_LIBCEF_VALUES_PROCESS_MESSAGE_IMPL_H_
#define CEF_LIBCEF_VALUES_PROCESS_MESSAGE_IMPL_H_

#include "include/cef_process_message.h"
#include "libcef/values/list_value_impl.h"

namespace cef_engine {

class ProcessMessageImpl : public CefProcessMessage {
 public:
  ProcessMessageImpl(const CefString& name, CefRefPtr<ListValueImpl> arguments);
  ProcessMessageImpl(const ProcessMessageImpl&) = delete;
  ProcessMessageImpl& operator=(const ProcessMessageImpl&) = delete;

  // A message that arrived from another process cannot be changed.
  void MakeReadOnly() { arguments_->MakeReadOnly(); }

  // CefProcessMessage:
  bool IsValid() override { return true; }
  bool IsReadOnly() override { return arguments_->read_only(); }
  CefRefPtr<CefProcessMessage> Copy() override;
  CefString GetName() override { return name_; }
  CefRefPtr<CefListValue> GetArgumentList() override { return arguments_; }

 private:
  const CefString name_;
  const CefRefPtr<ListValueImpl> arguments_;

  IMPLEMENT_REFCOUNTING(ProcessMessageImpl);
};

}  // namespace cef_engine

#endif  // CEF_LIBCEF_VALUES_PROCESS_MESSAGE_IMPL_H_
