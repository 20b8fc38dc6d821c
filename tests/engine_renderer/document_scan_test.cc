// What the renderer takes from markup, and how it resolves addresses.
#include <gtest/gtest.h>

#include "libcef/renderer/html_document.h"
#include "libcef/renderer/url_resolve.h"

namespace {

using cef_engine::HtmlDocument;
using cef_engine::ParseHtmlDocument;
using cef_engine::ResolveUrl;

// The markup hides scripts and frames in a comment, a style, a textarea and escaped text, and none
// of them may be found.
TEST(DocumentScanTest, FindsTitleScriptsAndFramesButNotHiddenMarkup) {
  const HtmlDocument doc = ParseHtmlDocument(
      "<html><head><TITLE> A &amp;\n B </TITLE>\n"
      "<script>one()</script>\n"
      "<!-- <script>commented()</script> <iframe src=c.html> -->\n"
      "<script src='x.js'></script><script type=\"text/template\">t</script>\n"
      "<style>p { content: '<script>styled()</script>' }</style>\n"
      "<textarea><iframe src=t.html></textarea>\n"
      "<p>&lt;script&gt;shown()&lt;/script&gt;</p>\n"
      "<iframe SRC=\"a.html?x=1&amp;y=2\"></iframe><iframe src=b.html>\n"
      "<script type='text/javascript'>\ntwo('</scr' + 'ipt>')</script>"
      "</head></html>");
  // The entity is decoded, and the line break with its spaces shrinks to one space.
  EXPECT_EQ("A & B", doc.title);
  // Of the real script elements, the one with a src and the one of type text/template are left
  // out.
  ASSERT_EQ(2u, doc.scripts.size());
  EXPECT_EQ("one()", doc.scripts[0].code);
  EXPECT_EQ(3, doc.scripts[0].line);
  // The split '</scr' + 'ipt>' must not end the script early.
  EXPECT_EQ("\ntwo('</scr' + 'ipt>')", doc.scripts[1].code);
  // The script begins with a line break, yet its line is that of its tag, where the code starts.
  EXPECT_EQ(10, doc.scripts[1].line);
  // The second iframe is never closed, and the script after it is still found. The extra
  // parentheses keep the macro from splitting at the comma.
  EXPECT_EQ((std::vector<std::string>{"a.html?x=1&y=2", "b.html"}),
            doc.iframe_srcs);
}

TEST(DocumentScanTest, ResolvesReferencesAgainstTheDocument) {
  // The last base segment is dropped before joining: ../x against /a/b/c starts at /a/b/ and gives
  // /a/x. A data: base has no path to join to, so the reference comes back unchanged.
  const struct {
    const char* base;
    const char* reference;
    const char* expected;
  } cases[] = {
      {"http://h:8/a/b/c.html?q#f", "d.html", "http://h:8/a/b/d.html"},
      {"http://h/a/b/c", "../x", "http://h/a/x"},
      {"http://h/a/b/c", "./x/./y/../z", "http://h/a/b/x/z"},
      {"http://h/a/b/c", "/root?v", "http://h/root?v"},
      {"http://h/a/b/c", "//other/p", "http://other/p"},
      {"http://h/a/b/c?q", "?r", "http://h/a/b/c?r"},
      {"http://h/a/b/c?q#f", "#g", "http://h/a/b/c?q#g"},
      {"http://h", "x", "http://h/x"},
      {"file:///C:/dir/page.html", "sub.html", "file:///C:/dir/sub.html"},
      {"http://h/a", "data:text/html,x", "data:text/html,x"},
      {"data:text/html,abc", "x.html", "x.html"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, ResolveUrl(c.base, c.reference))
        << c.base << " + " << c.reference;
}

}  // namespace
