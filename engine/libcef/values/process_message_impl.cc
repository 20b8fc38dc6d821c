/*
 * Builds, copies and creates messages that share ownership of their argument list with whoever
 * asked for it.
 */
#include "libcef/values/process_message_impl.h"

namespace cef_engine {

ProcessMessageImpl::ProcessMessageImpl(const CefString& name,
                                       CefRefPtr<ListValueImpl> arguments)
    : name_(name), arguments_(arguments) {}

CefRefPtr<CefProcessMessage> ProcessMessageImpl::Copy() {
  // Copying the list keeps later changes apart and makes the copy writable even when this message
  // is read-only.
  return new ProcessMessageImpl(name_, arguments_->CopyList());
}

}  // namespace cef_engine

// static
CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  if (name.empty())
    return nullptr;
  return new cef_engine::ProcessMessageImpl(name,
                                            new cef_engine::ListValueImpl());
}
