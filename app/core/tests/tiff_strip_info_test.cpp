// The strip of a single-strip TIFF, read from distrusted bytes.

#include "app/core/tiff_strip_info.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/core/tests/test_home.h"
#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

// Feeds small hand-made TIFF files to the strip reader, once as bytes and once through a file with
// the same contents. In the TIFF standard tag 273 holds the strip offsets and 279 the strip byte
// counts; a single number stands in the entry itself, several stand in a list the entry points to.
// The outputs start at a marker value, so a test can tell numbers read, outputs left alone and
// outputs set to zero.
struct Entry {
  std::uint16_t tag;
  std::uint32_t count;
  std::uint32_t value;
};

// A TIFF of `size` bytes: header, the first directory at 8 with `entries`,
// 32-bit `lists` at offset 100 and up, zeros elsewhere.
std::vector<std::uint8_t> tiff(std::vector<Entry> entries, std::vector<std::uint32_t> lists = {},
                               std::size_t size = 200, const char* order = "II") {
  std::vector<std::uint8_t> bytes(size, 0);
  bytes[0] = order[0];
  bytes[1] = order[1];
  if (order[0] == 'I') {
    writeLe16(&bytes[2], 42);
  } else {
    bytes[3] = 42;
  }
  writeLe32(&bytes[4], 8);
  writeLe16(&bytes[8], static_cast<std::uint16_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Entries take 12 bytes each from offset 10, so at most seven fit before the lists at 100: 10
    // + 7 * 12 = 94.
    std::uint8_t* e = &bytes[10 + 12 * i];
    writeLe16(e, entries[i].tag);
    writeLe16(e + 2, 4);  // LONG
    writeLe32(e + 4, entries[i].count);
    writeLe32(e + 8, entries[i].value);
  }
  for (std::size_t i = 0; i < lists.size(); ++i) writeLe32(&bytes[100 + 4 * i], lists[i]);
  return bytes;
}

TEST(TiffStripInfo, ReadsTheStripAndDistrustsEveryNumber) {
  constexpr std::uint32_t kKept = 7777;  // what the outputs held before
  // An unsupported header, or a file without strip tags, leaves the outputs alone; a damaged or
  // cut-off file sets them to zero.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    bool read;
    std::uint32_t offset, count;
  };
  std::vector<std::uint8_t> directoryPastEnd = tiff({});
  writeLe32(&directoryPastEnd[4], 5000);
  std::vector<std::uint8_t> tooManyEntries = tiff({{273, 1, 150}});
  // Forty entries would need 2 + 40 * 12 = 482 bytes from offset 8, and the file has 200.
  writeLe16(&tooManyEntries[8], 40);
  // With three strips the offset is the first one, 150, and the count is the sum 5 + 6 + 7 = 18.
  // The count 0xFFFFFFF0 + 0x20 would wrap to 16 in 32 bits and look harmless. A strip of 51 bytes
  // at 150 ends at 201, one past the file.
  const Case cases[] = {
      {"one strip", tiff({{256, 1, 64}, {273, 1, 150}, {279, 1, 40}}), true, 150, 40},
      {"three strips", tiff({{273, 3, 100}, {279, 3, 112}}, {150, 160, 170, 5, 6, 7}), true, 150, 18},
      {"no strip tags", tiff({{256, 1, 64}}), true, kKept, kKept},
      {"Motorola order", tiff({{273, 1, 150}, {279, 1, 40}}, {}, 200, "MM"), false, kKept, kKept},
      {"not a TIFF", std::vector<std::uint8_t>(40, 'x'), false, kKept, kKept},
      {"strip counts past the file", tiff({{273, 2, 100}, {279, 2, 108}}, {150, 160, 0xFFFFFFF0u, 0x20}), false, 0, 0},
      {"a count list past the file", tiff({{273, 1, 150}, {279, 1000, 100}}), false, 0, 0},
      {"an offset list past the file", tiff({{273, 2, 0xFFFFFFFEu}, {279, 1, 4}}), false, 0, 0},
      {"a strip past the file", tiff({{273, 1, 150}, {279, 1, 51}}), false, 0, 0},
      {"a directory past the file", directoryPastEnd, false, 0, 0},
      {"more entries than the file holds", tooManyEntries, false, 0, 0},
      {"two bytes", {'I', 'I'}, false, 0, 0},
  };
  test::TestHome home;
  const std::string path = (home.root() / "strip.tif").string();
  for (const Case& c : cases) {
    std::uint32_t offset = kKept;
    std::uint32_t count = kKept;
    EXPECT_EQ(tiffStripInfoFromBytes(c.file, offset, count), c.read) << c.what;
    EXPECT_EQ(offset, c.offset) << c.what;
    EXPECT_EQ(count, c.count) << c.what;

    test::writeFile(path, std::string(c.file.begin(), c.file.end()));
    // Set back to the marker, or results left from the first call could hide a failure of the
    // second.
    offset = count = kKept;
    EXPECT_EQ(GetTiffStripInfo(path, offset, count), c.read) << c.what << " (file)";
    EXPECT_EQ(offset, c.offset) << c.what << " (file)";
    EXPECT_EQ(count, c.count) << c.what << " (file)";
  }
  std::uint32_t offset = kKept;
  std::uint32_t count = kKept;
  // A file that can't be opened counts as damaged: both outputs become zero.
  EXPECT_FALSE(GetTiffStripInfo(path + ".missing", offset, count));
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(count, 0u);
}

}  // namespace
}  // namespace quvel::app
