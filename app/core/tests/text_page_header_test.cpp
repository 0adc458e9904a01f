// The page text header's stored layout and the page check.

#include "app/core/text_page_header.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/core/tests/cell_fixtures.h"
#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

using namespace quvel::app::test;

// Checks the 184-byte stored form of a page's text header at fixed offsets, then its reading, and
// last the check of a page's cells. sampleHeader gives the fields mostly different values, so one
// stored in the wrong place shows up. The round trip writes, reads and writes again and compares
// the bytes, while the pointers stay with the header in memory. The page check runs on variants of
// one good page, each with a single fault.
TextPageHeader sampleHeader(TextCell* cells) {
  TextPageHeader h;
  h.cellCount = 1234;
  h.cells = cells;
  h.lineCount = 40;
  h.caret = 17;
  h.selectionStart = 3;
  h.selectionEnd = 9;
  h.caretX = -5;
  h.caretY = 70000;
  h.clientWidth = 800;
  h.visibleLines = 25;
  h.firstVisibleLine = 2;
  h.maxFirstVisibleLine = 15;
  h.display38 = 38;
  h.display40 = 40;
  h.scrollX = -42;
  h.display44 = 44;
  h.display46 = 46;
  h.lineHeight = 18;
  // The third name has exactly 32 characters and fills its field without a terminator, so readers
  // of a face name must stop at 32 bytes.
  const char* faces[] = {"\x82\x6C\x82\x72 \x96\xBE\x92\xA9", "Century", "0123456789012345678901234567890X"};
  for (int i = 0; i < 3; ++i) {
    std::memcpy(h.fonts[static_cast<std::size_t>(i)].faceName.data(), faces[i], std::strlen(faces[i]));
    // Each font gets its own numbers: font 2 has charset 130, weight 1000 and italic 2.
    h.fonts[static_cast<std::size_t>(i)].charset = static_cast<std::int16_t>(128 + i);
    h.fonts[static_cast<std::size_t>(i)].weight = 400 + 300 * i;
    h.fonts[static_cast<std::size_t>(i)].italic = static_cast<std::uint8_t>(i);
  }
  h.fontHeight = -16;
  h.pointSize = 12;
  h.language = kPageLanguageJapanese;
  h.edited = 1;
  h.reanalysisStart = 100;
  h.reanalysisEnd = 120;
  h.pageId = 4321;
  h.engineMode = 3;
  return h;
}

TEST(TextPageHeader, StoredLayoutAndOwnPointers) {
  TextCell mine[1];
  const TextPageHeader h = sampleHeader(mine);
  const auto bytes = writeTextPageHeader(h);
  ASSERT_EQ(bytes.size(), 184u);
  const std::uint8_t* b = bytes.data();
  EXPECT_EQ(readLe16(b + 0), 1234);
  // h.cells is set, yet these eight bytes are zero: an address means nothing once the header is
  // stored.
  for (int i = 2; i < 10; ++i) EXPECT_EQ(b[i], 0) << i;  // addresses
  EXPECT_EQ(readLe16(b + 12), 17);
  EXPECT_EQ(static_cast<std::int32_t>(readLe32(b + 22)), 70000);
  EXPECT_EQ(static_cast<std::int16_t>(readLe16(b + 42)), -42);
  EXPECT_EQ(readLe16(b + 48), 18);
  EXPECT_EQ(std::memcmp(b + 50, "\x82\x6C\x82\x72", 4), 0);
  // The names take 32 bytes each from offset 50, so the second starts at 82 and the third at 114.
  EXPECT_EQ(std::memcmp(b + 82, "Century\0", 8), 0);
  EXPECT_EQ(b[114 + 31], 'X');  // a face name of the full 32 bytes
  EXPECT_EQ(static_cast<std::int16_t>(readLe16(b + 146)), -16);
  EXPECT_EQ(readLe16(b + 152), 130);
  EXPECT_EQ(readLe32(b + 154), 12u);
  // Weight and italic are stored together, five bytes a font from 158: font 1's weight is at 163,
  // and font 2 starts at 168 with its italic byte at 172.
  EXPECT_EQ(readLe32(b + 163), 700u);
  EXPECT_EQ(b[172], 2);
  // The offset is odd, as the stored form has no padding; a struct laid over the bytes would not
  // fit.
  EXPECT_EQ(readLe16(b + 173), 256);  // the language word
  EXPECT_EQ(b[175], 1);
  EXPECT_EQ(readLe16(b + 178), 120);
  EXPECT_EQ(readLe16(b + 180), 4321);
  EXPECT_EQ(readLe16(b + 182), 3);

  // Read into a header with its own cell and line-table pointers: they stay,
  // every stored field comes back.
  std::array<std::uint8_t, 184> withAddresses = bytes;
  // Junk in the address bytes must not reach the pointers of the header being read.
  std::memset(withAddresses.data() + 2, 0xAB, 8);
  TextCell theirs[1];
  std::uint16_t lines[1];
  TextPageHeader read;
  read.cells = theirs;
  read.lineTable = lines;
  ASSERT_TRUE(readTextPageHeader(withAddresses, read));
  EXPECT_EQ(read.cells, theirs);
  EXPECT_EQ(read.lineTable, lines);
  // Compared with the original bytes, not with the altered copy, so the address bytes must come
  // out as zero again.
  EXPECT_EQ(writeTextPageHeader(read), bytes);
  EXPECT_EQ(read.fonts[2].faceName, h.fonts[2].faceName);
  EXPECT_EQ(read.caretX, -5);
}

TEST(TextPageHeader, ShortInputLeavesTheHeaderAlone) {
  const auto bytes = writeTextPageHeader(sampleHeader(nullptr));
  TextPageHeader read;
  read.pageId = 77;
  // One byte short of 184. The length has to be checked before any field is written, or the header
  // would be left half read.
  EXPECT_FALSE(readTextPageHeader(std::span<const std::uint8_t>(bytes.data(), 183), read));
  EXPECT_EQ(read.pageId, 77);
  EXPECT_EQ(read.cellCount, 0);
}

TEST(TextPageHeader, PageCheck) {
  auto page = [](Cells cells) {
    cells += endCell();
    return cells;
  };
  // Cell numbers in the good page: 0 and 1 are Japanese characters, 2 is the Western one, 3 the
  // run marker, 4 the field end and 5 the end cell.
  Cells characters = textCells("日本", 4);
  // A Western character carries its rectangle number negated. -4 is accepted with four rectangles,
  // and -5 below is not.
  characters += charCell('a', -4);
  characters += runMarker(1, 1, 4);
  characters += fieldEnd(1);
  const Cells good = page(characters);
  Cells farRect = characters;
  farRect[1] = charCell(0x967B, 5);
  Cells farWestern = characters;
  farWestern[2] = charCell('a', -5);
  Cells farRun = characters;
  farRun[3] = runMarker(1, 1, 5);
  // Keeps six cells but ends on an ordinary character, so the fault is reported at cell 5.
  Cells endInside = good;
  endInside.pop_back();
  endInside += charCell('x');

  const struct {
    const char* name;
    Cells cells;
    TextPageFault fault;
    int cell;
  } cases[] = {
      {"good", good, TextPageFault::None, -1},
      {"one end cell", page({}), TextPageFault::None, -1},
      {"no cells", {}, TextPageFault::CellCount, -1},
      {"too many", Cells(20003, endCell()), TextPageFault::CellCount, -1},
      {"no end cell", endInside, TextPageFault::NoEndCell, 5},
      {"rectangle 5 of 4", page(farRect), TextPageFault::RectIndex, 1},
      {"Western rectangle 5 of 4", page(farWestern), TextPageFault::RectIndex, 2},
      {"run to rectangle 5 of 4", page(farRun), TextPageFault::RectIndex, 3},
  };
  for (const auto& c : cases) {
    const TextPageCheck check = checkTextPage(c.cells, 4);
    EXPECT_EQ(check.fault, c.fault) << c.name;
    EXPECT_EQ(check.cell, c.cell) << c.name;
  }
  // The limit itself is allowed, and a page of end cells passes even with no rectangles.
  EXPECT_EQ(checkTextPage(Cells(kMaxPageCells, endCell()), 0).fault, TextPageFault::None);
}

}  // namespace
}  // namespace quvel::app
