/*
 * Draws ink on small one-bit bitmaps, hands each bitmap's record to clearIsolatedSpecks, which
 * clears in place, and then checks pixels or the returned count. The cases turn on cells four
 * pixels square, so a speck's place in that grid matters as much as its size. Two tables cover
 * distance from other ink and the small marks of print that must survive; the last test covers the
 * return value.
 */
#include "tools/readpage/speckled_paper.h"

#include <gtest/gtest.h>

#include <vector>

#include "tools/readpage/tests/one_bit_picture.h"

namespace quvel::readpage {
namespace {

using fixtures::Bitmap;

// Beside a stroke at x 20..59, y 20..22 (cells 5..14 across, 5 down),
// blobs of ink `side` pixels square at x, y and, when x2 is not -1, at
// x2, y2 too.
struct SpeckCase {
  const char* what;
  int x, y, side;
  bool cleared;
  // -1 means no second blob, since 0 is a real coordinate: the corner case draws at 0, 0.
  int x2 = -1, y2 = -1;
};

TEST(SpeckledPaper, ClearsOnlySpecksFarFromAllOtherInk) {
  // Cell numbers are coordinates divided by four. The speck at x 71..72 is only two pixels wide
  // but touches cells 17 and 18, so it stays, while four pixels at x 72..75 fill cell 18 alone and
  // go.
  const SpeckCase cases[] = {
      {"a lone pixel", 70, 50, 1, true},
      {"a speck filling one cell", 72, 48, 4, true},
      {"a speck at the page's corner", 0, 0, 2, true},
      {"a speck in the last cell of a row", 96, 50, 1, true},
      {"a speck straddling two cells", 71, 49, 2, false},
      {"a dot of five pixels (a full stop)", 70, 50, 5, false},
      {"a pixel a cell from the stroke", 62, 24, 1, false},
      {"the dots of a colon a cell apart", 80, 40, 3, false, 80, 46},
  };
  for (const SpeckCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap page(97, 80, 300);  // a last byte of one pixel
    page.fill(20, 20, 40, 3);
    page.fill(c.x, c.y, c.side, c.side);
    if (c.x2 >= 0) page.fill(c.x2, c.y2, c.side, c.side);
    clearIsolatedSpecks(page.record());
    EXPECT_EQ(!page.black(c.x, c.y), c.cleared);
    if (c.x2 >= 0) {
      EXPECT_EQ(!page.black(c.x2, c.y2), c.cleared);
    }
    for (int x = 20; x < 60; ++x) EXPECT_TRUE(page.black(x, 21));
  }
}

// Ink of print around a speck of one pixel (cells of four pixels square).
struct Rect {
  int x, y, width, height;
};
struct MarkCase {
  const char* what;
  std::vector<Rect> print;
  int x, y;
  bool cleared;
};

TEST(SpeckledPaper, KeepsSpecksWhereSmallMarksOfPrintSit) {
  const Rect letter{20, 20, 8, 24};  // cells 5..6 across, 5..10 down
  const Rect stem{40, 8, 3, 16};     // cell 10 across, 2..5 down
  const Rect foot{24, 20, 8, 16};    // cells 6..7 across, 5..8 down
  // The speck at 41, 25 lies in cell 10 across, 6 down, and its partner at 41, 41 in cell 10 down.
  // The full stop at 37, 33 is in row 8, the last row of `foot`; a letter reaching row 11 no
  // longer protects it.
  const MarkCase cases[] = {
      {"a colon's dot with its other dot four cells below, a letter beside", {letter, {41, 41, 1, 1}}, 41, 25, false},
      {"a colon's lower dot", {letter, {41, 25, 1, 1}}, 41, 41, false},
      {"a pair of dots with no letter beside them", {{41, 41, 1, 1}}, 41, 25, true},
      {"a dot two cells off a letter's column", {letter, {45, 41, 1, 1}}, 41, 25, true},
      {"the dot under a narrow stem", {stem}, 41, 29, false},
      {"the dot above a narrow stem", {{40, 40, 3, 16}}, 41, 33, false},
      {"a speck under a bar five cells wide", {{32, 8, 20, 16}}, 41, 29, true},
      {"a full stop on the foot row of the letter before it", {foot}, 37, 33, false},
      {"a speck level with a letter that goes on below", {{24, 20, 8, 28}}, 37, 33, true},
      {"a speck above a letter's foot row", {foot}, 37, 25, true},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap page(80, 64, 300);
    for (const Rect& r : c.print) page.fill(r.x, r.y, r.width, r.height);
    page.set(c.x, c.y);
    clearIsolatedSpecks(page.record());
    EXPECT_EQ(!page.black(c.x, c.y), c.cleared);
    for (const Rect& r : c.print) {
      // One-pixel print is itself a speck that may be cleared, as in the pair without a letter, so
      // only wider strokes are checked.
      if (r.width > 1) EXPECT_TRUE(page.black(r.x, r.y));  // strokes stay
    }
  }
}

TEST(SpeckledPaper, CountsTheClearedCellsAndLeavesOtherPicturesAlone) {
  Bitmap page(64, 64, 300);
  page.set(10, 10);
  page.set(40, 30);
  page.fill(20, 50, 30, 2);
  EXPECT_EQ(clearIsolatedSpecks(page.record()), 2);
  // A second pass finds nothing left, and the bar is never counted.
  EXPECT_EQ(clearIsolatedSpecks(page.record()), 0);

  Bitmap gray(64, 64, 300);
  gray.set(10, 10);
  // Only the stated depth changes; the ink would otherwise count as a lone speck.
  gray.record().bitsPerPixel = 8;
  EXPECT_EQ(clearIsolatedSpecks(gray.record()), 0);
}

}  // namespace
}  // namespace quvel::readpage
