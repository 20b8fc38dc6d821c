// CefString: a UTF-16 string that either owns its cef_string_t or is a view
// that writes through to one it was given (CefString(&settings.log_file) = x).
#ifndef CEF_INCLUDE_INTERNAL_CEF_STRING_WRAPPERS_H_
#define CEF_INCLUDE_INTERNAL_CEF_STRING_WRAPPERS_H_

#include <cstring>
#include <ostream>
#include <string>

#include "include/internal/cef_string_types.h"

// Reads and writes go through string_, which points at own_ in an owner and at a foreign structure
// in a view. owner_ is true exactly when string_ is &own_, and assignment never changes either of
// them: it replaces text only.
class CefStringUTF16 {
 public:
  typedef cef_string_utf16_t struct_type;
  typedef char16 char_type;

  // The other owning constructors delegate here first, because FromString() clears or replaces
  // what own_ holds and must not find garbage there.
  CefStringUTF16() : string_(&own_), owner_(true) { Zero(); }
  // The copy of a view is an owner with its own text, not a second view.
  CefStringUTF16(const CefStringUTF16& str) : CefStringUTF16() {
    FromString(str.string_->str, str.string_->length, true);
  }
  CefStringUTF16(CefStringUTF16&& str) noexcept : CefStringUTF16() {
    TakeFrom(str);
  }
  CefStringUTF16(const std::string& src) : CefStringUTF16() { FromString(src); }
  CefStringUTF16(const char* src) : CefStringUTF16() {
    if (src)
      FromString(std::string(src));
  }
  CefStringUTF16(const std::wstring& src) : CefStringUTF16() {
    FromWString(src);
  }
  CefStringUTF16(const wchar_t* src) : CefStringUTF16() {
    if (src)
      FromWString(std::wstring(src));
  }
  // With `copy` false the text remains the caller's and must outlive this string.
  CefStringUTF16(const char_type* src, size_t length, bool copy)
      : CefStringUTF16() {
    FromString(src, length, copy);
  }
  // A view of `src`, as in CEF: reads and writes go to it; it is never freed
  // here, and it must outlive the view.
  CefStringUTF16(const struct_type* src)
      : string_(src ? const_cast<struct_type*>(src) : &own_),
        owner_(src == nullptr) {
    // Zeroes own_ alone, so text already in a viewed structure stays readable.
    Zero();
  }
  ~CefStringUTF16() {
    // A view leaves the text to the structure it was given; its own_ stays zero.
    if (owner_)
      cef_string_utf16_clear(&own_);
  }

  CefStringUTF16& operator=(const CefStringUTF16& str) {
    // The second test catches two different objects over one structure, such as two views of the
    // same settings field. Without it FromString() would read from the very text it is replacing.
    if (this != &str && string_ != str.string_)
      FromString(str.string_->str, str.string_->length, true);
    return *this;
  }
  CefStringUTF16& operator=(CefStringUTF16&& str) noexcept {
    if (this != &str && string_ != str.string_)
      TakeFrom(str);
    return *this;
  }
  CefStringUTF16& operator=(const std::string& str) {
    FromString(str);
    return *this;
  }
  CefStringUTF16& operator=(const char* str) {
    // Null empties the string. The constructor can skip this step, but here old text may have to
    // go.
    FromString(std::string(str ? str : ""));
    return *this;
  }
  CefStringUTF16& operator=(const std::wstring& str) {
    FromWString(str);
    return *this;
  }
  CefStringUTF16& operator=(const wchar_t* str) {
    FromWString(std::wstring(str ? str : L""));
    return *this;
  }

  const char_type* c_str() const {
    // An empty string can have a null `str`; callers still get a terminated buffer.
    return string_->str ? string_->str : EmptyText();
  }
  size_t length() const { return string_->length; }
  size_t size() const { return string_->length; }
  bool empty() const { return string_->length == 0; }
  // On a view this empties the structure it was given.
  void clear() { cef_string_utf16_clear(string_); }

  // Orders by UTF-16 unit, without regard to locale: "Z" (0x5A) comes before "a" (0x61). "ab" and
  // "abc" agree over the first n = 2 units, so the shorter one sorts first and the result is -1.
  int compare(const CefStringUTF16& str) const {
    size_t n = length() < str.length() ? length() : str.length();
    for (size_t i = 0; i < n; ++i) {
      if (c_str()[i] != str.c_str()[i])
        return c_str()[i] < str.c_str()[i] ? -1 : 1;
    }
    if (length() == str.length())
      return 0;
    return length() < str.length() ? -1 : 1;
  }

  bool IsOwner() const { return owner_; }
  const struct_type* GetStruct() const { return string_; }
  struct_type* GetWritableStruct() { return string_; }

  // A null or empty source counts as success and leaves the string empty.
  bool FromString(const char_type* src, size_t src_len, bool copy) {
    if (src == nullptr || src_len == 0) {
      clear();
      return true;
    }
    return cef_string_utf16_set(src, src_len, string_, copy) != 0;
  }

  std::string ToString() const {
    if (empty())
      return std::string();
    // Starts zeroed, so a conversion that writes nothing yields an empty result.
    cef_string_utf8_t out = {};
    cef_string_utf16_to_utf8(string_->str, string_->length, &out);
    // Copies before the clear below frees the text. The explicit length keeps embedded NUL
    // characters.
    std::string result(out.str ? out.str : "", out.length);
    cef_string_utf8_clear(&out);
    return result;
  }
  bool FromString(const std::string& str) {
    if (str.empty()) {
      clear();
      return true;
    }
    return cef_string_utf8_to_utf16(str.data(), str.size(), string_) != 0;
  }
  std::wstring ToWString() const {
    // The cast relies on wchar_t having 16 bits, as on Windows.
    return std::wstring(reinterpret_cast<const wchar_t*>(c_str()), length());
  }
  bool FromWString(const std::wstring& str) {
    // Must copy, since `str` may be a temporary, as in the wchar_t constructor.
    return FromString(reinterpret_cast<const char_type*>(str.data()),
                      str.size(), true);
  }

  operator std::string() const { return ToString(); }
  operator std::wstring() const { return ToWString(); }

  bool operator<(const CefStringUTF16& str) const { return compare(str) < 0; }
  bool operator<=(const CefStringUTF16& str) const { return compare(str) <= 0; }
  bool operator>(const CefStringUTF16& str) const { return compare(str) > 0; }
  bool operator>=(const CefStringUTF16& str) const { return compare(str) >= 0; }
  bool operator==(const CefStringUTF16& str) const { return compare(str) == 0; }
  bool operator!=(const CefStringUTF16& str) const { return compare(str) != 0; }

 private:
  static const char_type* EmptyText() {
    static const char_type kEmpty[1] = {0};
    return kEmpty;
  }
  void Zero() {
    own_.str = nullptr;
    own_.length = 0;
    own_.dtor = nullptr;
  }
  // Moves the text of `str` here; a view's text is copied instead.
  void TakeFrom(CefStringUTF16& str) {
    // Structures can be exchanged only between two owners. A view has to write into its foreign
    // structure, and text seen through a view still belongs to that structure.
    if (owner_ && str.owner_) {
      struct_type old = own_;
      own_ = str.own_;
      // `str` receives the old text just so that the clear frees it, and ends up empty.
      str.own_ = old;
      str.clear();
    } else {
      FromString(str.string_->str, str.string_->length, true);
    }
  }

  // In an owner this points into the object itself. A memberwise copy would point into its source,
  // which is why copying and moving are written out above.
  struct_type* string_;
  bool owner_;
  struct_type own_;
};

// Writes the text as UTF-8.
inline std::ostream& operator<<(std::ostream& out, const CefStringUTF16& str) {
  return out << str.ToString();
}

#endif  // CEF_INCLUDE_INTERNAL_CEF_STRING_WRAPPERS_H_
