// CefBinaryValue: an immutable copy of some bytes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "include/cef_values.h"

namespace cef_engine {
namespace {

// Holds the bytes in a vector filled once by the constructor and never written again, so reads
// need no read-only flag.
class BinaryValueImpl : public CefBinaryValue {
 public:
  BinaryValueImpl(const void* data, size_t size)
      : bytes_(static_cast<const unsigned char*>(data),
               static_cast<const unsigned char*>(data) + size) {}
  BinaryValueImpl(const BinaryValueImpl&) = delete;
  BinaryValueImpl& operator=(const BinaryValueImpl&) = delete;

  bool IsValid() override { return true; }
  size_t GetSize() override { return bytes_.size(); }
  size_t GetData(void* buffer,
                 size_t buffer_size,
                 size_t data_offset) override {
    // Tested before the subtraction below: both sizes are unsigned, so an offset past the end
    // would wrap to a huge count. An empty value always gives 0.
    if (!buffer || data_offset >= bytes_.size())
      return 0;
    // With 10 bytes, a buffer of 4 and an offset of 8, min(4, 2) copies 2 bytes.
    const size_t count = std::min(buffer_size, bytes_.size() - data_offset);
    std::memcpy(buffer, bytes_.data() + data_offset, count);
    return count;
  }

 private:
  const std::vector<unsigned char> bytes_;

  IMPLEMENT_REFCOUNTING(BinaryValueImpl);
};

}  // namespace
}  // namespace cef_engine

// static
CefRefPtr<CefBinaryValue> CefBinaryValue::Create(const void* data,
                                                 size_t data_size) {
  if (!data && data_size)
    return nullptr;
  // A null pointer with size 0 is accepted; this byte gives the constructor a real address to form
  // its empty range from.
  static const unsigned char kNothing = 0;
  return new cef_engine::BinaryValueImpl(data ? data : &kNothing, data_size);
}
