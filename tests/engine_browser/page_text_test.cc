// What the browser window paints of a document, and the URL text helpers the
// loaders rely on for data: and file: addresses.
#include <gtest/gtest.h>

#include "libcef/browser/html_text.h"
#include "libcef/browser/url_text.h"

namespace cef_engine {
namespace {

// Expected texts show the spacing rules: paragraphs and br give a newline, runs of blanks become
// one space, and a dropped script leaves no gap ("ab"). Unknown entities stay as written. Output
// is UTF-8: &#233; is U+00E9, which becomes the bytes C3 A9.
TEST(PageTextTest, VisibleTextDropsMarkupScriptsAndTitle) {
  struct Case {
    const char* html;
    const char* text;
  } cases[] = {
      {"<html><head><title>T</title><style>p{}</style></head>"
       "<body><p>One</p><p>Two  words</p></body></html>",
       "One\nTwo words"},
      {"a<script>document.write('<b>x</b>')</script>b", "ab"},
      {"<SCRIPT type=text/javascript>x</SCRIPT>Shown", "Shown"},
      {"x &lt;y&gt; &amp; &#65;&#x42; &unknown;", "x <y> & AB &unknown;"},
      {"<!-- <p>hidden</p> -->seen<br>next", "seen\nnext"},
      {"  \n\t ", ""},
      {"Caf\xC3\xA9 &#233;", "Caf\xC3\xA9 \xC3\xA9"},
  };
  for (const Case& test : cases)
    EXPECT_EQ(test.text, HtmlVisibleText(test.html)) << test.html;
}

TEST(PageTextTest, TitleIsTheFirstTitleElement) {
  // Tag case is ignored, outer blanks are trimmed, inner runs collapse and entities are decoded.
  // The second title is ignored.
  EXPECT_EQ("A &", HtmlTitle("<TITLE>\n A  &amp;</TITLE><title>B</title>"));
  EXPECT_EQ("", HtmlTitle("<body>no title</body>"));
  // Without an end tag, the title runs to the end of the input.
  EXPECT_EQ("open", HtmlTitle("<title>open"));
}

TEST(PageTextTest, UrlHelpers) {
  EXPECT_EQ("http", UrlScheme("HTTP://x/"));
  EXPECT_EQ("data", UrlScheme("data:text/html,x"));
  EXPECT_EQ("", UrlScheme("no-scheme-here"));
  // A scheme has to start with a letter, so the colon alone isn't enough.
  EXPECT_EQ("", UrlScheme("1x:y"));

  // Only a percent sign with two hex digits is decoded; %zz and the cut-off %4 pass through
  // unchanged.
  EXPECT_EQ("a b<%zz%4", PercentDecode("a%20b%3C%zz%4"));

  std::string bytes;
  EXPECT_TRUE(DecodeDataBase64("PHRpdGxlPg==", &bytes));
  EXPECT_EQ("<title>", bytes);
  // Six characters remain without the blanks: YWJj gives "abc" and ZA gives "d". The string still
  // held "<title>", so the result also shows that output is replaced, not appended to.
  EXPECT_TRUE(DecodeDataBase64("YW Jj\nZA", &bytes));  // Blanks, no padding.
  EXPECT_EQ("abcd", bytes);
  // The characters stand for 62, 63 and 60; their first 16 bits are FB FF and the last two are
  // dropped.
  EXPECT_TRUE(DecodeDataBase64("-_8", &bytes));  // URL-safe alphabet.
  EXPECT_EQ("\xFB\xFF", bytes);
  EXPECT_FALSE(DecodeDataBase64("ab$c", &bytes));
  // Padding may only end the data, so a character after it makes decoding fail.
  EXPECT_FALSE(DecodeDataBase64("ab=c", &bytes));
}

}  // namespace
}  // namespace cef_engine
