// Owned copies of the UTF-8 strings that cross the exported interface.
#ifndef QLN_LIBRARY_MAKE_STRING_H_
#define QLN_LIBRARY_MAKE_STRING_H_

#include <cstdint>
#include <string>

namespace qln {

// The longest string the library keeps: 2^31 - 1 bytes.
constexpr uint32_t kMaxStringBytes = 2147483647u;

// Exactly `length` bytes from `data` (NUL bytes included); empty for a null
// pointer or a length of 0, and then nothing is read. Throws
// std::length_error above kMaxStringBytes (before reading anything) and
// std::bad_alloc when memory runs out.
std::string MakeString(const char* data, uint32_t length);

}  // namespace qln

#endif  // QLN_LIBRARY_MAKE_STRING_H_
