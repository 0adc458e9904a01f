#include "tools/readpage/page_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quvel::readpage {
namespace {

// How the glyph-like shapes of a test page are printed and sent.
struct Print {
  int stemWidth = 2;        // pixels
  int horizontalRows = 1;   // scan rows of each horizontal stroke; 0: none
  bool doubledRows = true;  // drawn at half the rows and stretched (a fax)
  bool doubledColumns = false;  // drawn at half the columns and widened too
};

// A 1-bit picture of glyph-like shapes at fax resolution: two stems, a
// slanted stroke and three horizontal strokes per glyph, drawn on the scan
// rows and columns and stretched to twice as many where doubled.
class GlyphPage {
 public:
  explicit GlyphPage(const Print& print) {
    constexpr int kEm = 28, kColumns = 12, kLines = 8;
    const int scanEm = print.doubledRows ? kEm / 2 : kEm;
    const int scanWidth = print.doubledColumns ? kWidth / 2 : kWidth;
    const int scanCell = print.doubledColumns ? kEm / 2 : kEm;
    std::vector<std::vector<bool>> scan(static_cast<std::size_t>(kLines * scanEm), std::vector<bool>(kWidth));
    for (int line = 0; line < kLines; ++line) {
      for (int c = 0; c < kColumns && (c + 1) * scanCell <= scanWidth; ++c) {
        drawGlyph(scan, c * scanCell + 2, line * scanEm, scanEm, scanCell, line % 3 - 1, print);
      }
    }
    const int rowStretch = print.doubledRows ? 2 : 1;
    const int columnStretch = print.doubledColumns ? 2 : 1;
    height_ = static_cast<int>(scan.size()) * rowStretch;
    bits_.assign(static_cast<std::size_t>(kBytesPerRow) * height_, 0);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (scan[y / rowStretch][x / columnStretch]) {
          bits_[static_cast<std::size_t>(y) * kBytesPerRow + x / 8] |= 0x80 >> (x % 8);
        }
      }
    }
    record_.pixels = bits_.data();
    record_.width = kWidth;
    record_.bytesPerRow = kBytesPerRow;
    record_.height = height_;
    record_.bitsPerPixel = 1;
  }
  const CPICT_INFO& record() const { return record_; }

 private:
  static constexpr int kWidth = 12 * 28 + 8;
  static constexpr int kBytesPerRow = (kWidth + 31) / 32 * 4;

  // One glyph in a cell of `em` scan rows and `cell` scan columns: two
  // stems whose columns start a row apart, a zigzag stroke between them
  // moving a column every scan row, and three horizontal strokes from the
  // left stem to short of the right one, a row higher or lower from line to
  // line. So no two scan rows and no two neighbouring columns are alike.
  static void drawGlyph(std::vector<std::vector<bool>>& scan, int x0, int y0, int em, int cell, int shift,
                        const Print& print) {
    const int right = x0 + cell * 2 / 3;
    const int gap = x0 + 1 + print.stemWidth;
    for (int w = 0; w < print.stemWidth; ++w) {
      for (int y = 1 + w; y < em - 1; ++y) {
        scan[y0 + y][x0 + 1 + w] = true;
        scan[y0 + y][right + w] = true;
      }
    }
    for (int y = 1; y < em - 1; ++y) scan[y0 + y][gap + y % (right - gap)] = true;
    for (int y : {em / 4 + shift, em / 2 + shift, 3 * em / 4 + shift}) {
      for (int r = 0; r < print.horizontalRows; ++r) {
        for (int x = x0 + 1; x < right - 1; ++x) scan[y0 + y + r][x] = true;
      }
    }
  }

  std::vector<std::uint8_t> bits_;
  int height_ = 0;
  CPICT_INFO record_;
};

TEST(PageLook, OnlyAFaxWhoseHorizontalStrokesWentOrThinnedIsPicked) {
  struct Case {
    const char* what;
    Print print;
    bool picked;
  };
  const Case cases[] = {
      {"a fax whose thin strokes are whole", {2, 1, true, false}, false},
      {"a fax that lost its horizontal strokes", {2, 0, true, false}, true},
      {"full resolution, strokes whole", {2, 1, false, false}, false},
      {"full resolution, horizontal strokes broken", {2, 0, false, false}, false},
      // Heavy print: stems twice as wide, horizontal strokes left thin
      // (bold Mincho) or as heavy as the stems (heavy Gothic).
      {"a fax of heavy print, horizontal strokes thinner than its stems", {5, 1, true, false}, true},
      {"heavy print at full resolution", {5, 1, false, false}, false},
      {"a fax of heavy print, horizontal strokes nearly as heavy as its stems", {5, 2, true, false}, false},
      {"a scan at half resolution enlarged both ways", {2, 0, true, true}, false},
  };
  for (const Case& c : cases) {
    const GlyphPage page(c.print);
    const PageLook look = measurePageLook(page.record());
    EXPECT_EQ(horizontalStrokesGone(look), c.picked)
        << c.what << ": rows " << look.pairedRows << ", columns " << look.pairedColumns << ", share "
        << look.horizontalRunShare;
    if (c.print.doubledRows) {
      EXPECT_GE(look.pairedRows, kPairedRowPage) << c.what;
      EXPECT_EQ(look.pairedColumns >= kPairedColumnPage, c.print.doubledColumns) << c.what;
    }
  }
}

TEST(PageLook, PicturesThatSayNothingAreNeverPicked) {
  // Not 1-bit, no pixels, and too few inked rows to tell.
  const GlyphPage gone(Print{2, 0, true, false});
  CPICT_INFO grey = gone.record();
  grey.bitsPerPixel = 8;
  CPICT_INFO empty;
  CPICT_INFO few = gone.record();
  few.height = 40;
  CPICT_INFO narrowRows = gone.record();
  narrowRows.bytesPerRow = 4;
  for (const CPICT_INFO* p : {&grey, &empty, &few, &narrowRows}) {
    const PageLook look = measurePageLook(*p);
    EXPECT_EQ(look.pairedRows, 0);
    EXPECT_EQ(look.horizontalRunShare, 0);
    EXPECT_EQ(look.pairedColumns, 0);
    EXPECT_FALSE(horizontalStrokesGone(look));
  }
}

}  // namespace
}  // namespace quvel::readpage
