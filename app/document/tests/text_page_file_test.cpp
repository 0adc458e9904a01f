// The text page file's writer and its distrustful reader.

#include "app/document/text_page_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

// A page in its smallest useful form. The second area has a negative right edge, which marks an
// automatic area, and there is one confidence per rectangle, as the writer demands of a list that
// is not empty. Tests change the members and call bytes() again, so the offsets must follow the
// current list sizes.
struct SmallPage {
  std::vector<PictureAreaRecord> areas{{0, 10, 20, 300, 400}, {2, 5, 6, -70, 80}};
  std::vector<Rect> rects{{0, 0, 0, 0}, {1, 2, 3, 4}, {-5, 6, 70000, 8}};
  std::vector<std::uint16_t> confidences{0xFFFF, 7, 99};
  std::vector<TextCell> cells = std::vector<TextCell>(2);
  TextPageHeader header;

  SmallPage() {
    writeCharacterCell(cells[0], CharacterCell{0x82A0, 1});
    writeControlCell(cells[1], 0);
    header.cellCount = 2;
    header.pageId = 12;
  }
  std::vector<std::uint8_t> bytes() const {
    return writeTextPageFile({areas, rects, confidences, &header, cells});
  }
  // Offsets of the counts in bytes().
  std::size_t rectCountOffset() const { return kTextPagePictureAreasOffset + areas.size() * 18; }
  std::size_t confidenceCountOffset() const { return rectCountOffset() + 2 + rects.size() * 16; }
  std::size_t headerOffset() const { return confidenceCountOffset() + 2 + confidences.size() * 2; }
};

TEST(TextPageFile, WritesTheLayoutAndReadsItBack) {
  const SmallPage page;
  const auto bytes = page.bytes();
  ASSERT_EQ(bytes.size(), 262u + 2 * 18 + 2 + 3 * 16 + 2 + 3 * 2 + 184 + 2 * 18);
  EXPECT_EQ(readLe16(&bytes[260]), 2);
  // A record is a 2-byte ordinal and four 4-byte edges, so the right edge lies 10 bytes into the
  // second record.
  EXPECT_EQ(static_cast<std::int32_t>(readLe32(&bytes[262 + 18 + 10])), -70) << "automatic area's right edge";
  EXPECT_EQ(readLe16(&bytes[page.rectCountOffset()]), 3);
  EXPECT_EQ(readLe16(&bytes[page.confidenceCountOffset()]), 3);
  EXPECT_EQ(readLe16(&bytes[page.headerOffset() + 180]), 12) << "page id in the header";

  TextCell buffer[4];
  TextPageFileContents read;
  // The caller supplies the cell buffer through the header. Reading must not replace that pointer
  // with whatever the stored header holds.
  read.header.cells = buffer;
  ASSERT_EQ(readTextPageFile(bytes, read), TextPageFileError::None);
  EXPECT_EQ(read.pictureAreas, page.areas);
  EXPECT_EQ(read.rects, page.rects);
  EXPECT_EQ(read.confidences, page.confidences);
  EXPECT_EQ(read.header.cellCount, 2);
  EXPECT_EQ(read.header.cells, buffer) << "the reader keeps its own pointers";
  ASSERT_EQ(read.cells.size(), 2u);
  EXPECT_EQ(std::memcmp(read.cells[0].bytes, page.cells[0].bytes, kTextCellSize), 0);
}

TEST(TextPageFile, WriterRefusesCountsOutOfRange) {
  SmallPage page;
  page.confidences.pop_back();  // not one value per rectangle
  EXPECT_TRUE(page.bytes().empty());
  page.confidences.clear();
  EXPECT_FALSE(page.bytes().empty()) << "no confidence list at all is fine";
  // The confidence list is empty by now, so only the cell count can cause this refusal.
  page.header.cellCount = 3;  // more than the cells given
  EXPECT_TRUE(page.bytes().empty());
}

TEST(TextPageFile, ReaderRejectsForgedCountsAndLeavesTheCallerUntouched) {
  const SmallPage page;
  const auto good = page.bytes();
  // Each case breaks one thing in a good file. A count over its limit gives its own error even
  // when the data would also run past the end; a count within the limit but larger than the file,
  // such as 1000 areas of 18 bytes, gives Truncated.
  struct Case {
    const char* what;
    std::size_t offset;  // where a u16 count is forged; SIZE_MAX: cut the file
    std::uint16_t value;
    std::size_t cut;
    TextPageFileError expected;
  } const cases[] = {
      {"1001 picture areas", 260, 1001, 0, TextPageFileError::PictureAreaCount},
      {"area count past the end", 260, 1000, 0, TextPageFileError::Truncated},
      {"20003 rectangles", page.rectCountOffset(), 20003, 0, TextPageFileError::RectCount},
      {"20003 confidences", page.confidenceCountOffset(), 20003, 0, TextPageFileError::ConfidenceCount},
      {"confidences past the end", page.confidenceCountOffset(), 20002, 0, TextPageFileError::Truncated},
      {"cell count 30000", page.headerOffset(), 30000, 0, TextPageFileError::CellCount},
      {"cell count 0", page.headerOffset(), 0, 0, TextPageFileError::CellCount},
      {"cell count 3 with 2 cells stored", page.headerOffset(), 3, 0, TextPageFileError::Truncated},
      {"half a cell missing", SIZE_MAX, 0, 9, TextPageFileError::Truncated},
      {"header cut", SIZE_MAX, 0, 2 * 18 + 100, TextPageFileError::Truncated},
      {"only the reserved bytes", SIZE_MAX, 0, good.size() - 260, TextPageFileError::Truncated},
  };
  for (const auto& c : cases) {
    auto bytes = good;
    if (c.offset == SIZE_MAX) {
      bytes.resize(bytes.size() - c.cut);
    } else {
      writeLe16(&bytes[c.offset], c.value);
    }
    TextPageFileContents read;
    // Marker values that the file does not hold: any partial result written before the failure
    // would replace them.
    read.header.cellCount = 77;
    read.rects.assign(1, Rect{9, 9, 9, 9});
    EXPECT_EQ(readTextPageFile(bytes, read), c.expected) << c.what;
    EXPECT_EQ(read.header.cellCount, 77) << c.what;
    EXPECT_EQ(read.rects.size(), 1u) << c.what;
  }
}

}  // namespace
}  // namespace quvel::app
