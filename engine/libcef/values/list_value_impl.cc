/*
 * Implements a growable list of variant entries for message arguments. Reads go through At, which
 * turns a bad index into null, so getters answer with a default instead of failing. Typed writes
 * go through Store, which checks the read-only flag and grows the list; SetSize and Clear check
 * the same flag themselves.
 */
#include "libcef/values/list_value_impl.h"

#include <utility>

namespace cef_engine {

// The flag is deliberately not copied along with the entries, so the copy of a read-only list can
// be changed.
CefRefPtr<ListValueImpl> ListValueImpl::CopyList() const {
  CefRefPtr<ListValueImpl> copy = new ListValueImpl();
  copy->entries_ = entries_;
  return copy;
}

bool ListValueImpl::SetSize(size_t size) {
  if (read_only_)
    return false;
  // Shrinking drops the tail; growing adds nulls, because monostate is the variant's first
  // alternative.
  entries_.resize(size);
  return true;
}

bool ListValueImpl::Clear() {
  if (read_only_)
    return false;
  entries_.clear();
  return true;
}

CefValueType ListValueImpl::GetType(size_t index) {
  const Entry* entry = At(index);
  if (!entry)
    return VTYPE_INVALID;
  // The case numbers are positions in Entry's alternative list, so reordering or inserting
  // alternatives there requires changing them here.
  switch (entry->index()) {
    case 0:
      return VTYPE_NULL;
    case 1:
      return VTYPE_BOOL;
    case 2:
      return VTYPE_INT;
    case 3:
      return VTYPE_DOUBLE;
    default:
      return VTYPE_STRING;
  }
}

bool ListValueImpl::GetBool(size_t index) {
  const Entry* entry = At(index);
  const bool* value = entry ? std::get_if<bool>(entry) : nullptr;
  return value && *value;
}

int ListValueImpl::GetInt(size_t index) {
  const Entry* entry = At(index);
  if (!entry)
    return 0;
  if (const int* value = std::get_if<int>(entry))
    return *value;
  // Int and double convert into each other; here the fraction is cut off, so 2.9 gives 2. Strings
  // and bools are not converted and give 0.
  if (const double* value = std::get_if<double>(entry))
    return static_cast<int>(*value);
  return 0;
}

double ListValueImpl::GetDouble(size_t index) {
  const Entry* entry = At(index);
  if (!entry)
    return 0;
  if (const double* value = std::get_if<double>(entry))
    return *value;
  if (const int* value = std::get_if<int>(entry))
    return *value;
  return 0;
}

CefString ListValueImpl::GetString(size_t index) {
  const Entry* entry = At(index);
  const CefString* value = entry ? std::get_if<CefString>(entry) : nullptr;
  return value ? *value : CefString();
}

bool ListValueImpl::SetNull(size_t index) {
  return Store(index, std::monostate());
}
bool ListValueImpl::SetBool(size_t index, bool value) {
  return Store(index, value);
}
bool ListValueImpl::SetInt(size_t index, int value) {
  return Store(index, value);
}
bool ListValueImpl::SetDouble(size_t index, double value) {
  return Store(index, value);
}
bool ListValueImpl::SetString(size_t index, const CefString& value) {
  return Store(index, value);
}

const ListValueImpl::Entry* ListValueImpl::At(size_t index) const {
  return index < entries_.size() ? &entries_[index] : nullptr;
}

// Setting past the end grows the list with nulls, as CEF does.
bool ListValueImpl::Store(size_t index, Entry value) {
  if (read_only_)
    return false;
  // Setting index 5 of a list of two makes six entries, with 2 to 4 left null.
  if (index >= entries_.size())
    entries_.resize(index + 1);
  entries_[index] = std::move(value);
  return true;
}

}  // namespace cef_engine

// static
CefRefPtr<CefListValue> CefListValue::Create() {
  return new cef_engine::ListValueImpl();
}
