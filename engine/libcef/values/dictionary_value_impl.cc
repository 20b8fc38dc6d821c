// CefDictionaryValue: the engine carries none of its entries, only the object
// (browser creation's extra_info).
#include "include/cef_values.h"

namespace cef_engine {
namespace {

class DictionaryValueImpl : public CefDictionaryValue {
 public:
  DictionaryValueImpl() = default;
  DictionaryValueImpl(const DictionaryValueImpl&) = delete;
  DictionaryValueImpl& operator=(const DictionaryValueImpl&) = delete;

 private:
  IMPLEMENT_REFCOUNTING(DictionaryValueImpl);
};

}  // namespace
}  // namespace cef_engine

// static
CefRefPtr<CefDictionaryValue> CefDictionaryValue::Create() {
  return new cef_engine::DictionaryValueImpl();
}
