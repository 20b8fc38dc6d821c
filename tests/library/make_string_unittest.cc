/*
 * Checks that MakeString copies a counted byte range into a std::string, treats a null pointer as
 * empty text and throws for a count above its cap. Buffers that end at an inaccessible page turn a
 * read too far into a fault.
 */
#include "make_string.h"

#include <cstring>
#include <stdexcept>

#include "gtest/gtest.h"
#include "guarded_memory.h"

namespace qln {
namespace {

TEST(MakeStringTest, CopiesExactlyTheCountedBytes) {
  // There is no terminating NUL, so only the count ends the copy: 4 takes the inner NUL along and
  // leaves out 'd'.
  const char bytes[] = {'a', '\0', 'b', 'c', 'd'};
  struct Case {
    const char* data;
    uint32_t length;
    std::string expected;
  } const cases[] = {
      {nullptr, 0, ""},
      {nullptr, 10, ""},  // Nothing is read through a null pointer.
      {nullptr, 0xFFFFFFFFu, ""},
      {bytes, 0, ""},
      {bytes, 1, "a"},
      {bytes, 4, std::string("a\0bc", 4)},  // NUL bytes stay.
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, MakeString(c.data, c.length))
        << "length " << c.length;
  }
}

TEST(MakeStringTest, ReadsNoBytePastTheCount) {
  qln_test::GuardedMemory memory(3);
  std::memcpy(memory.data(), "xyz", 3);
  EXPECT_EQ("xyz", MakeString(static_cast<const char*>(memory.data()), 3));
}

TEST(MakeStringTest, RefusesMoreThanTheCapBeforeReading) {
  // A three-byte buffer: reading 2^31 bytes from it would fault.
  qln_test::GuardedMemory memory(3);
  const char* data = static_cast<const char*>(memory.data());
  // The smallest refused count. The guarded buffer makes sure the throw comes before any copying.
  EXPECT_THROW(MakeString(data, kMaxStringBytes + 1u), std::length_error);
  EXPECT_THROW(MakeString(data, 0xFFFFFFFFu), std::length_error);
}

}  // namespace
}  // namespace qln
