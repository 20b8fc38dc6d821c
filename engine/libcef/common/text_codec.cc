/*
 * Converts single hex digits and whole Base64 strings. Encoding packs three bytes into a 24-bit
 * chunk and cuts it into four 6-bit indexes; decoding shifts the 6-bit values into a buffer and
 * takes a byte out whenever eight bits are there.
 */
#include "libcef/common/text_codec.h"

#include <cstdint>
#include <cstring>

namespace cef_engine {

namespace {

const char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  const char* found = std::strchr(kBase64Alphabet, c);
  // strchr also matches the terminating zero, so a zero character must be ruled out separately.
  return c && found ? static_cast<int>(found - kBase64Alphabet) : -1;
}

}  // namespace

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

std::string EncodeBase64(const void* data, size_t data_size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  std::string out;
  for (size_t i = 0; bytes && i < data_size; i += 3) {
    // Missing bytes count as zero: "Ma" gives 0x4D6100, which becomes "TWE" and one '='.
    uint32_t chunk = static_cast<uint32_t>(bytes[i]) << 16;
    if (i + 1 < data_size)
      chunk |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < data_size)
      chunk |= bytes[i + 2];
    out.push_back(kBase64Alphabet[(chunk >> 18) & 63]);
    out.push_back(kBase64Alphabet[(chunk >> 12) & 63]);
    out.push_back(i + 1 < data_size ? kBase64Alphabet[(chunk >> 6) & 63] : '=');
    out.push_back(i + 2 < data_size ? kBase64Alphabet[chunk & 63] : '=');
  }
  return out;
}

bool DecodeBase64(const std::string& text, std::string* out) {
  std::string data = text;
  size_t padding = 0;
  while (!data.empty() && data.back() == '=' && padding < 2) {
    data.pop_back();
    ++padding;
  }
  // "TQ==" and "TQ" pass, but "TQ=" fails because 2 + 1 is not a multiple of 4.
  if (padding && (data.size() + padding) % 4 != 0)
    return false;
  // A single leftover character carries six bits, too few for a byte.
  if (data.size() % 4 == 1)
    return false;
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : data) {
    int value = Base64Value(c);
    if (value < 0)
      return false;
    buffer = (buffer << 6) | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // Appends to what `out` already holds, and bytes decoded before a bad character stay there
      // on failure.
      out->push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return true;
}

}  // namespace cef_engine
