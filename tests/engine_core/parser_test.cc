/*
 * Checks the base64 and URI helpers by running tables of input and expected text through them.
 * Encoded and decoded values are compared as whole strings, and binary results pass through Bytes
 * first so that they can be compared too. A failing row prints its input or decoded text, since
 * the tables give the rows no names.
 */
#include <string>

#include "gtest/gtest.h"
#include "include/cef_parser.h"

namespace {

// The value must not be null, so callers check the decode result first or pass text known to
// decode.
std::string Bytes(CefRefPtr<CefBinaryValue> value) {
  std::string out(value->GetSize(), '\0');
  value->GetData(&out[0], out.size(), 0);
  return out;
}

TEST(ParserTest, Base64EncodeAndDecode) {
  struct Case {
    // A std::string with an explicit length holds the FF 00 FE row; a plain literal would end at
    // its zero byte.
    std::string bytes;
    const char* text;
  } cases[] = {
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xFF\x00\xFE", 3), "/wD+"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text,
              CefBase64Encode(c.bytes.data(), c.bytes.size()).ToString());
    CefRefPtr<CefBinaryValue> decoded = CefBase64Decode(c.text);
    // This has to be an ASSERT, because Bytes on the next line dereferences the pointer.
    ASSERT_TRUE(decoded) << c.text;
    EXPECT_EQ(c.bytes, Bytes(decoded)) << c.text;
  }
  EXPECT_EQ("", CefBase64Encode("", 0).ToString());
  // Missing padding is accepted: "Zg" decodes like "Zg==".
  EXPECT_EQ("f", Bytes(CefBase64Decode("Zg")));
  // In turn: a character outside the alphabet, a lone character that carries only six bits, a
  // space inside, and data after the padding.
  for (const char* invalid : {"Zm9v!", "Z", "Zm 9v", "Zg=a"})
    EXPECT_FALSE(CefBase64Decode(invalid)) << invalid;
}

TEST(ParserTest, UriEncodeEscapesAllButTheQueryValueSafeSet) {
  const std::string safe = "AZaz09-_.!~*'()";
  EXPECT_EQ(safe, CefURIEncode(safe, false).ToString());
  struct Case {
    const char* text;
    bool use_plus;
    const char* encoded;
  } cases[] = {
      {"a b", false, "a%20b"},
      {"a b", true, "a+b"},
      {"&=/?#%+", false, "%26%3D%2F%3F%23%25%2B"},
      {"\xC3\xA9", false, "%C3%A9"},
      {"\n\"<>", true, "%0A%22%3C%3E"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.encoded, CefURIEncode(c.text, c.use_plus).ToString()) << c.text;
}

TEST(ParserTest, UriDecodeFollowsItsRules) {
  struct Case {
    const char* text;
    bool utf8;
    // Combining flags with | gives an int, so the rule is kept as one and cast back to the enum at
    // the call.
    int rule;
    std::wstring decoded;
  } cases[] = {
      {"a%41", true, UU_NORMAL, L"aA"},
      {"a%20b", true, UU_NORMAL, L"a%20b"},
      {"a%20b", true, UU_NORMAL | UU_SPACES, L"a b"},
      {"x%2Fy", true, UU_NORMAL, L"x%2Fy"},
      {"x%2Fy", true, UU_NORMAL | UU_PATH_SEPARATORS, L"x/y"},
      {"%26%3D", true, UU_NORMAL | UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS,
       L"&="},
      {"a+b", true, UU_NORMAL | UU_REPLACE_PLUS_WITH_SPACE, L"a b"},
      {"a+b", true, UU_NORMAL, L"a+b"},
      {"%C3%A9", true, UU_NORMAL, L"\u00E9"},
      {"%C3%A9", false, UU_NORMAL, L"\u00C3\u00A9"},
      {"%E9", true, UU_NORMAL, L"\u00E9"},  // Not UTF-8: kept as bytes.
      {"%4", true, UU_NORMAL, L"%4"},
      {"a%41", true, UU_NONE, L"a%41"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.decoded,
              CefURIDecode(c.text, c.utf8,
                           static_cast<cef_uri_unescape_rule_t>(c.rule))
                  .ToWString())
        << c.text << " rule " << c.rule;
  }
}

}  // namespace
