/*
 * Checks how a host's C record of function pointers becomes an object with four callbacks. The
 * host functions here append a line to one shared list; `CallAll` empties it, runs the callbacks
 * in a fixed order and returns it, so a callback that was dropped shows as a missing line. The
 * cases vary the record's size, its null fields, the memory behind it, the query text and moves of
 * the result. A case that runs callbacks without `CallAll` has to clear the list itself.
 */
#include "browser_callbacks.h"

#include <cstring>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guarded_memory.h"

namespace qln {
namespace {

// What the host's functions saw, in order.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

std::string Describe(const char* name, HWND window, void* user_data) {
  return std::string(name) + " " +
         std::to_string(reinterpret_cast<uintptr_t>(window)) + " " +
         std::to_string(reinterpret_cast<uintptr_t>(user_data));
}

void __cdecl HostCreated(HWND window, void* user_data) {
  Calls().push_back(Describe("created", window, user_data));
}
void __cdecl HostQuery(const char* request, void* user_data) {
  Calls().push_back(std::string("query ") + request + " " +
                    std::to_string(reinterpret_cast<uintptr_t>(user_data)));
}
void __cdecl HostClosed(HWND window, void* user_data) {
  Calls().push_back(Describe("closed", window, user_data));
}
void __cdecl HostLoadEnd(void* user_data) {
  Calls().push_back("load_end " +
                    std::to_string(reinterpret_cast<uintptr_t>(user_data)));
}

// Never used as real addresses, only printed: 0x1234 appears as 4660 and 0x5678 as 22136 in the
// expected lines.
HWND const kWindow = reinterpret_cast<HWND>(0x1234);
void* const kUserData = reinterpret_cast<void*>(0x5678);

// Fills each callback whatever `size` says, so a callback that does not run was left out because
// of the size and not because it was null.
qln_cef_browser_params FullRecord(uint32_t size) {
  qln_cef_browser_params record = {};
  record.size = size;
  record.url = "http://example.com/";
  record.url_length = 19;
  record.on_created = HostCreated;
  record.on_query = HostQuery;
  record.user_data = kUserData;
  record.on_closed = HostClosed;
  record.on_load_end = HostLoadEnd;
  return record;
}

std::vector<std::string> CallAll(BrowserCallbacks& callbacks) {
  Calls().clear();
  callbacks.on_created(kWindow);
  callbacks.on_query("q");
  callbacks.on_closed(kWindow);
  callbacks.on_load_end();
  return Calls();
}

const char kCreated[] = "created 4660 22136";
const char kQuery[] = "query q 22136";
const char kClosed[] = "closed 4660 22136";
const char kLoadEnd[] = "load_end 22136";

TEST(BrowserCallbacksTest, SizeDecidesWhichLaterCallbacksRun) {
  // `on_closed` needs size 48 and `on_load_end` size 52; 47 and 51 are one byte short. Even size 0
  // keeps the first two callbacks. The two huge sizes would be negative in a signed comparison.
  struct Case {
    uint32_t size;
    std::vector<std::string> calls;
  } const cases[] = {
      {0, {kCreated, kQuery}},
      {44, {kCreated, kQuery}},
      {47, {kCreated, kQuery}},
      {48, {kCreated, kQuery, kClosed}},
      {51, {kCreated, kQuery, kClosed}},
      {52, {kCreated, kQuery, kClosed, kLoadEnd}},
      {0x80000000u, {kCreated, kQuery, kClosed, kLoadEnd}},
      {0xFFFFFFFFu, {kCreated, kQuery, kClosed, kLoadEnd}},
  };
  for (const Case& c : cases) {
    BrowserCallbacks callbacks = MakeBrowserCallbacks(FullRecord(c.size));
    EXPECT_EQ(c.calls, CallAll(callbacks)) << "size " << c.size;
  }
}

TEST(BrowserCallbacksTest, NullFunctionsAreSkipped) {
  qln_cef_browser_params record = FullRecord(52);
  record.on_created = nullptr;
  record.on_query = nullptr;
  record.on_closed = nullptr;
  record.on_load_end = nullptr;
  BrowserCallbacks callbacks = MakeBrowserCallbacks(record);
  EXPECT_TRUE(CallAll(callbacks).empty());

  record = FullRecord(52);
  // A null `user_data` is a legal value: the functions still run and receive it as 0.
  record.user_data = nullptr;
  callbacks = MakeBrowserCallbacks(record);
  EXPECT_EQ((std::vector<std::string>{"created 4660 0", "query q 0",
                                      "closed 4660 0", "load_end 0"}),
            CallAll(callbacks));
}

// The record ends where the accessible memory ends: reading a field that
// `size` does not cover faults. The memory is gone before the calls.
TEST(BrowserCallbacksTest, ReadsOnlyWhatSizeCoversAndKeepsItsOwnCopy) {
  // `bytes` is what can really be read, `size` what the record claims. In the last row the claim
  // is far larger, so the size must not be taken as an amount to copy.
  struct Case {
    uint32_t size;
    size_t bytes;
    std::vector<std::string> calls;
  } const cases[] = {
      {0, 44, {kCreated, kQuery}},
      {44, 44, {kCreated, kQuery}},
      {48, 48, {kCreated, kQuery, kClosed}},
      {0xFFFFFFFFu, 52, {kCreated, kQuery, kClosed, kLoadEnd}},
  };
  for (const Case& c : cases) {
    qln_test::GuardedMemory memory(c.bytes);
    const qln_cef_browser_params full = FullRecord(c.size);
    std::memcpy(memory.data(), &full, c.bytes);
    BrowserCallbacks callbacks = MakeBrowserCallbacks(
        *static_cast<const qln_cef_browser_params*>(memory.data()));
    // Released before the calls, so callbacks that still pointed into the record would fault
    // instead of passing by luck.
    memory.Release();
    EXPECT_EQ(c.calls, CallAll(callbacks)) << "size " << c.size;
  }
}

TEST(BrowserCallbacksTest, HostSeesTheQueryUpToItsFirstNul) {
  BrowserCallbacks callbacks = MakeBrowserCallbacks(FullRecord(52));
  Calls().clear();
  // The explicit length 5 keeps the inner NUL in the string; the host gets a plain C string and
  // sees only `ab`.
  callbacks.on_query(std::string("ab\0cd", 5));
  callbacks.on_query("");
  // The literal is split because the letter e is a hex digit and would otherwise be read as part
  // of the escape before it.
  callbacks.on_query(
      "gr\xC3\xBC\xC3\x9F"
      "e");
  EXPECT_EQ((std::vector<std::string>{"query ab 22136", "query  22136",
                                      "query gr\xC3\xBC\xC3\x9F"
                                      "e 22136"}),
            Calls());
}

TEST(BrowserCallbacksTest, MoveLeavesTheSourceEmpty) {
  BrowserCallbacks source = MakeBrowserCallbacks(FullRecord(52));
  BrowserCallbacks target(std::move(source));
  // Reads the source after the move on purpose: being empty is part of the contract checked here.
  EXPECT_FALSE(source.on_created || source.on_query || source.on_closed ||
               source.on_load_end);
  EXPECT_EQ((std::vector<std::string>{kCreated, kQuery, kClosed, kLoadEnd}),
            CallAll(target));

  BrowserCallbacks assigned;
  // Assignment is a separate operation from the construction above, so it gets its own check.
  assigned = std::move(target);
  EXPECT_FALSE(target.on_created || target.on_query || target.on_closed ||
               target.on_load_end);
  EXPECT_EQ(4u, CallAll(assigned).size());
}

}  // namespace
}  // namespace qln
