#include "tools/readpage/page_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quvel::readpage {
namespace {

// A 1-bit picture of glyph-like shapes at fax resolution: two stems, a
// slanted stroke and (whole) three thin horizontal strokes per glyph,
// drawn on `scanRows` rows and stretched to twice as many when doubled.
class GlyphPage {
 public:
  GlyphPage(bool horizontalStrokes, bool doubledRows) {
    constexpr int kEm = 28, kColumns = 12, kLines = 8;
    const int scanEm = doubledRows ? kEm / 2 : kEm;
    std::vector<std::vector<bool>> scan(static_cast<std::size_t>(kLines * scanEm), std::vector<bool>(kWidth));
    for (int line = 0; line < kLines; ++line) {
      for (int c = 0; c < kColumns; ++c) drawGlyph(scan, c * kEm + 4, line * scanEm, scanEm, horizontalStrokes);
    }
    const int stretch = doubledRows ? 2 : 1;
    height_ = static_cast<int>(scan.size()) * stretch;
    bits_.assign(static_cast<std::size_t>(kBytesPerRow) * height_, 0);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (scan[y / stretch][x]) bits_[static_cast<std::size_t>(y) * kBytesPerRow + x / 8] |= 0x80 >> (x % 8);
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

  // One glyph in a cell of `em` scan rows: stems two pixels wide, a
  // zigzag stroke moving a pixel every scan row (so that no two scan rows
  // are alike), horizontal strokes one row thin.
  static void drawGlyph(std::vector<std::vector<bool>>& scan, int x0, int y0, int em, bool horizontalStrokes) {
    for (int y = 1; y < em - 1; ++y) {
      for (int x : {x0 + 3, x0 + 4, x0 + 18, x0 + 19}) scan[y0 + y][x] = true;
      scan[y0 + y][x0 + 6 + y % 10] = true;
    }
    if (!horizontalStrokes) return;
    for (int y : {em / 4, em / 2, 3 * em / 4}) {
      for (int x = x0; x < x0 + 24; ++x) scan[y0 + y][x] = true;
    }
  }

  std::vector<std::uint8_t> bits_;
  int height_ = 0;
  CPICT_INFO record_;
};

TEST(PageLook, OnlyAStretchedPageWithoutHorizontalStrokesIsPicked) {
  struct Case {
    const char* what;
    bool horizontalStrokes, doubledRows, picked;
  };
  const Case cases[] = {
      {"a fax whose strokes are whole", true, true, false},
      {"a fax that lost its horizontal strokes", false, true, true},
      {"full resolution, strokes whole", true, false, false},
      {"full resolution, horizontal strokes broken", false, false, false},
  };
  for (const Case& c : cases) {
    const GlyphPage page(c.horizontalStrokes, c.doubledRows);
    const PageLook look = measurePageLook(page.record());
    EXPECT_EQ(look.pairedRows >= kPairedRowPage, c.doubledRows) << c.what << ": " << look.pairedRows;
    EXPECT_EQ(look.horizontalRunShare < kStrokesGoneShare, !c.horizontalStrokes) << c.what << ": "
                                                                                 << look.horizontalRunShare;
    EXPECT_EQ(horizontalStrokesGone(look), c.picked) << c.what;
    EXPECT_EQ(pageLostHorizontalStrokes(page.record()), c.picked) << c.what;
  }
}

TEST(PageLook, BitsPastTheWidthAreNotInk) {
  // The glyphs end before x = 340; bits 340..351 of every row lie in the
  // last byte's unused part and in the row's padding. A page of nothing but
  // such bits has no inked row, and they change nothing on a page with ink.
  for (const bool doubled : {true, false}) {
    const GlyphPage page(false, doubled);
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
    EXPECT_FALSE(pageLostHorizontalStrokes(padding)) << doubled;
  }
}

TEST(PageLook, PicturesThatSayNothingAreNeverPicked) {
  // Not 1-bit, no pixels, and too few inked rows to tell.
  const GlyphPage gone(false, true);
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
    EXPECT_FALSE(horizontalStrokesGone(look));
    EXPECT_FALSE(pageLostHorizontalStrokes(*p));
  }
}

}  // namespace
}  // namespace quvel::readpage
