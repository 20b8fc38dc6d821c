// Byte-level decoders shared by the parser functions and the loaders.
#ifndef CEF_LIBCEF_COMMON_TEXT_CODEC_H_
#define CEF_LIBCEF_COMMON_TEXT_CODEC_H_

#include <cstddef>
#include <string>

namespace cef_engine {

// 0-15 for a hex digit of either case, -1 otherwise.
int HexDigitValue(char c);

// Standard Base64 with padding.
std::string EncodeBase64(const void* data, size_t data_size);

// Standard Base64; padding is optional, anything else outside the alphabet
// fails.
bool DecodeBase64(const std::string& text, std::string* out);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_COMMON_TEXT_CODEC_H_
