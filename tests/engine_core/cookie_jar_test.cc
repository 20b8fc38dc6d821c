/*
 * Checks which cookies the jar stores, replaces and sends back. Each test fills its own jar from
 * response header text and reads it through the request header it would send for a host and path,
 * or through its list.
 */
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "libcef/core/cookie_jar.h"

namespace {

using cef_engine::CookieJar;

// A cookie without Domain goes only to its exact host, one with Domain also to subdomains. Matches
// end at a boundary: "/docs" covers "/docs/page" but not "/docsx", and "notexample.com" is not
// under "example.com".
TEST(CookieJarTest, HostPathAndDomainMatching) {
  CookieJar jar;
  jar.SetFromHeader("Example.com", "a=1; Path=/");
  jar.SetFromHeader("example.com", "b=2; Path=/docs");
  jar.SetFromHeader("www.example.com", "c=3; Domain=.example.com");
  jar.SetFromHeader("a.test", "d=4; Domain=b.test");  // Refused.
  struct Case {
    const char* host;
    const char* path;
    const char* header;
  } cases[] = {
      {"example.com", "/", "a=1; c=3"},
      {"EXAMPLE.com", "/docs", "a=1; b=2; c=3"},
      {"example.com", "/docs/page", "a=1; b=2; c=3"},
      {"example.com", "/docsx", "a=1; c=3"},
      {"sub.example.com", "/docs", "c=3"},
      {"notexample.com", "/", ""},
      {"b.test", "/", ""},
      {"a.test", "/", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.header, jar.CookieHeaderFor(c.host, c.path))
        << c.host << c.path;
  }
}

TEST(CookieJarTest, ReplaceExpireAndDelete) {
  CookieJar jar;
  jar.SetFromHeader("h.test", "a=1");
  // The same name on the same host replaces the value and keeps its place, so a is still first in
  // the list.
  jar.SetFromHeader("h.test", "a=2; HttpOnly");
  jar.SetFromHeader("h.test", "b=3");
  jar.SetFromHeader("other.test", "b=4");
  jar.SetFromHeader("h.test", "novalue");  // Not a cookie.
  EXPECT_EQ("a=2; b=3", jar.CookieHeaderFor("h.test", "/"));
  EXPECT_TRUE(jar.List()[0].httponly);

  jar.SetFromHeader("h.test", "a=gone; Max-Age=0");
  EXPECT_EQ("b=3", jar.CookieHeaderFor("h.test", "/"));

  // Deletes for one host only; the b of other.test stays.
  EXPECT_EQ(1, jar.Delete("h.test", "b"));
  EXPECT_EQ("", jar.CookieHeaderFor("h.test", "/"));
  EXPECT_EQ("b=4", jar.CookieHeaderFor("other.test", "/"));
  EXPECT_EQ(1, jar.DeleteAll());
  EXPECT_TRUE(jar.List().empty());
}

TEST(CookieJarTest, ManyThreadsAtOnce) {
  CookieJar jar;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&jar, t] {
      for (int i = 0; i < 100; ++i) {
        // t * 100 + i gives every cookie its own name, 0 to 399, so none replaces another and a
        // lost insertion shows in the final count.
        jar.SetFromHeader("h.test", "c" + std::to_string(t * 100 + i) + "=v");
        jar.CookieHeaderFor("h.test", "/");
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(400u, jar.List().size());
}

}  // namespace
