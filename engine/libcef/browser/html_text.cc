/*
 * Reduces HTML to plain text in a single forward scan, without building a tree. HtmlVisibleText
 * alternates between appending the characters before the next '<' and consuming the tag or comment
 * found there, while HtmlTitle cuts out one element directly. Both feed their text through
 * AppendText, which looks at the end of the output so far to decide on blanks, and trim the result
 * at the end.
 */
#include "libcef/browser/html_text.h"

#include <cstdlib>
#include <set>

namespace cef_engine {

namespace {

// Changes ASCII letters only and keeps the length, so UTF-8 bytes survive and a position found in
// the lowered copy also fits the original text.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// The element name of a tag body such as "/DIV class=x" -> "div".
std::string TagName(const std::string& tag) {
  size_t start = (!tag.empty() && tag[0] == '/') ? 1 : 0;
  size_t end = start;
  // Stopping at a slash makes "br/" yield "br", the same as "br".
  while (end < tag.size() && !IsBlank(tag[end]) && tag[end] != '/' &&
         tag[end] != '>') {
    ++end;
  }
  return Lower(tag.substr(start, end - start));
}

bool IsBlockElement(const std::string& name) {
  static const std::set<std::string> kBlocks = {
      "br", "p",  "div", "h1", "h2", "h3",    "h4",    "h5",         "h6",
      "li", "tr", "ul",  "ol", "hr", "table", "title", "blockquote", "pre"};
  return kBlocks.count(name) > 0;
}

// Encodes one code point as one to four UTF-8 bytes: 0xE9 becomes C3 A9 and 0x20AC becomes E2 82
// AC. Values from 0x110000 up append nothing.
void AppendCodePoint(unsigned long code, std::string* out) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x110000) {
    *out += static_cast<char>(0xF0 | (code >> 18));
    *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Decodes the entity starting at text[pos] == '&'; returns the characters
// consumed (0 when it is no entity we know).
size_t DecodeEntity(const std::string& text, size_t pos, std::string* out) {
  size_t semicolon = text.find(';', pos);
  // The semicolon may be at most ten characters after the ampersand, so a bare '&' in running text
  // does not pair up with a distant one.
  if (semicolon == std::string::npos || semicolon - pos > 10)
    return 0;
  std::string name = text.substr(pos + 1, semicolon - pos - 1);
  if (!name.empty() && name[0] == '#') {
    bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    // Skips "#" or "#x" before parsing: "#65" is read in base 10 and "#x41" in base 16, and both
    // give 'A'.
    unsigned long code =
        std::strtoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
    AppendCodePoint(code, out);
    return semicolon - pos + 1;
  }
  static const struct {
    const char* name;
    const char* text;
  } kEntities[] = {{"amp", "&"},   {"lt", "<"},   {"gt", ">"},
                   {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
  // Names are compared with their case, and an unknown one returns 0, which leaves the ampersand
  // in the text as it stands.
  for (const auto& entity : kEntities) {
    if (name == entity.name) {
      *out += entity.text;
      return semicolon - pos + 1;
    }
  }
  return 0;
}

// Appends character data, collapsing blanks and decoding entities.
void AppendText(const std::string& text, std::string* out) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (IsBlank(c)) {
      // Looking at the output rather than the input collapses blanks across tags too: "a "
      // followed by " b" from the next call gives "a b". Blanks at the start of the output or of a
      // line are dropped.
      if (!out->empty() && out->back() != ' ' && out->back() != '\n')
        *out += ' ';
      continue;
    }
    if (c == '&') {
      size_t used = DecodeEntity(text, i, out);
      if (used > 0) {
        // The loop adds the last step itself: "&lt;" uses 4 characters, so i moves by 3 here and
        // by 1 in the loop header.
        i += used - 1;
        continue;
      }
    }
    *out += c;
  }
}

// Removes trailing spaces and adds a newline only where none stands yet, so nested blocks such as
// "a <div><p>b" give "a" and "b" on adjacent lines without an empty one between.
void AppendLineBreak(std::string* out) {
  while (!out->empty() && out->back() == ' ')
    out->pop_back();
  if (!out->empty() && out->back() != '\n')
    *out += '\n';
}

std::string Trim(const std::string& text) {
  size_t start = 0;
  size_t end = text.size();
  while (start < end && IsBlank(text[start]))
    ++start;
  while (end > start && IsBlank(text[end - 1]))
    --end;
  return text.substr(start, end - start);
}

// Skips to the end of a raw-text element such as <script>; returns the
// position after its closing tag.
size_t SkipRawText(const std::string& html,
                   size_t pos,
                   const std::string& name) {
  // Without a closing tag the element takes in the rest of the document.
  size_t close = Lower(html).find("</" + name, pos);
  if (close == std::string::npos)
    return html.size();
  size_t end = html.find('>', close);
  return end == std::string::npos ? html.size() : end + 1;
}

}  // namespace

std::string HtmlVisibleText(const std::string& html) {
  std::string out;
  size_t pos = 0;
  while (pos < html.size()) {
    size_t open = html.find('<', pos);
    AppendText(html.substr(pos, open == std::string::npos ? std::string::npos
                                                          : open - pos),
               &out);
    if (open == std::string::npos)
      break;
    // Comments are handled before the search for '>', because a comment may contain that character
    // itself.
    if (html.compare(open, 4, "<!--") == 0) {
      size_t end = html.find("-->", open + 4);
      pos = end == std::string::npos ? html.size() : end + 3;
      continue;
    }
    size_t close = html.find('>', open);
    if (close == std::string::npos)
      break;
    std::string tag = html.substr(open + 1, close - open - 1);
    std::string name = TagName(tag);
    pos = close + 1;
    bool closing = !tag.empty() && tag[0] == '/';
    // Closing tags are excluded, or a stray "</script>" would start skipping text up to the next
    // one.
    if (!closing && (name == "script" || name == "style" || name == "title")) {
      pos = SkipRawText(html, pos, name);
      continue;
    }
    if (IsBlockElement(name))
      AppendLineBreak(&out);
  }
  return Trim(out);
}

std::string HtmlTitle(const std::string& html) {
  std::string lower = Lower(html);
  size_t open = lower.find("<title");
  if (open == std::string::npos)
    return std::string();
  size_t start = lower.find('>', open);
  if (start == std::string::npos)
    return std::string();
  size_t end = lower.find("</title", start);
  std::string text;
  // For "<title>Hi</title>", start is 6 and end is 9, so two characters are taken from position 7.
  // Without a closing tag the rest of the document is used.
  AppendText(html.substr(start + 1, end == std::string::npos ? std::string::npos
                                                             : end - start - 1),
             &text);
  return Trim(text);
}

}  // namespace cef_engine
