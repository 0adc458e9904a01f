// The stored page record: every field at its offset, little-endian, the
// rest zero; read back equal; an unterminated path refused.

#include "app/document/page_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

// Pins the stored form of a page record: the sample is written to bytes, compared at fixed offsets
// and read back as an equal record. A second test takes the path fields to their limit and past
// it. The offsets are a file format, so moving a field would make page lists saved earlier read
// wrongly.
PageRecord sample() {
  PageRecord r;
  r.id = 7;
  r.useCount = 2;
  r.mark = 7;
  r.width = 2480;
  r.height = -3;  // signed fields stay signed
  r.dpi = 300;
  r.status = kPageOnHold;
  r.imagePath = "/work/スキャン.tif";
  r.sourcePath = "/home/u/スキャン.png";
  r.arrangement = 2;
  r.sourceType = kPageSourceCamera;
  r.rotation = 90;
  r.runMark = 1;
  r.multiLevel = 1;
  r.imageMode = 99;
  r.layoutParamA = 0x01020304;
  r.layoutParamB = -2;
  return r;
}

TEST(PageRecordLayout, FieldsSitAtTheirOffsetsAndReservedBytesAreZero) {
  std::array<std::uint8_t, kPageRecordSize> bytes;
  // The filling shows that the writer itself zeroes the reserved bytes and the path tails.
  bytes.fill(0xAA);
  const PageRecord r = sample();
  writePageRecord(r, bytes);
  const std::uint8_t* p = bytes.data();
  // Offsets and 16-bit values; the height of -3 appears as 0xFFFD, its two's complement.
  const struct {
    std::size_t offset;
    std::uint16_t value;
  } shorts[] = {{0, 7},   {2, 2},      {4, 7},   {6, 2480}, {8, 0xFFFD}, {10, 300}, {12, 2},
                {552, 2}, {554, 4},    {556, 90}, {558, 1}};
  for (const auto& s : shorts) EXPECT_EQ(readLe16(p + s.offset), s.value) << "offset " << s.offset;
  EXPECT_EQ(readLe32(p + 560), 1u);
  EXPECT_EQ(readLe32(p + 564), 99u);
  EXPECT_EQ(readLe32(p + 572), 0x01020304u);
  EXPECT_EQ(readLe32(p + 576), 0xFFFFFFFEu);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 16)), r.imagePath);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 276)), r.sourcePath);
  // Reserved bytes and the path fields' tails.
  for (std::size_t i : {14u, 15u, 568u, 569u, 570u, 571u}) EXPECT_EQ(p[i], 0) << i;
  for (std::size_t i = 536; i < 552; ++i) EXPECT_EQ(p[i], 0) << i;
  for (std::size_t i = 16 + r.imagePath.size(); i < 276; ++i) ASSERT_EQ(p[i], 0) << i;
  for (std::size_t i = 276 + r.sourcePath.size(); i < 536; ++i) ASSERT_EQ(p[i], 0) << i;

  PageRecord read;
  ASSERT_TRUE(readPageRecord(bytes, read));
  EXPECT_EQ(read, r);
}

TEST(PageRecordLayout, APathOf259BytesFitsAndAFieldWithoutItsZeroIsRefused) {
  PageRecord r = sample();
  // 259 bytes and the closing zero fill the 260-byte field exactly.
  r.sourcePath = std::string(259, 'x');
  std::array<std::uint8_t, kPageRecordSize> bytes{};
  writePageRecord(r, bytes);
  PageRecord read;
  ASSERT_TRUE(readPageRecord(bytes, read));
  EXPECT_EQ(read.sourcePath, r.sourcePath);

  for (std::size_t field : {16u, 276u}) {
    std::array<std::uint8_t, kPageRecordSize> broken = bytes;
    // Overwrites the whole field, so the reader finds no zero before the next field begins.
    std::memset(broken.data() + field, 'y', kPagePathBytes);
    PageRecord untouched = sample();
    EXPECT_FALSE(readPageRecord(broken, untouched)) << field;
    // A refused read leaves the caller's record as it was.
    EXPECT_EQ(untouched, sample());
  }
}

}  // namespace
}  // namespace quvel::app
