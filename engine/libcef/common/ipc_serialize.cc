// The body of a message: the name, the argument count, then each argument as
// a type tag and its bytes (little-endian).
#include <cstring>

#include "libcef/common/ipc.h"

namespace cef_engine {

namespace {

// These values go over the pipe, so both processes must agree on them: renumbering one breaks the
// exchange with a peer built before.
enum Tag : unsigned char {
  kNull = 0,
  kBool = 1,
  kInt = 2,
  kDouble = 3,
  kString = 4,
  kInt64 = 5,
};

// Copies the value's memory as it is, so T must be trivially copyable. Callers cast to fixed-width
// types first to pin down the size.
template <typename T>
void PutRaw(const T& value, std::string* out) {
  out->append(reinterpret_cast<const char*>(&value), sizeof(T));
}

void PutString(const std::string& text, std::string* out) {
  PutRaw(static_cast<uint32_t>(text.size()), out);
  out->append(text);
}

// A cursor over the body that checks bounds before each read. pos_ never passes the end, so the
// subtraction in the checks cannot wrap. It keeps a reference, so the body must outlive it.
class Reader {
 public:
  explicit Reader(const std::string& body) : body_(body) {}

  template <typename T>
  bool Get(T* value) {
    if (body_.size() - pos_ < sizeof(T))
      return false;
    std::memcpy(value, body_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  bool GetString(std::string* text) {
    uint32_t size;
    // The length is compared with what remains before any text is copied. On failure the cursor
    // may already be past the length, so the caller has to give up the whole message.
    if (!Get(&size) || body_.size() - pos_ < size)
      return false;
    text->assign(body_, pos_, size);
    pos_ += size;
    return true;
  }
  bool AtEnd() const { return pos_ == body_.size(); }

 private:
  const std::string& body_;
  size_t pos_ = 0;
};

bool ReadValue(Reader* reader, IpcValue* value) {
  unsigned char tag;
  if (!reader->Get(&tag))
    return false;
  switch (tag) {
    case kNull:
      *value = std::monostate();
      return true;
    case kBool: {
      unsigned char b;
      if (!reader->Get(&b))
        return false;
      *value = b != 0;
      return true;
    }
    case kInt: {
      int32_t i;
      if (!reader->Get(&i))
        return false;
      *value = static_cast<int>(i);
      return true;
    }
    case kDouble: {
      double d;
      if (!reader->Get(&d))
        return false;
      *value = d;
      return true;
    }
    case kString: {
      std::string s;
      if (!reader->GetString(&s))
        return false;
      *value = std::move(s);
      return true;
    }
    case kInt64: {
      int64_t i;
      if (!reader->Get(&i))
        return false;
      *value = i;
      return true;
    }
    // An unknown tag gives no hint of how many bytes follow, so parsing cannot go on.
    default:
      return false;
  }
}

}  // namespace

// The name "hi" with the single argument true takes 12 bytes: 4 for the length, 2 of text, 4 for
// the count, 1 tag and 1 value. The order must match ParseIpcMessage.
std::string SerializeIpcMessage(const IpcMessage& message) {
  std::string out;
  PutString(message.name, &out);
  PutRaw(static_cast<uint32_t>(message.args.size()), &out);
  for (const IpcValue& value : message.args) {
    if (std::holds_alternative<bool>(value)) {
      out.push_back(kBool);
      out.push_back(std::get<bool>(value) ? 1 : 0);
    } else if (std::holds_alternative<int>(value)) {
      out.push_back(kInt);
      PutRaw(static_cast<int32_t>(std::get<int>(value)), &out);
    } else if (std::holds_alternative<double>(value)) {
      out.push_back(kDouble);
      PutRaw(std::get<double>(value), &out);
    } else if (std::holds_alternative<std::string>(value)) {
      out.push_back(kString);
      PutString(std::get<std::string>(value), &out);
    } else if (std::holds_alternative<int64_t>(value)) {
      out.push_back(kInt64);
      PutRaw(std::get<int64_t>(value), &out);
    } else {
      // An empty value is its tag alone, with no bytes behind it.
      out.push_back(kNull);
    }
  }
  return out;
}

bool ParseIpcMessage(const std::string& body, IpcMessage* message) {
  Reader reader(body);
  // Filled separately, so that `message` stays unchanged when parsing fails.
  IpcMessage parsed;
  uint32_t count;
  if (!reader.GetString(&parsed.name) || !reader.Get(&count))
    return false;
  // Each value uses up at least its tag byte, so a count larger than the body can hold fails as
  // soon as the bytes run out.
  for (uint32_t i = 0; i < count; ++i) {
    IpcValue value;
    if (!ReadValue(&reader, &value))
      return false;
    parsed.args.push_back(std::move(value));
  }
  // Leftover bytes mean that the two sides disagree on the layout, so the message is refused.
  if (!reader.AtEnd())
    return false;
  *message = std::move(parsed);
  return true;
}

}  // namespace cef_engine
