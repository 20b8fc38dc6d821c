/*
 * Checks the C conversions between UTF-8 and UTF-16 and the CefString class that works on the same
 * C structure. The two conversion tables send each text through the C function and through
 * CefString, so both paths must give the same replacement characters. The remaining tests follow
 * ownership of the buffer: a CefString built on a structure's address writes into that structure,
 * while copies and moves from it get storage of their own.
 */
#include <string>
#include <type_traits>
#include <utility>

#include "gtest/gtest.h"
#include "include/internal/cef_string.h"
#include "include/internal/cef_types_wrappers.h"

namespace {

// What one of the C conversions returned (as 0 or 1) and the text it wrote.
template <typename InChar, typename Out>
auto Convert(int (*convert)(const InChar*, size_t, Out*),
             void (*clear)(Out*),
             const std::basic_string<InChar>& input) {
  using OutChar = std::remove_pointer_t<decltype(Out::str)>;
  // The structure must start zeroed, because the conversion may look at the old contents before it
  // writes.
  Out out = {};
  // Any non-zero return counts as success, so it is reduced to 1 to compare equal with the tables.
  const int result = convert(input.data(), input.size(), &out) != 0 ? 1 : 0;
  std::basic_string<OutChar> text;
  // The pointer is tested first because assign must not be given a null one; no output then reads
  // as empty text.
  if (out.str)
    text.assign(out.str, out.length);
  // The text has been copied by now, so the buffer can be released here and callers have nothing
  // to free.
  clear(&out);
  return std::make_pair(result, text);
}

// Ill-formed input is written with U+FFFD in its place, and the conversion
// returns non-zero only when the whole input was well-formed.
TEST(CefStringTest, Utf8ConversionReplacesIllFormedInput) {
  struct Case {
    const char* name;
    std::string utf8;
    // The number of U+FFFD depends on where a sequence breaks. E2 82 is a valid start cut short
    // and gives one in all. ED A0 80 already fails at its second byte, so each of its three bytes
    // gives one.
    std::wstring wide;
    int result;
  } cases[] = {
      {"ascii", "abc", L"abc", 1},
      {"two and three bytes", "h\xC3\xA4j\xE2\x82\xAC", L"h\u00E4j\u20AC", 1},
      {"four bytes", "\xF0\x9F\x98\x80", L"\xD83D\xDE00", 1},
      {"replacement character itself", "\xEF\xBF\xBD", L"\uFFFD", 1},
      {"stray continuation", "a\x80z", L"a\uFFFDz", 0},
      {"invalid lead", "\xFFz", L"\uFFFDz", 0},
      {"truncated at end", "a\xE2\x82", L"a\uFFFD", 0},
      {"truncated before ascii", "\xE2\x82z", L"\uFFFDz", 0},
      {"overlong", "\xC0\xAF", L"\uFFFD\uFFFD", 0},
      {"surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD", 0},
      {"above U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD", 0},
      {"embedded nul", std::string("a\0b", 3), std::wstring(L"a\0b", 3), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        std::make_pair(c.result, c.wide),
        Convert(&cef_string_utf8_to_utf16, &cef_string_utf16_clear, c.utf8));
    EXPECT_EQ(c.wide, CefString(c.utf8).ToWString());
  }
}

TEST(CefStringTest, Utf16ConversionReplacesLoneSurrogates) {
  struct Case {
    const char* name;
    // A hex escape takes in every hex digit that follows, so the lone high surrogate and the "b"
    // after it are separate literals joined with +. Written as one literal, the b would become
    // part of the escape. The UTF-8 column splits its literal for the same reason.
    std::wstring wide;
    std::string utf8;
    int result;
  } cases[] = {
      {"pair", L"\xD83D\xDE00", "\xF0\x9F\x98\x80", 1},
      {"lone high", std::wstring(L"a\xD800") + L"b",
       "a\xEF\xBF\xBD"
       "b",
       0},
      {"lone low", std::wstring(1, L'\xDC00'), "\xEF\xBF\xBD", 0},
      {"high at end", std::wstring(L"x\xDBFF"), "x\xEF\xBF\xBD", 0},
      {"reversed pair", std::wstring(L"\xDE00\xD83D"),
       "\xEF\xBF\xBD\xEF\xBF\xBD", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        std::make_pair(c.result, c.utf8),
        Convert(&cef_string_utf16_to_utf8, &cef_string_utf8_clear, c.wide));
    EXPECT_EQ(c.utf8, CefString(c.wide).ToString());
  }
}

// Writing `CefString(&record.field) = text;` needs a member access: with a
// plain variable the statement would declare a reference.
struct Record {
  cef_string_t text;
};

TEST(CefStringTest, ViewWritesThroughToTheStructure) {
  Record record = {};
  // The reference lets the checks look at the C structure directly while the writes go through
  // temporary CefString views.
  cef_string_t& raw = record.text;
  CefString(&record.text) = "first";
  EXPECT_EQ(5u, raw.length);
  CefString(&record.text) = std::wstring(L"second one");
  EXPECT_EQ(L"second one", std::wstring(raw.str, raw.length));
  {
    CefString view(&raw);
    EXPECT_FALSE(view.IsOwner());
    // The copy is made before the view is cleared, so it shows that clearing the structure leaves
    // the copy's text alone.
    CefString copy = view;  // An owning copy.
    EXPECT_TRUE(copy.IsOwner());
    view.clear();
    EXPECT_EQ("second one", copy.ToString());
  }
  EXPECT_EQ(nullptr, raw.str);
  EXPECT_EQ(0u, raw.length);
  // The structure is already empty here, so this also checks that clearing twice does no harm.
  cef_string_clear(&raw);
}

TEST(CefStringTest, SelfAssignmentAndMoveKeepText) {
  CefString text("keep");
  // Assigning through a second name makes it a self-assignment without writing text = text, which
  // compilers may warn about.
  CefString& same = text;
  text = same;
  EXPECT_EQ("keep", text.ToString());
  CefString moved = std::move(text);
  EXPECT_EQ("keep", moved.ToString());
  Record record = {};
  cef_string_t& raw = record.text;
  CefString(&record.text) = "view";
  CefString view(&raw);
  // The buffer belongs to the record, so a move out of the view must not take it away; raw keeps
  // its four characters and is cleared below.
  CefString from_view = std::move(view);
  EXPECT_EQ("view", from_view.ToString());
  EXPECT_EQ(4u, raw.length) << "moving from a view copies";
  cef_string_clear(&raw);
}

TEST(CefStringTest, CompareAndEmpty) {
  EXPECT_TRUE(CefString().empty());
  // The cast selects the const char* constructor; a bare nullptr would fit several pointer types.
  EXPECT_TRUE(CefString(static_cast<const char*>(nullptr)).empty());
  EXPECT_EQ(0u, CefString("").length());
  EXPECT_TRUE(CefString("abc") == "abc");
  EXPECT_TRUE(CefString("abc") != "abd");
  EXPECT_TRUE(CefString("ab") < CefString("abc"));
  // Order goes by code unit and not by alphabet: B is 0x42 and a is 0x61.
  EXPECT_TRUE(CefString("B") < CefString("a"));
  EXPECT_EQ(0, CefString(L"x").compare(CefString("x")));
  std::string implicit = CefString("conv");
  EXPECT_EQ("conv", implicit);
}

TEST(CefStringTest, SetWithoutCopyReferencesTheText) {
  static const char16 kText[] = L"static";
  cef_string_t raw = {};
  // A last argument of 0 asks for no copy. The structure then points at kText itself and has no
  // dtor, so clearing it would not try to free the static array.
  ASSERT_TRUE(cef_string_utf16_set(kText, 6, &raw, 0));
  EXPECT_EQ(kText, raw.str);
  EXPECT_EQ(nullptr, raw.dtor);
  // With 1 the same call allocates a copy, which the clear below has to release.
  ASSERT_TRUE(cef_string_utf16_set(kText, 6, &raw, 1));
  EXPECT_NE(kText, raw.str);
  cef_string_utf16_clear(&raw);
  EXPECT_EQ(nullptr, raw.str);
}

}  // namespace
