// The version block reader: the program's own block, other files, the
// translation's sub-block and the fixed record's bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/core/file_version.h"

namespace quvel::app {
namespace {

TEST(FileVersion, TheRunningProgramHasTheProductsStrings) {
  CFileVersion version;
  ASSERT_EQ(version.Load("/proc/self/exe"), 1);
  // The language is in the high half and the code page in the low half: 0x0411 is Japanese and
  // 0x03A4 is 932.
  EXPECT_EQ(version.Translation(), 0x041103A4u);
  EXPECT_EQ(version.GetProductName(), "Quorvel PRO v.15.0");
  EXPECT_EQ(version.GetProductVersion(), "15.0");
  EXPECT_EQ(version.GetSpecialBuild(), "R4");
  EXPECT_EQ(version.GetInternalName(), "Quorvel PRO");
  // A string the block does not have reads as empty, not as an error.
  EXPECT_EQ(version.GetString("Comments"), "");
  // The Japanese, Shift-JIS table is "041103a4"; another translation has none.
  EXPECT_EQ(translationKey(0x041103A4), "041103a4");
  EXPECT_EQ(version.GetString("ProductName", 0x041103A4), "Quorvel PRO v.15.0");
  EXPECT_EQ(version.GetString("ProductName", 0x040904B0), "");
}

TEST(FileVersion, AnotherFileHasNoBlockAndEmptiesTheReader) {
  CFileVersion version;
  // The reader is filled first, so that each failed load below has old values to clear.
  ASSERT_EQ(version.Load("/proc/self/exe"), 1);
  // In turn, a program without a version block, a path that does not exist and an empty path.
  for (const char* path : {"/bin/sh", "/proc/self/nonexistent", ""}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(version.Load(path), 0);
    EXPECT_EQ(version.Translation(), 0u);
    for (const std::string& text : {version.GetProductName(), version.GetProductVersion(),
                                    version.GetSpecialBuild(), version.GetInternalName()}) {
      EXPECT_EQ(text, "");
    }
    std::uint8_t fixed[kFixedFileInfoSize] = {};
    EXPECT_EQ(version.GetFixedInfo(fixed), 0);
  }
}

TEST(FileVersion, TheFixedRecordIsFiftyTwoLittleEndianBytes) {
  CFileVersion version;
  ASSERT_EQ(version.Load("/proc/self/exe"), 1);
  // Four bytes more than the record, all preset to 0xCC, so that a write past its end shows in the
  // last loop.
  std::uint8_t buffer[kFixedFileInfoSize + 4];
  std::memset(buffer, 0xCC, sizeof buffer);
  // The function takes an array of exactly the record's size by reference, so the longer buffer
  // has to be cast to that type.
  ASSERT_EQ(version.GetFixedInfo(reinterpret_cast<std::uint8_t(&)[kFixedFileInfoSize]>(buffer)), 1);
  // The first four bytes are the signature 0xFEEF04BD with its low byte first, the next four the
  // structure version 0x00010000.
  const std::uint8_t head[] = {0xBD, 0x04, 0xEF, 0xFE, 0x00, 0x00, 0x01, 0x00,
                               // file version 15.0.0.0: MS 0x000F0000, LS 0
                               0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(buffer, head, sizeof head), 0);
  for (std::size_t i = kFixedFileInfoSize; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0xCC) << i;
}

}  // namespace
}  // namespace quvel::app
