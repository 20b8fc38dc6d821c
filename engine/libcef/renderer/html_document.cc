/*
 * Scans markup once from left to right and collects what it needs without building a tree.
 * ParseHtmlDocument jumps from one '<' to the next, lets ParseTag read the tag there, and goes on
 * from the offset where that tag ended. For elements with raw text it then moves to the end tag,
 * so markup inside them is not seen. Truncated input is accepted: a missing quote, '>' or end tag
 * makes the item run to the end of the text.
 */
#include "libcef/renderer/html_document.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace cef_engine {

namespace {

// Changes byte for byte, so the result has the same length and an offset into it is also valid in
// the input.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(std::tolower(c));
  });
  return text;
}

// Zero, surrogates and values past 0x10FFFF become U+FFFD, so the output is well-formed UTF-8. For
// example, 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(unsigned long code, std::string* out) {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
    code = 0xFFFD;
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Works in a single pass, so "&amp;lt;" gives "&lt;" and is not decoded again. A reference that is
// unknown, or has no ';' close by, stays as written.
std::string DecodeEntities(const std::string& text) {
  static const std::map<std::string, unsigned long> kNamed = {
      {"amp", '&'},  {"lt", '<'},    {"gt", '>'},
      {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t semi = text[i] == '&' ? text.find(';', i) : std::string::npos;
    // Allows at most nine characters between '&' and ';', so a stray '&' does not pair with a
    // distant semicolon.
    if (semi == std::string::npos || semi - i > 10) {
      out.push_back(text[i]);
      continue;
    }
    const std::string name = text.substr(i + 1, semi - i - 1);
    unsigned long code = 0;
    if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      // For "&#x41;" the name is "#x41"; parsing starts after "#x" in base 16 and gives 0x41, 'A'.
      code = std::strtoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
    } else {
      auto it = kNamed.find(name);
      code = it == kNamed.end() ? 0 : it->second;
    }
    // Zero stands for "not decoded". Only the '&' is copied here, and the following characters
    // pass through the loop as plain text.
    if (!code) {
      out.push_back(text[i]);
      continue;
    }
    AppendUtf8(code, &out);
    i = semi;
  }
  return out;
}

// A blank is only remembered, and written when a visible character follows. Leading and trailing
// blanks thus vanish: "  a \n b " gives "a b".
std::string CollapseBlanks(const std::string& text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      blank = !out.empty();
      continue;
    }
    if (blank)
      out.push_back(' ');
    blank = false;
    out.push_back(c);
  }
  return out;
}

struct Tag {
  std::string name;  // Lower case; "/name" for an end tag.
  std::map<std::string, std::string> attributes;  // Names in lower case.
  size_t end = 0;                                 // Just past '>'.
};

// Parses the tag that starts at html[pos] == '<'; false when it is not one.
bool ParseTag(const std::string& html, size_t pos, Tag* tag) {
  size_t i = pos + 1;
  const bool closing = i < html.size() && html[i] == '/';
  if (closing)
    ++i;
  // A letter or digit must follow "<" or "</", so "< b" and "<!DOCTYPE" are refused.
  const size_t name_start = i;
  while (i < html.size() && std::isalnum(static_cast<unsigned char>(html[i])))
    ++i;
  if (i == name_start)
    return false;
  tag->name =
      (closing ? "/" : "") + Lower(html.substr(name_start, i - name_start));
  tag->attributes.clear();
  while (i < html.size() && html[i] != '>') {
    if (std::isspace(static_cast<unsigned char>(html[i])) || html[i] == '/') {
      ++i;
      continue;
    }
    // The character here is not a blank, '/' or '>', so each round moves forward. If it is '=',
    // the name is empty and the value is read but dropped below.
    const size_t attr_start = i;
    while (i < html.size() && html[i] != '=' && html[i] != '>' &&
           !std::isspace(static_cast<unsigned char>(html[i]))) {
      ++i;
    }
    const std::string name = Lower(html.substr(attr_start, i - attr_start));
    while (i < html.size() && std::isspace(static_cast<unsigned char>(html[i])))
      ++i;
    std::string value;
    if (i < html.size() && html[i] == '=') {
      ++i;
      while (i < html.size() &&
             std::isspace(static_cast<unsigned char>(html[i]))) {
        ++i;
      }
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        // The closing quote must match the opening one, so a value may hold '>' and the other kind
        // of quote.
        const size_t close = html.find(html[i], i + 1);
        const size_t stop = close == std::string::npos ? html.size() : close;
        value = html.substr(i + 1, stop - i - 1);
        // Without a closing quote, stop is already the size; the clamp keeps i from passing it.
        i = std::min(stop + 1, html.size());
      } else {
        const size_t value_start = i;
        while (i < html.size() && html[i] != '>' &&
               !std::isspace(static_cast<unsigned char>(html[i]))) {
          ++i;
        }
        value = html.substr(value_start, i - value_start);
      }
    }
    // emplace does not overwrite, so the first of two attributes with the same name wins.
    if (!name.empty())
      tag->attributes.emplace(name, DecodeEntities(value));
  }
  tag->end = std::min(i + 1, html.size());
  return true;
}

// Where the raw text of `element` that starts at `from` ends ("</name").
size_t FindEndTag(const std::string& html,
                  const std::string& lower_html,
                  size_t from,
                  const std::string& element) {
  // Searching the lowered copy finds "</SCRIPT" too; `element` must therefore be in lower case.
  const size_t at = lower_html.find("</" + element, from);
  return at == std::string::npos ? html.size() : at;
}

// A missing or blank type counts as JavaScript. The match is on the whole value, so a type with
// parameters is refused.
bool IsJavaScriptType(const Tag& tag) {
  auto it = tag.attributes.find("type");
  if (it == tag.attributes.end())
    return true;
  const std::string type = Lower(CollapseBlanks(it->second));
  return type.empty() || type == "text/javascript" ||
         type == "application/javascript" || type == "module";
}

// Lines count from 1: with two newlines before pos the result is 3.
int LineAt(const std::string& html, size_t pos) {
  return 1 +
         static_cast<int>(std::count(html.begin(), html.begin() + pos, '\n'));
}

}  // namespace

HtmlDocument ParseHtmlDocument(const std::string& html) {
  HtmlDocument document;
  const std::string lower = Lower(html);
  bool have_title = false;
  size_t pos = 0;
  while ((pos = html.find('<', pos)) != std::string::npos) {
    if (html.compare(pos, 4, "<!--") == 0) {
      // The search starts after the four characters of "<!--", so its dashes cannot also serve as
      // the closing ones.
      const size_t end = html.find("-->", pos + 4);
      pos = end == std::string::npos ? html.size() : end + 3;
      continue;
    }
    Tag tag;
    if (!ParseTag(html, pos, &tag)) {
      // Steps over this '<' alone, since a real tag may start right after it.
      ++pos;
      continue;
    }
    pos = tag.end;
    const std::string& name = tag.name;
    if (name == "script" || name == "style" || name == "textarea" ||
        name == "title") {
      const size_t end = FindEndTag(html, lower, pos, name);
      const std::string text = html.substr(pos, end - pos);
      if (name == "script" && !tag.attributes.count("src") &&
          IsJavaScriptType(tag)) {
        document.scripts.push_back({text, LineAt(html, pos)});
      } else if (name == "title" && !have_title) {
        document.title = CollapseBlanks(DecodeEntities(text));
        have_title = true;
      }
      // Stops on the end tag itself, which the next round parses as "/script" or the like and
      // passes over.
      pos = end;
    } else if (name == "iframe") {
      auto it = tag.attributes.find("src");
      if (it != tag.attributes.end())
        document.iframe_srcs.push_back(CollapseBlanks(it->second));
    }
  }
  return document;
}

}  // namespace cef_engine
