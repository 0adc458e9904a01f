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
  int dpi = 200;                // the resolution the file states
  // Columns scanned at this percentage of the page's and enlarged back, so
  // that some neighbouring columns repeat (80: one in five).
  int columnPercent = 100;
};

// A 1-bit picture of glyph-like shapes at fax resolution: two stems, a
// slanted stroke and three horizontal strokes per glyph, drawn on the scan
// rows and columns and stretched to twice as many where doubled.
class GlyphPage {
 public:
  explicit GlyphPage(const Print& print) {
    constexpr int kEm = 28, kColumns = 12, kLines = 8;
    const int scanEm = print.doubledRows ? kEm / 2 : kEm;
    const int percent = print.doubledColumns ? 50 : print.columnPercent;
    const int scanWidth = kWidth * percent / 100;
    const int scanCell = kEm * percent / 100;
    std::vector<std::vector<bool>> scan(static_cast<std::size_t>(kLines * scanEm), std::vector<bool>(kWidth));
    for (int line = 0; line < kLines; ++line) {
      for (int c = 0; c < kColumns && (c + 1) * scanCell <= scanWidth; ++c) {
        drawGlyph(scan, c * scanCell + 2, line * scanEm, scanEm, scanCell, line % 3 - 1, print);
      }
    }
    const int rowStretch = print.doubledRows ? 2 : 1;
    height_ = static_cast<int>(scan.size()) * rowStretch;
    bits_.assign(static_cast<std::size_t>(kBytesPerRow) * height_, 0);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (scan[y / rowStretch][x * percent / 100]) {
          bits_[static_cast<std::size_t>(y) * kBytesPerRow + x / 8] |= 0x80 >> (x % 8);
        }
      }
    }
    record_.pixels = bits_.data();
    record_.width = kWidth;
    record_.bytesPerRow = kBytesPerRow;
    record_.height = height_;
    record_.bitsPerPixel = 1;
    record_.xResolution = static_cast<std::int16_t>(print.dpi);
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

// Which templates a page is read with: the fax ones where the fax lost or
// thinned its horizontal strokes, the heavy-fax ones where it kept them
// but closed up heavy print or where it lost them beside heavy stems, the
// ordinary ones otherwise.
TEST(PageLook, TheFaxLookPicksOneOfThreeTemplateSets) {
  struct Case {
    const char* what;
    Print print;
    FaxLook fax;
  };
  const Case cases[] = {
      {"a fax whose horizontal strokes outweigh its stems", {2, 2, true, false}, FaxLook::None},
      {"a fax that lost its horizontal strokes", {2, 0, true, false}, FaxLook::StrokesGone},
      {"full resolution, strokes whole", {2, 1, false, false}, FaxLook::None},
      {"full resolution, horizontal strokes broken", {2, 0, false, false}, FaxLook::None},
      // Heavy print: stems twice as wide, horizontal strokes left thin
      // (bold Mincho) or as heavy as the stems (heavy Gothic).
      {"a fax of heavy print, horizontal strokes thinner than its stems", {5, 1, true, false},
       FaxLook::HeavyStrokesGone},
      {"the same enlarged to 400 dpi from rows scanned at 200", {5, 1, true, false, 400}, FaxLook::StrokesGone},
      {"a fax of heavy print that lost its horizontal strokes", {5, 0, true, false}, FaxLook::HeavyStrokesGone},
      {"heavy print at full resolution", {5, 1, false, false}, FaxLook::None},
      {"a fax of heavy print, horizontal strokes nearly as heavy as its stems", {5, 2, true, false},
       FaxLook::HeavyPrint},
      {"the same enlarged to 400 dpi from rows scanned at 200", {5, 2, true, false, 400}, FaxLook::None},
      {"heavy print enlarged both ways from half resolution", {5, 2, true, true}, FaxLook::None},
      {"a scan at half resolution enlarged both ways", {2, 0, true, true}, FaxLook::None},
      // A fax whose columns were scanned at 80 % and enlarged: one column
      // in five repeats, so 0.4 of them pair, too few for a scan enlarged
      // both ways.
      {"a fax scanned at 80 % that lost its horizontal strokes", {2, 0, true, false, 200, 80},
       FaxLook::StrokesGone},
  };
  for (const Case& c : cases) {
    const GlyphPage page(c.print);
    const PageLook look = measurePageLook(page.record());
    EXPECT_EQ(pagePairedRows(page.record()), look.pairedRows) << c.what;
    // The run share alone says HeavyPrint above fax resolution too.
    const bool enlarged = c.print.dpi > kHeavyFaxMaxDpi && c.fax == FaxLook::None;
    const FaxLook byLook = enlarged ? FaxLook::HeavyPrint : c.fax;
    EXPECT_EQ(faxLookOf(look), byLook) << c.what << ": rows " << look.pairedRows << ", columns "
                                       << look.pairedColumns << ", share " << look.horizontalRunShare
                                       << ", strokes " << look.strokeWidth;
    const bool gone = c.fax == FaxLook::StrokesGone || c.fax == FaxLook::HeavyStrokesGone;
    EXPECT_EQ(horizontalStrokesGone(look), gone) << c.what;
    // Strokes are measured only where they decide.
    EXPECT_EQ(look.strokeWidth > 0, gone && c.print.dpi <= kHeavyFaxMaxDpi) << c.what;
    if (c.print.doubledRows) {
      EXPECT_GE(look.pairedRows, kPairedRowPage) << c.what;
      EXPECT_EQ(look.pairedColumns >= kPairedColumnPage, c.print.doubledColumns) << c.what;
    }
    EXPECT_EQ(pageFaxLook(page.record()), c.fax) << c.what;
    EXPECT_EQ(pageLostHorizontalStrokes(page.record()), gone) << c.what;
  }
}

TEST(PageLook, BitsPastTheWidthAreNotInk) {
  // The glyphs end before x = 340; bits 340..351 of every row lie in the
  // last byte's unused part and in the row's padding. A page of nothing but
  // such bits has no inked row, and they change nothing on a page with ink.
  for (const bool doubled : {true, false}) {
    const GlyphPage page(Print{2, 0, doubled, false});
    CPICT_INFO narrowed = page.record();
    narrowed.width = 340;
    const int rowBytes = narrowed.bytesPerRow;
    std::vector<std::uint8_t> marked(narrowed.pixels, narrowed.pixels + static_cast<std::size_t>(rowBytes) * narrowed.height);
    std::vector<std::uint8_t> onlyPadding(marked.size(), 0);
    for (int y = 0; y < narrowed.height; ++y) {
      for (std::vector<std::uint8_t>* bits : {&marked, &onlyPadding}) {
        (*bits)[static_cast<std::size_t>(y) * rowBytes + 42] |= 0x0F;
        (*bits)[static_cast<std::size_t>(y) * rowBytes + 43] = 0xFF;
      }
    }
    CPICT_INFO withPadding = narrowed;
    withPadding.pixels = marked.data();
    CPICT_INFO padding = narrowed;
    padding.pixels = onlyPadding.data();
    const PageLook plain = measurePageLook(narrowed), padded = measurePageLook(withPadding);
    EXPECT_EQ(plain.pairedRows, padded.pairedRows) << doubled;
    EXPECT_EQ(plain.horizontalRunShare, padded.horizontalRunShare) << doubled;
    EXPECT_EQ(pageLostHorizontalStrokes(withPadding), doubled);
    EXPECT_EQ(measurePageLook(padding).pairedRows, 0) << doubled;
    EXPECT_EQ(pagePairedRows(withPadding), plain.pairedRows) << doubled;
    EXPECT_EQ(pagePairedRows(padding), 0) << doubled;
    EXPECT_FALSE(pageLostHorizontalStrokes(padding)) << doubled;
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
    EXPECT_EQ(pagePairedRows(*p), 0);
    EXPECT_EQ(look.horizontalRunShare, 0);
    EXPECT_EQ(look.pairedColumns, 0);
    EXPECT_FALSE(horizontalStrokesGone(look));
    EXPECT_FALSE(pageLostHorizontalStrokes(*p));
  }
}

// A 1-bit page of dense glyph-like shapes: groups of stems two pixels
// wide, one pixel apart within a group, beside a slanted stroke, as small
// print scanned sharply keeps them. Blurred, a 3x3 majority (a blur
// thresholded at its middle) closes the one-pixel gaps.
class StrokePage {
 public:
  StrokePage(bool blurred, int dpi, bool doubledRows = false) {
    constexpr int kHeight = 160;
    std::vector<std::vector<bool>> ink(kHeight, std::vector<bool>(kWidth));
    for (int y = 4; y < kHeight - 4; ++y) {
      if (y % 20 >= 16) continue;  // the gap between lines
      for (int x = 4; x + 28 < kWidth; x += 28) {
        for (int stem : {0, 3, 6}) ink[y][x + stem] = ink[y][x + stem + 1] = true;
        // A slanted stroke, so that no two rows are alike.
        ink[y][x + 10 + y % 20] = ink[y][x + 11 + y % 20] = true;
      }
    }
    if (blurred) ink = majority(ink);
    const int stretch = doubledRows ? 2 : 1;
    height_ = kHeight * stretch;
    bits_.assign(static_cast<std::size_t>(kBytesPerRow) * height_, 0);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (ink[y / stretch][x]) bits_[static_cast<std::size_t>(y) * kBytesPerRow + x / 8] |= 0x80 >> (x % 8);
      }
    }
    record_.pixels = bits_.data();
    record_.width = kWidth;
    record_.bytesPerRow = kBytesPerRow;
    record_.height = height_;
    record_.bitsPerPixel = 1;
    record_.xResolution = static_cast<std::int16_t>(dpi);
  }
  const CPICT_INFO& record() const { return record_; }

 private:
  static constexpr int kWidth = 300;
  static constexpr int kBytesPerRow = (kWidth + 31) / 32 * 4;

  static std::vector<std::vector<bool>> majority(const std::vector<std::vector<bool>>& in) {
    std::vector<std::vector<bool>> out = in;
    const int h = static_cast<int>(in.size());
    for (int y = 1; y + 1 < h; ++y) {
      for (int x = 1; x + 1 < kWidth; ++x) {
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) n += in[y + dy][x + dx] ? 1 : 0;
        }
        out[y][x] = n >= 5;
      }
    }
    return out;
  }

  std::vector<std::uint8_t> bits_;
  int height_ = 0;
  CPICT_INFO record_;
};

TEST(PageLook, OnlyBlurredPrintAtLowResolutionReadsAsBlurred) {
  struct Case {
    const char* what;
    bool blurred;
    int dpi;
    bool doubledRows, picked;
  };
  const Case cases[] = {
      {"sharp print at 200 dpi", false, 200, false, false},
      {"blurred print at 200 dpi", true, 200, false, true},
      {"blurred print at 300 dpi", true, 300, false, false},
      {"blurred print of no stated resolution", true, 0, false, false},
      {"blurred print stretched from half its rows", true, 200, true, false},
  };
  for (const Case& c : cases) {
    const StrokePage page(c.blurred, c.dpi, c.doubledRows);
    const double share = narrowGapShare(page.record());
    EXPECT_EQ(share < kBlurredGapShare, c.blurred) << c.what << ": " << share;
    const PageLook look = measurePageLook(page.record());
    EXPECT_EQ(blurredLowResolution(page.record(), look), c.picked) << c.what << ": " << look.pairedRows << " " << look.horizontalRunShare;
  }
}

TEST(PageLook, PicturesWithoutGapsReadAsSharp) {
  const StrokePage page(true, 200);
  CPICT_INFO grey = page.record();
  grey.bitsPerPixel = 8;
  CPICT_INFO empty;
  std::vector<std::uint8_t> blank(64 * 8, 0);
  CPICT_INFO paper;
  paper.pixels = blank.data();
  paper.width = 64;
  paper.bytesPerRow = 8;
  paper.height = 64;
  paper.bitsPerPixel = 1;
  paper.xResolution = 200;
  for (const CPICT_INFO* p : {&grey, &empty, &paper}) {
    EXPECT_EQ(narrowGapShare(*p), 1);
    EXPECT_FALSE(blurredLowResolution(*p, measurePageLook(*p)));
  }
}

}  // namespace
}  // namespace quvel::readpage
