/*
 * Copies borrowed text into an owned string, testing the length before any byte is read.
 */
#include "make_string.h"

#include <stdexcept>

namespace qln {

std::string MakeString(const char* data, uint32_t length) {
  if (!data || length == 0)
    return std::string();
  if (length > kMaxStringBytes)
    throw std::length_error("string longer than 2^31 - 1 bytes");
  return std::string(data, length);
}

}  // namespace qln
