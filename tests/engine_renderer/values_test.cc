// Argument lists and process messages, and their trip through the channel's
// value types.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "include/cef_process_message.h"
#include "include/cef_values.h"
#include "libcef/values/ipc_values.h"

namespace {

using cef_engine::IpcValue;

TEST(ValuesTest, ListsGrowOnSetAndKeepTheirTypes) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  // Setting index 2 of an empty list makes it three long, with slots 0 and 1 null.
  EXPECT_TRUE(list->SetString(2, "two"));  // Past the end: grows with nulls.
  ASSERT_EQ(3u, list->GetSize());
  EXPECT_EQ(VTYPE_NULL, list->GetType(0));
  EXPECT_EQ(VTYPE_STRING, list->GetType(2));
  // Reading past the end gives the invalid type, distinct from a null slot, and doesn't grow the
  // list.
  EXPECT_EQ(VTYPE_INVALID, list->GetType(3));
  list->SetDouble(0, 2.75);
  list->SetInt(1, 9);
  // 2.75 is cut to 2, not rounded to 3.
  EXPECT_EQ(2, list->GetInt(0));  // Numbers read as either kind.
  EXPECT_DOUBLE_EQ(9.0, list->GetDouble(1));
  EXPECT_EQ("", list->GetString(1).ToString());  // Other kinds give empty.
  EXPECT_FALSE(list->GetBool(2));
  // Shrinking to 1 drops slots 1 and 2 and keeps the double in slot 0.
  EXPECT_TRUE(list->SetSize(1));
  EXPECT_EQ(1u, list->GetSize());
  EXPECT_TRUE(list->Clear());
  EXPECT_EQ(0u, list->GetSize());
}

TEST(ValuesTest, MessagesCopyAndReceivedOnesAreReadOnly) {
  EXPECT_FALSE(CefProcessMessage::Create(""));
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("m");
  message->GetArgumentList()->SetInt(0, 1);
  CefRefPtr<CefProcessMessage> copy = message->Copy();
  // The copy has an argument list of its own, so the original still reads 1.
  copy->GetArgumentList()->SetInt(0, 2);
  EXPECT_EQ(1, message->GetArgumentList()->GetInt(0));
  EXPECT_EQ("m", copy->GetName().ToString());
  EXPECT_FALSE(message->IsReadOnly());

  // As the channel carries it: [before, name, args...].
  std::vector<IpcValue> wire = {7};
  message->GetArgumentList()->SetString(1, u8"\u00e9t\u00e9");
  message->GetArgumentList()->SetBool(2, true);
  message->GetArgumentList()->SetNull(3);
  // Appends after the 7 already there, so the name lands at index 1, the start index passed to
  // ProcessMessageFromIpc below.
  cef_engine::AppendProcessMessageToIpc(message, &wire);
  wire.push_back(int64_t{1} << 40);  // Too big for an int.
  wire.push_back(int64_t{-5});
  CefRefPtr<CefProcessMessage> received =
      cef_engine::ProcessMessageFromIpc(wire, 1);
  ASSERT_TRUE(received);
  EXPECT_TRUE(received->IsReadOnly());
  EXPECT_EQ("m", received->GetName().ToString());
  CefRefPtr<CefListValue> args = received->GetArgumentList();
  // Four arguments from the message plus the two integers pushed by hand.
  ASSERT_EQ(6u, args->GetSize());
  EXPECT_EQ(1, args->GetInt(0));
  EXPECT_EQ(u8"\u00e9t\u00e9", args->GetString(1).ToString());
  EXPECT_TRUE(args->GetBool(2));
  EXPECT_EQ(VTYPE_NULL, args->GetType(3));
  // 2^40 doesn't fit an int, so it arrives as a double, which holds it exactly; -5 fits and stays
  // an int.
  EXPECT_EQ(VTYPE_DOUBLE, args->GetType(4));
  EXPECT_DOUBLE_EQ(1099511627776.0, args->GetDouble(4));
  EXPECT_EQ(VTYPE_INT, args->GetType(5));
  EXPECT_FALSE(args->SetInt(0, 3));
  EXPECT_FALSE(args->Clear());
  // Read-only belongs to the received message and isn't carried over to a copy.
  EXPECT_FALSE(received->Copy()->IsReadOnly());

  EXPECT_FALSE(cef_engine::ProcessMessageFromIpc(wire, 0));  // No name there.
  // An index past the end reads as 0.
  EXPECT_EQ(0, cef_engine::IpcInt(wire, 99));
  // Index 6 follows the 7, the name and four arguments. Read directly, the number keeps its full
  // 64 bits.
  EXPECT_EQ(int64_t{1} << 40, cef_engine::IpcInt64(wire, 6));
}

}  // namespace
