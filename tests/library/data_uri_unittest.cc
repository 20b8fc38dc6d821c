/*
 * Checks the address made from a page, which is Base64 with its special characters
 * percent-escaped, and the error page whose inserted texts are HTML-escaped. The small decoders
 * undo the two encodings in reverse order, escapes first, so the round trip does not rely on the
 * code under test.
 */
#include "data_uri.h"

#include <climits>
#include <string>

#include "gtest/gtest.h"

namespace qln {
namespace {

// Undoes MakeDataUri's two encodings, for the checks on the page inside.
std::string PercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // `%3D` at the very end still passes, as 0 + 2 < 3; a cut-off `%3` is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Base64Decode(const std::string& text) {
  // A character's position in this string is its six-bit value, so the order must not change. The
  // input may hold only these characters and the padding.
  static const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=')
      break;
    bits = (bits << 6) | static_cast<unsigned>(alphabet.find(c));
    count += 6;
    // Emits a byte as soon as eight bits are there. For `YW` the values 24 and 22 give 1558 in 12
    // bits; shifted right by 4 that is 97, the letter a.
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

std::string PageInside(const std::string& uri) {
  const std::string prefix = "data:text/html;base64,";
  EXPECT_EQ(0u, uri.find(prefix)) << uri;
  return Base64Decode(PercentDecode(uri.substr(prefix.size())));
}

TEST(DataUriTest, EncodesBase64ThenEscapesItForAnAddress) {
  // The bytes FB FF split into the values 62, 63 and 60, which are `+`, `/` and `8`. The row of
  // two NULs needs its explicit length, or the string would be empty.
  struct Case {
    std::string data;
    std::string mime_type;
    std::string uri;
  } const cases[] = {
      {"", "text/html", "data:text/html;base64,"},
      {"abc", "text/html", "data:text/html;base64,YWJj"},
      // "+/8=" in Base64: the three characters that need escaping.
      {"\xFB\xFF", "text/plain", "data:text/plain;base64,%2B%2F8%3D"},
      {std::string("\0\0", 2), "x/y", "data:x/y;base64,AAA%3D"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.uri, MakeDataUri(c.data, c.mime_type));
}

TEST(DataUriTest, ErrorPageNamesAddressTextAndCode) {
  // Empty texts leave their surrounding blanks in place. INT_MIN is included because it has no
  // positive counterpart, which trips code that negates before printing.
  struct Case {
    std::string url;
    std::string text;
    int code;
    std::string page;
  } const cases[] = {
      {"http://nowhere.invalid/", "ERR_NAME_NOT_RESOLVED", -105,
       "<html><body bgcolor=\"white\"><h2>Failed to load URL "
       "http://nowhere.invalid/ with error ERR_NAME_NOT_RESOLVED "
       "(-105).</h2></body></html>"},
      {"", "", 0,
       "<html><body bgcolor=\"white\"><h2>Failed to load URL  with error  "
       "(0).</h2></body></html>"},
      {"a", "b", 7,
       "<html><body bgcolor=\"white\"><h2>Failed to load URL a with error b "
       "(7).</h2></body></html>"},
      {"a", "b", INT_MIN,
       "<html><body bgcolor=\"white\"><h2>Failed to load URL a with error b "
       "(-2147483648).</h2></body></html>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.page, MakeLoadErrorPage(c.url, c.text, c.code));
}

TEST(DataUriTest, ErrorPageEscapesBothTexts) {
  // The ampersand of an existing `&amp;` is escaped again, so the reader sees the text exactly as
  // it was given.
  EXPECT_EQ("&amp;&lt;&gt;&quot;&#39;x&amp;amp;", EscapeHtml("&<>\"'x&amp;"));
  const std::string page = MakeLoadErrorPage(
      "http://h/?a=1&b=<script>alert('x')</script>", "\"ERR\" <b>", -2);
  EXPECT_EQ(
      "<html><body bgcolor=\"white\"><h2>Failed to load URL "
      "http://h/?a=1&amp;b=&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; "
      "with error &quot;ERR&quot; &lt;b&gt; (-2).</h2></body></html>",
      page);
}

TEST(DataUriTest, NonAsciiTravelsAsUtf8InsideTheAddress) {
  // Split after the escape because the c that follows is a hex digit and would be taken into it.
  const std::string url =
      "http://b\xC3\xBC"
      "cher.example/\xE4\xB8\xAD";
  const std::string text = "ERR_\xC3\xA9";
  const std::string page = MakeLoadErrorPage(url, text, -105);
  EXPECT_NE(std::string::npos, page.find(url));
  EXPECT_NE(std::string::npos, page.find(text));
  const std::string uri = MakeDataUri(page, "text/html");
  EXPECT_EQ(page, PageInside(uri));
  // Only the address-safe Base64 characters and escapes remain.
  EXPECT_EQ(std::string::npos, uri.find_first_of("+/=", 5 + 9 + 8));
}

}  // namespace
}  // namespace qln
