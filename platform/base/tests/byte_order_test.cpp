/*
 * Writes values of several widths and reads them back in the same order, then checks what the
 * reader gives once a read or seek passes the end.
 */
#include "platform/base/byte_order.h"

#include <gtest/gtest.h>

using namespace quvel;

TEST(ByteOrder, WriterAndReaderRoundTripLittleEndian) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  w.u16(0x1234);
  w.i32(-2);
  w.fixedString("ab", 4);
  w.f64(1.5);
  ASSERT_EQ(out.size(), 2u + 4 + 4 + 8);
  EXPECT_EQ(out[0], 0x34);
  EXPECT_EQ(out[1], 0x12);
  // -2 fills bytes 2 to 5 as FE FF FF FF, low byte first.
  EXPECT_EQ(out[2], 0xFE);
  EXPECT_EQ(out[5], 0xFF);

  ByteReader r(out);
  EXPECT_EQ(r.u16(), 0x1234);
  EXPECT_EQ(r.i32(), -2);
  EXPECT_EQ(r.fixedString(4), "ab");
  EXPECT_EQ(r.f64(), 1.5);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteOrder, ReaderFailsAndStaysFailedPastTheEnd) {
  const std::uint8_t bytes[3] = {1, 2, 3};
  ByteReader r(bytes);
  EXPECT_EQ(r.u16(), 0x0201);
  // One byte is left where four are needed, so the value is 0 and the failure sticks.
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.u8(), 0);  // the last byte is not handed out after a failure
  EXPECT_TRUE(r.bytes(1).empty());
  ByteReader s(bytes);
  EXPECT_FALSE(s.seek(4));
  EXPECT_FALSE(s.ok());
}
